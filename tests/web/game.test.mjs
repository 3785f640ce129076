// The browser build in headless Chromium: a phone-sized page with touch, as a player holds it.
// Needs build/web (scripts/build-web.sh), Debian's chromium ($CHROMIUM or on PATH) and the desktop executable
// ($CARGORUN_DESKTOP, else build/release or build/dev) to record the replay the browser must play the same.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";
import { findChromium, findDesktop, startServer } from "./support.mjs";

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

let server, browser;

before(async () => {
    server = await startServer();
    browser = await chromium.launch({
        executablePath: findChromium(),
        headless: true,
        // WebGL 2 in headless mode comes from SwiftShader, which Chromium offers only when asked.
        args: ["--enable-unsafe-swiftshader", "--disable-background-networking", "--disable-component-update",
               "--no-first-run", "--disable-sync",
               // Sound as a desktop browser treats it: no audio before the page's first user gesture.
               "--autoplay-policy=document-user-activation-required"],
    });
});

after(async () => {
    await browser?.close();
    server?.stop();
});

/// Opens the game and waits until it has drawn frames; returns the page.
async function openGame(context, query = "") {
    const page = await context.newPage();
    page.on("pageerror", (e) => console.log("page error: " + e.message));
    await page.goto(server.url + query);
    await waitForGame(page);
    return page;
}

async function waitForGame(page) {
    await page.waitForFunction(() => window.cargorunError || (window.Module && Module.calledRun &&
                                      Module._cargorun_state && Module.UTF8ToString(Module._cargorun_state()) !== "null"),
                               null, { timeout: 60000 });
    const error = await page.evaluate(() => window.cargorunError);
    assert.equal(error, undefined, "the page reported: " + error);
    // A few animation frames, so that the scene has been drawn at least once.
    await page.evaluate(() => new Promise((done) => {
        let n = 0;
        const tick = () => (++n >= 5 ? done() : requestAnimationFrame(tick));
        requestAnimationFrame(tick);
    }));
}

async function state(page) {
    return JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._cargorun_state())));
}

function findNode(nodes, name) {
    for (const n of nodes) {
        if (n.name === name)
            return n;
        const inner = findNode(n.children || [], name);
        if (inner)
            return inner;
    }
    return null;
}

function component(node, type) {
    return node && (node.components || []).find((c) => c.type === type);
}

/// What the player reads off the screen and what the game keeps: coins, level label, where the truck is.
function summary(dump) {
    const truck = findNode(dump.nodes, "Truck");
    return {
        coins: component(findNode(dump.nodes, "Wallet"), "CoinController")?.coins,
        coinText: component(findNode(dump.nodes, "CoinText"), "Text")?.text,
        levelText: component(findNode(dump.nodes, "LevelText"), "Text")?.text,
        truck: truck && truck.position,
    };
}

/// Where two dumps differ, as "path: browser vs desktop" (the first ten), bit for bit.
function differences(a, b, path = "", out = []) {
    if (out.length >= 10)
        return out;
    if (typeof a === "number" && typeof b === "number") {
        if (a !== b)
            out.push(`${path}: ${a} vs ${b}`);
    } else if (Array.isArray(a) && Array.isArray(b)) {
        if (a.length !== b.length)
            out.push(`${path}: ${a.length} vs ${b.length} entries`);
        a.forEach((x, i) => differences(x, b[i], `${path}[${x?.name ?? x?.type ?? i}]`, out));
    } else if (a && b && typeof a === "object" && typeof b === "object") {
        for (const key of new Set([...Object.keys(a), ...Object.keys(b)]))
            differences(a[key], b[key], `${path}/${key}`, out);
    } else if (a !== b) {
        out.push(`${path}: ${JSON.stringify(a)} vs ${JSON.stringify(b)}`);
    }
    return out;
}

/// The canvas as the screen shows it, as RGBA pixels decoded in the page.
async function canvasPixels(page) {
    const png = await page.locator("#canvas").screenshot();
    return page.evaluate(async (b64) => {
        const image = new Image();
        image.src = "data:image/png;base64," + b64;
        await image.decode();
        const c = document.createElement("canvas");
        c.width = image.width;
        c.height = image.height;
        const g = c.getContext("2d");
        g.drawImage(image, 0, 0);
        const data = g.getImageData(0, 0, c.width, c.height).data;
        const colours = new Set();
        for (let i = 0; i < data.length; i += 4 * 97)
            colours.add((data[i] >> 3) << 10 | (data[i + 1] >> 3) << 5 | (data[i + 2] >> 3));
        return { width: c.width, height: c.height, colours: colours.size };
    }, png.toString("base64"));
}

