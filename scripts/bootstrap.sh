#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running cargorun need.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config git clang-format
    # The layer check (scripts/check-layers.py).
    python3
    libsdl2-dev libgl-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
    libbullet-dev libsqlite3-dev nlohmann-json3-dev libstb-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev libtweeny-dev
    fonts-dejavu-core xvfb xauth
    # The browser build (scripts/build-web.sh) and its tests: emscripten, the tools that unpack Debian's sources
    # of Bullet and SQLite and generate SQLite's single-file source, and Chromium for Playwright.
    emscripten dpkg-dev tcl xz-utils chromium
    # libFuzzer and its clang, for the fuzz targets (scripts/fuzz.sh).
    clang libclang-rt-14-dev
)
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
else
    echo "bootstrap: run as root or install sudo" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${packages[@]}"
# The browser tests' Playwright comes from npm; the machine's Node.js usually brings npm along.
if ! command -v npm >/dev/null 2>&1; then
    "${sudo[@]}" apt-get install -y --no-install-recommends npm
fi
