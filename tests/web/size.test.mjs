// The download a phone makes before the first frame, gzip-compressed as servers send it, stays within its budget.
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { repo } from "./support.mjs";

// About a third above the build of 2026-12 (1.5 MiB): room for content, not for an accidental debug build or a
// library linked whole.
const budgetBytes = 2 * 1024 * 1024;
const web = join(repo, "build/web");

for (const build of ["cargorun", "cargorun-mt"]) {
    const files = [`${build}.js`, `${build}.wasm`, `${build}.data`, "index.html", "loader.js"];
    if (build === "cargorun-mt")
        files.push("cargorun-mt.worker.js");
    const present = existsSync(join(web, `${build}.wasm`));
    test(`the ${build} download fits in ${budgetBytes / 1048576} MiB compressed`,
         { skip: !present && build === "cargorun-mt" && "built without threads (CARGORUN_WEB_THREADS=0)" }, () => {
             let total = 0;
             const sizes = {};
             for (const f of files) {
                 sizes[f] = gzipSync(readFileSync(join(web, f)), { level: 9 }).length;
                 total += sizes[f];
             }
             assert.ok(total <= budgetBytes, `${total} bytes compressed: ${JSON.stringify(sizes)}`);
         });
}
