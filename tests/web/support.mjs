// What the browser tests share: the local server, the browser and the desktop build they compare with.
import { execFileSync, spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export const repo = resolve(dirname(fileURLToPath(import.meta.url)), "../..");

/// Debian's chromium, or the one $CHROMIUM names (users' browsers live in other places).
export function findChromium() {
    if (process.env.CHROMIUM)
        return process.env.CHROMIUM;
    for (const name of ["chromium", "chromium-browser"]) {
        try {
            return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
        } catch {
            // not this one
        }
    }
    throw new Error("no chromium on PATH: install Debian's chromium (scripts/bootstrap.sh) or set CHROMIUM");
}

export function findDesktop() {
    const candidates = [process.env.CARGORUN_DESKTOP, join(repo, "build/release/src/app/cargorun"),
                        join(repo, "build/dev/src/app/cargorun")];
    const found = candidates.find((c) => c && existsSync(c));
    if (!found)
        throw new Error("no desktop build: cmake --preset release && cmake --build --preset release");
    return found;
}

/// Starts scripts/serve-web.sh on a free port; resolves to { url, stop }.
export function startServer(extra = []) {
    return new Promise((ok, fail) => {
        const child = spawn(join(repo, "scripts/serve-web.sh"), ["--port", "0", ...extra],
                            { stdio: ["ignore", "pipe", "inherit"] });
        let text = "";
        child.stdout.on("data", (chunk) => {
            text += chunk;
            const m = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(text);
            if (m)
                ok({ url: m[1], stop: () => child.kill() });
        });
        child.on("exit", (code) => fail(new Error("serve-web.sh ended with " + code + ": " + text)));
    });
}
