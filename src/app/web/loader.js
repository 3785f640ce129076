// Starts the game: checks for WebGL 2, picks the threaded build where the page is cross-origin isolated, shows the
// download's progress and hands the page's query to the game as its command line.
"use strict";
(function () {
    const overlay = document.getElementById("overlay");
    const fill = document.getElementById("fill");
    const message = document.getElementById("message");

    function fail(text) {
        overlay.classList.remove("hidden");
        overlay.classList.add("failed");
        message.textContent = text;
        window.cargorunError = text;
    }

    if (!document.createElement("canvas").getContext("webgl2")) {
        fail("cargorun needs WebGL 2, which this browser does not offer. " +
             "Try a current Chrome, Firefox or Safari, or turn on hardware acceleration.");
        return;
    }

    // Only these settings are taken from the address, each checked, so that a link cannot run anything else.
    const query = new URLSearchParams(location.search);
    const args = ["--data-dir", "/data"];
    const files = {};
    const level = query.get("level");
    if (level !== null && /^[1-9][0-9]{0,3}$/.test(level))
        args.push("--level", level);
    const scene = query.get("scene");
    if (scene !== null && /^[a-z][a-z0-9_-]{0,31}$/.test(scene))
        args.push("--scene", scene);
    if (query.has("autoplay"))
        args.push("--autoplay");
    const frames = query.get("frames");
    if (frames !== null && /^[1-9][0-9]{0,6}$/.test(frames))
        args.push("--frames", frames);
    const replay = query.get("replay");
    const wantsReplay = replay !== null && /^[A-Za-z0-9_-]{1,64}\.json$/.test(replay);
    if (wantsReplay)
        args.push("--replay", "/tmp/replay.json", "--dump", "/tmp/dump.json");

    // Threads need shared memory, which browsers give only to cross-origin isolated pages.
    const threaded = self.crossOriginIsolated === true && query.get("threads") !== "0";

    let started = false;
    window.Module = {
        arguments: args,
        canvas: document.getElementById("canvas"),
        cargorunFiles: files,
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
        setStatus: (text) => {
            // emscripten reports "Downloading data... (loaded/total)" while the assets arrive.
            const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
            if (m)
                fill.style.width = Math.min(100, (100 * Number(m[1])) / Number(m[2])).toFixed(1) + "%";
            if (!started && text)
                message.textContent = text.replace(/\s*\(.*\)$/, "").replace("Downloading data...", "Loading…");
        },
        onRuntimeInitialized: () => {
            started = true;
            fill.style.width = "100%";
            overlay.classList.add("hidden");
        },
        onAbort: (what) => fail("cargorun stopped: " + what),
    };
    // Hooks of a page that measures the game (bench.html).
    Object.assign(window.Module, window.cargorunModuleHooks || {});

    function start(withThreads) {
        const script = withThreads ? "cargorun-mt.js" : "cargorun.js";
        window.cargorunBuild = withThreads ? "threads" : "single";
        const tag = document.createElement("script");
        tag.src = script;
        tag.onerror = () => {
            // A build without the threaded variant still plays, on the deformer's thread-less path.
            if (withThreads)
                start(false);
            else
                fail("cargorun could not be loaded (" + script + "). Check the connection and reload.");
        };
        document.body.appendChild(tag);
    }

    if (wantsReplay) {
        fetch("replays/" + replay)
            .then((r) => {
                if (!r.ok)
                    throw new Error(r.status + " " + r.statusText);
                return r.arrayBuffer();
            })
            .then((bytes) => {
                files["/tmp/replay.json"] = new Uint8Array(bytes);
                start(threaded);
            })
            .catch((e) => fail("the replay " + replay + " could not be loaded: " + e.message));
    } else {
        start(threaded);
    }

    // Installs to the home screen and starts offline after the first visit.
    if ("serviceWorker" in navigator && query.get("offline") !== "0")
        navigator.serviceWorker.register("sw.js").catch((e) => console.warn("no offline start: " + e));
})();
