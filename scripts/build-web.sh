#!/usr/bin/env bash
# Builds the game for the browser into build/web/ (serve it with scripts/serve-web.sh). Needs the packages of
# scripts/bootstrap.sh. Bullet and SQLite are built once from Debian's sources into ~/.cache/cargorun-web
# ($CARGORUN_WEB_CACHE). Two builds of the game: cargorun (no threads) and, unless CARGORUN_WEB_THREADS=0,
# cargorun-mt with the deformer's worker threads, which the page loads only where it is cross-origin isolated.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
export JOBS="$jobs"
if ! command -v emcc >/dev/null 2>&1; then
    echo "build-web: emcc not found; run ./scripts/bootstrap.sh first" >&2
    exit 1
fi
# emscripten's own tools run on Debian's node, with Debian's node modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

variants=(st)
[ "${CARGORUN_WEB_THREADS:-1}" = 0 ] || variants+=(mt)
out=build/web
mkdir -p "$out"
# A threaded build left from an earlier run would be served in place of the one asked for.
[ "${CARGORUN_WEB_THREADS:-1}" != 0 ] || rm -f "$out"/cargorun-mt.*
for variant in "${variants[@]}"; do
    start=$SECONDS
    prefix="$(./scripts/web/build-libs.sh "$variant" | tail -n 1)"
    echo "build-web: libraries ($variant) ready in $((SECONDS - start)) s" >&2
    start=$SECONDS
    objdir="build/web-$variant"
    threads=OFF
    [ "$variant" = mt ] && threads=ON
    emcmake cmake -S . -B "$objdir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCARGORUN_BUILD_TESTS=OFF \
        -DCARGORUN_BUILD_BENCH=OFF -DCARGORUN_WEB_PREFIX="$prefix" -DCARGORUN_WEB_THREADS="$threads" \
        -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
    cmake --build "$objdir" -j"$jobs" --target cargorun
    name=cargorun
    [ "$variant" = mt ] && name=cargorun-mt
    for ext in js wasm data worker.js; do
        if [ -f "$objdir/src/app/$name.$ext" ]; then cp "$objdir/src/app/$name.$ext" "$out/"; fi
    done
    echo "build-web: game ($variant) built in $((SECONDS - start)) s" >&2
done
cp src/app/web/index.html src/app/web/bench.html src/app/web/loader.js src/app/web/sw.js \
    src/app/web/manifest.webmanifest src/app/web/icon.png "$out/"
# The service worker's cache is named after the build, so a new build replaces the old one on the phone.
version="$(cat "$out"/cargorun*.wasm "$out"/cargorun*.data "$out"/*.js | sha256sum | cut -c1-16)"
sed -i "s/@BUILD@/$version/" "$out/sw.js"
echo "build-web: $out ready (build $version)" >&2
