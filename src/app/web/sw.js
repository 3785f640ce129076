// Keeps the game's files so that it starts offline after its first load. The cache is named after the build.
"use strict";
const CACHE = "cargorun-@BUILD@";
const SHELL = ["./", "index.html", "loader.js", "manifest.webmanifest", "icon.png", "cargorun.js", "cargorun.wasm",
               "cargorun.data"];
// The threaded build, where the build has one (the page falls back to the other without it).
const THREADED = ["cargorun-mt.js", "cargorun-mt.wasm", "cargorun-mt.data", "cargorun-mt.worker.js"];

self.addEventListener("install", (event) => {
    event.waitUntil(caches.open(CACHE)
                        .then((cache) => cache.addAll(SHELL).then(() => Promise.all(
                                  THREADED.map((file) => cache.add(file).catch(() => undefined)))))
                        .then(() => self.skipWaiting()));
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
        return fetch(event.request);
    }));
});