describe("cargorun in a phone's browser", () => {
    test("draws the scene at the device's resolution on the first frames", async () => {
        const context = await browser.newContext(phone);
        const page = await openGame(context, "?offline=0");
        const size = await page.evaluate(() => {
            const c = document.getElementById("canvas");
            return { width: c.width, height: c.height, cssWidth: c.clientWidth, cssHeight: c.clientHeight,
                     scrollable: document.scrollingElement.scrollHeight > innerHeight };
        });
        assert.deepEqual([size.width, size.height], [size.cssWidth * 2, size.cssHeight * 2]);
        assert.deepEqual([size.cssWidth, size.cssHeight], [390, 844]);
        assert.equal(size.scrollable, false);
        const pixels = await canvasPixels(page);
        // A cleared screen has one colour; the level has ground, road, cargo, the truck and the interface.
        assert.ok(pixels.colours > 40, "the canvas shows only " + pixels.colours + " colours");
        const dump = await state(page);
        assert.equal(summary(dump).levelText, "LEVEL 1");
        await context.close();
    });

    test("says so on the page when the browser has no WebGL 2", async () => {
        const context = await browser.newContext(phone);
        // A browser without WebGL 2 hands out no such context.
        await context.addInitScript(() => {
            const original = HTMLCanvasElement.prototype.getContext;
            HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
                return kind === "webgl2" ? null : original.call(this, kind, ...rest);
            };
        });
        const page = await context.newPage();
        await page.goto(server.url + "?offline=0");
        await page.waitForFunction(() => window.cargorunError, null, { timeout: 10000 });
        const text = await page.locator("#message").innerText();
        assert.match(text, /needs WebGL 2/);
        assert.ok(await page.locator("#message").isVisible());
        assert.equal(await page.evaluate(() => typeof Module), "undefined", "the game was not started");
        await context.close();
    });

    // Up the screen is forward (+z). A finger on a phone, and the mouse in a wide window where the game is a
    // column in the middle of the page.
    const drags = [
        { name: "a finger dragged on a phone", context: phone, from: [195, 600],
          drag: async (page, context, path) => {
              const cdp = await context.newCDPSession(page);
              const touch = ([x, y]) => [{ x, y, id: 1 }];
              await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: touch(path[0]) });
              for (const p of path.slice(1)) {
                  await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: touch(p) });
                  await page.waitForTimeout(50);
              }
              return () => cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
          } },
        { name: "the mouse dragged in a wide window", context: { viewport: { width: 1280, height: 720 } },
          from: [640, 520],
          drag: async (page, context, path) => {
              await page.mouse.move(...path[0]);
              await page.mouse.down();
              for (const p of path.slice(1)) {
                  await page.mouse.move(...p);
                  await page.waitForTimeout(50);
              }
              return () => page.mouse.up();
          } },
    ];
    for (const d of drags) {
        test(d.name + " steers the truck", async () => {
            const context = await browser.newContext(d.context);
            const page = await openGame(context, "?offline=0");
            const start = summary(await state(page)).truck;
            const path = Array.from({ length: 31 }, (_, i) => [d.from[0] - i, d.from[1] - 3 * i]);
            const release = await d.drag(page, context, path);
            await page.waitForTimeout(1000);
            const held = summary(await state(page)).truck;
            await release();
            const moved = Math.hypot(held[0] - start[0], held[2] - start[2]);
            assert.ok(moved > 1, `the truck moved ${moved.toFixed(2)} m from ${start} to ${held}`);
            assert.ok(held[2] > start[2], "the truck drove forward");
            await context.close();
        });
    }

    test("a mouse click in a wide window presses the button under it", async () => {
        const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
        const page = await openGame(context, "?offline=0");
        const sprite = async () =>
            (await state(page)).nodes && component(findNode((await state(page)).nodes, "Vibrate"), "Image").sprite;
        assert.equal(await sprite(), "ui/vibrate_on");
        // The vibration switch sits 70 × 75 units from the top-left of the 750 × 1334 layout; the canvas is a
        // column in the middle of the page.
        const box = await page.locator("#canvas").boundingBox();
        await page.mouse.click(box.x + (box.width * 70) / 750, box.y + (box.height * 75) / 1334);
        await page.waitForTimeout(300);
        assert.equal(await sprite(), "ui/vibrate_off");
        await context.close();
    });

    test("coins rise after a delivery, and a reload finds the level and the coins again", async () => {
        const context = await browser.newContext(phone);
        const page = await openGame(context, "?autoplay&offline=0");
        assert.equal(summary(await state(page)).coins, 0);
        // The autoplay drives as a player would: pick-ups, a delivery at the yellow pad, the level won.
        await page.waitForFunction(() => {
            const dump = Module.UTF8ToString(Module._cargorun_state());
            return /"text":"LEVEL 2"/.test(dump);
        }, null, { timeout: 120000, polling: 500 });
        await page.evaluate(() => Module.pauseMainLoop());
        const before = summary(await state(page));
        assert.ok(before.coins > 0, "coins after a delivery: " + before.coins);
        await page.waitForFunction(() => Module.cargorunSettingsIdle(), null, { timeout: 10000 });

        await page.goto(server.url + "?offline=0");
        await waitForGame(page);
        const again = summary(await state(page));
        assert.equal(again.levelText, "LEVEL 2");
        assert.equal(again.coins, before.coins);
        await context.close();
    });

    test("waits while the page is hidden and plays on when it shows again", async () => {
        const context = await browser.newContext(phone);
        const page = await openGame(context, "?autoplay&offline=0");
        await page.waitForTimeout(1500);
        // The page as the phone's browser leaves it when the player switches apps.
        const setHidden = (hidden) => page.evaluate((h) => {
            Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
            Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
            document.dispatchEvent(new Event("visibilitychange"));
        }, hidden);
        await setHidden(true);
        const hidden = summary(await state(page)).truck;
        await page.waitForTimeout(1000);
        assert.deepEqual(summary(await state(page)).truck, hidden, "the truck stays put while the page is hidden");
        await setHidden(false);
        await page.waitForFunction((before) => {
            const dump = JSON.parse(Module.UTF8ToString(Module._cargorun_state()));
            const find = (nodes) => nodes.reduce((f, n) => f || (n.name === "Truck" ? n : find(n.children || [])), null);
            return JSON.stringify(find(dump.nodes).position) !== JSON.stringify(before);
        }, hidden, { timeout: 10000 });
        await context.close();
    });

    test("sound starts with the first touch, plays the coins of a delivery and pauses while hidden", async () => {
        const context = await browser.newContext(phone);
        const page = await openGame(context, "?autoplay&offline=0");
        const audio = () => page.evaluate(() => ({
            context: Module.cargorunAudio && Module.cargorunAudio.ctx.state,
            ...JSON.parse(Module.UTF8ToString(Module._cargorun_audio_state())),
        }));
        await page.waitForTimeout(500);
        const untouched = await audio();
        assert.equal(untouched.context, "suspended", "no sound before the player touches the page");
        await page.waitForTimeout(300);
        assert.equal((await audio()).renderedFrames, untouched.renderedFrames, "nothing is rendered while suspended");

        // A tap low on the screen, clear of the buttons, through the browser's touch input.
        const cdp = await context.newCDPSession(page);
        await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: 195, y: 780, id: 1 }] });
        await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
        await page.waitForFunction(() => Module.cargorunAudio.ctx.state === "running", null, { timeout: 5000 });

        // The autoplay delivers; each arriving item plays a coin, and the mixer's output is heard.
        await page.waitForFunction(() => {
            const s = JSON.parse(Module.UTF8ToString(Module._cargorun_audio_state()));
            return (s.played.coin || 0) > 0 && s.audibleFrames > 0;
        }, null, { timeout: 120000, polling: 500 });
        const played = await audio();
        assert.ok(played.renderedFrames > played.sampleRate / 2, "rendered " + played.renderedFrames + " frames");
        assert.ok(summary(await state(page)).coins > 0, "the coins were credited as they were heard");

        const setHidden = (hidden) => page.evaluate((h) => {
            Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
            Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
            document.dispatchEvent(new Event("visibilitychange"));
        }, hidden);
        await setHidden(true);
        await page.waitForFunction(() => Module.cargorunAudio.ctx.state === "suspended", null, { timeout: 5000 });
        await setHidden(false);
        await page.waitForFunction(() => Module.cargorunAudio.ctx.state === "running", null, { timeout: 5000 });
        await context.close();
    });

    test("installs as an app and starts offline after its first load", async () => {
        const context = await browser.newContext(phone);
        const page = await openGame(context);
        const manifest = await page.evaluate(async () =>
            (await fetch(document.querySelector("link[rel=manifest]").href)).json());
        assert.equal(manifest.orientation, "portrait");
        assert.ok(manifest.icons.length > 0 && manifest.start_url);
        // The service worker has every file of the game in its cache once it is active.
        await page.evaluate(() => navigator.serviceWorker.ready);
        const online = await page.evaluate(() => window.cargorunBuild);
        await context.setOffline(true);
        await page.reload();
        await waitForGame(page);
        assert.equal(summary(await state(page)).levelText, "LEVEL 1");
        assert.equal(await page.evaluate(() => window.cargorunBuild), online);
        await context.close();
    });

    test("a replay recorded on the desktop ends in the same state in the browser", async () => {
        const dir = mkdtempSync(join(tmpdir(), "cargorun-web-"));
        const recording = join(dir, "run.json"), desktopDump = join(dir, "desktop.json");
        execFileSync(findDesktop(), ["--headless", "--autoplay", "--frames", "900", "--data-dir", join(dir, "data"),
                                     "--record", recording, "--dump", desktopDump], { stdio: "ignore" });
        const context = await browser.newContext(phone);
        // The page fetches replays/<name>; this one is the desktop's file, handed over as the server would.
        await context.route("**/replays/desktop.json", (route) =>
            route.fulfill({ contentType: "application/json", body: readFileSync(recording) }));
        const page = await context.newPage();
        await page.goto(server.url + "?replay=desktop.json&offline=0");
        await page.waitForFunction(() => window.cargorunError || (window.Module && Module.calledRun &&
                                                                  Module._cargorun_status() >= 0),
                                   null, { timeout: 120000 });
        assert.equal(await page.evaluate(() => window.cargorunError), undefined);
        assert.equal(await page.evaluate(() => Module._cargorun_status()), 0);
        const browserDump = JSON.parse(await page.evaluate(() => Module.FS.readFile("/tmp/dump.json",
                                                                                     { encoding: "utf8" })));
        const desktop = JSON.parse(readFileSync(desktopDump, "utf8"));
        assert.ok(summary(desktop).coins > 0, "the recording has a delivery in it");
        assert.deepEqual(differences(browserDump, desktop), []);
        await context.close();
    });
});

