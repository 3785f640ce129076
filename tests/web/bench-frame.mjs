// Measures the main scene's frame time in headless Chromium with the page bench.html (not a test: it prints).
// Usage: node bench-frame.mjs [--threads] ; the drawable is 1080 × 1920, the desktop's headless screen size.
import { chromium } from "playwright-core";
import { findChromium, startServer } from "./support.mjs";

const server = await startServer(process.argv.includes("--threads") ? [] : ["--no-isolation"]);
const browser = await chromium.launch({ executablePath: findChromium(), headless: true,
                                        args: ["--enable-unsafe-swiftshader", "--disable-background-networking",
                                               "--disable-component-update", "--no-first-run", "--disable-sync"] });
try {
    const page = await (await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 2 }))
                     .newPage();
    await page.goto(server.url + "bench.html?autoplay&offline=0&warmup=120&measure=600");
    await page.waitForFunction(() => window.cargorunBenchResult || window.cargorunError, null, { timeout: 300000 });
    console.log(JSON.stringify(await page.evaluate(() => window.cargorunBenchResult || window.cargorunError), null, 1));
} finally {
    await browser.close();
    server.stop();
}
