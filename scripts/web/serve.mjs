// Serves build/web on the loopback address with the MIME types the browser needs (wasm streaming compiles only
// application/wasm) and the headers that make the page cross-origin isolated, which threads need.
// Usage: node serve.mjs ROOT [--port N] [--no-isolation]
import { createReadStream, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, normalize, resolve, sep } from "node:path";

const argv = process.argv.slice(2);
const root = resolve(argv[0] || ".");
const portAt = argv.indexOf("--port");
const port = portAt >= 0 ? Number(argv[portAt + 1]) : 8080;
const isolated = !argv.includes("--no-isolation");
if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`serve-web: bad port '${argv[portAt + 1]}'`);
    process.exit(2);
}

const types = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".css": "text/css; charset=utf-8",
};

const server = createServer((req, res) => {
    const headers = { "Cache-Control": "no-cache", "X-Content-Type-Options": "nosniff" };
    if (isolated) {
        headers["Cross-Origin-Opener-Policy"] = "same-origin";
        headers["Cross-Origin-Embedder-Policy"] = "require-corp";
        headers["Cross-Origin-Resource-Policy"] = "same-origin";
    }
    if (req.method !== "GET" && req.method !== "HEAD") {
        res.writeHead(405, { ...headers, Allow: "GET, HEAD" }).end();
        return;
    }
    let path;
    try {
        path = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
    } catch {
        res.writeHead(400, headers).end("bad request\n");
        return;
    }
    // A path that would leave the served folder is refused, whatever its spelling.
    let file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
        res.writeHead(403, headers).end("forbidden\n");
        return;
    }
    let stat;
    try {
        stat = statSync(file);
        if (stat.isDirectory()) {
            file = join(file, "index.html");
            stat = statSync(file);
        }
    } catch {
        res.writeHead(404, { ...headers, "Content-Type": "text/plain" }).end("not found\n");
        return;
    }
    headers["Content-Type"] = types[extname(file)] || "application/octet-stream";
    headers["Content-Length"] = stat.size;
    res.writeHead(200, headers);
    if (req.method === "HEAD")
        res.end();
    else
        createReadStream(file).pipe(res);
});

server.listen(port, "127.0.0.1", () => {
    console.log(`serve-web: http://127.0.0.1:${server.address().port}/ (${root}${isolated ? "" : ", not isolated"})`);
});
