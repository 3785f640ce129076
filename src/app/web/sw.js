// Keeps the game's files so that it starts offline after its first load. The cache is named after the build.
"use strict";
const CACHE = "cargorun-@BUILD@";
const SHELL = ["./", "index.html", "loader.js", "manifest.webmanifest", "icon.png", "cargorun.js", "cargorun.wasm",
               "cargorun.data"];

self.addEventListener("install", (event) => {
    event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SHELL)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
    event.waitUntil(caches.keys()
                        .then((names) => Promise.all(names.filter((n) => n.startsWith("cargorun-") && n !== CACHE)
                                                         .map((n) => caches.delete(n))))
                        .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
    const url = new URL(event.request.url);
    // Only the game's own files; replays and anything else always come from the network.
    if (event.request.method !== "GET" || url.origin !== location.origin || url.pathname.includes("/replays/"))
        return;
    event.respondWith(caches.open(CACHE).then(async (cache) => {
        const key = url.pathname.endsWith("/") ? "./" : event.request;
        const hit = await cache.match(key, {ignoreSearch: true});
        if (hit)
            return hit;
        const response = await fetch(event.request);
        // The threaded build is cached the first time a cross-origin isolated page loads it.
        if (response.ok && /\/cargorun-mt\.(js|wasm|data|worker\.js)$/.test(url.pathname))
            cache.put(event.request, response.clone());
        return response;
    }));
});