describe("the deformer's workers", () => {
    // Shared memory, and with it threads, only where the page is cross-origin isolated.
    for (const isolated of [true, false]) {
        test(isolated ? "run on threads where the page is cross-origin isolated"
                      : "give way to the thread-less build elsewhere", async () => {
            const own = isolated ? server : await startServer(["--no-isolation"]);
            try {
                const context = await browser.newContext(phone);
                const page = await context.newPage();
                page.on("pageerror", (e) => console.log("page error: " + e.message));
                await page.goto(own.url + "?scene=deform&offline=0");
                await waitForGame(page);
                const build = await page.evaluate(() => [self.crossOriginIsolated, window.cargorunBuild]);
                assert.deepEqual(build, [isolated, isolated ? "threads" : "single"]);
                // A ball of radius 0.5 rests on a flat floor at 0.5; it sits lower only once the floor is dented
                // and its collider baked again, on whichever build the page runs.
                await page.waitForFunction(() => {
                    const dump = JSON.parse(Module.UTF8ToString(Module._cargorun_state()));
                    return dump.nodes.find((n) => n.name === "Ball A").position[1] < 0.4;
                }, null, { timeout: 30000, polling: 250 });
                assert.equal(await page.evaluate(() => window.cargorunError), undefined);
                await context.close();
            } finally {
                if (!isolated)
                    own.stop();
            }
        });
    }
});

