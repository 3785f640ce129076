#!/usr/bin/env bash
# Refreshes the README's screenshots (docs/screenshots/*.png): the game renders each scene offscreen and saves the
# last frame itself. Uses a built cargorun (release if built, else dev; or $CARGORUN) and a throw-away data folder,
# so the player's own progress is left alone. Run from anywhere: ./scripts/screenshots.sh
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
exe="${CARGORUN:-}"
if [ -z "$exe" ]; then
    for preset in release dev; do
        if [ -x "$here/build/$preset/src/app/cargorun" ]; then
            exe="$here/build/$preset/src/app/cargorun"
            break
        fi
    done
fi
if [ -z "$exe" ]; then
    echo "screenshots.sh: no cargorun built; run: cmake --preset release && cmake --build --preset release" >&2
    exit 1
fi
out="$here/docs/screenshots"
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
export MESA_GL_VERSION_OVERRIDE="${MESA_GL_VERSION_OVERRIDE:-3.3}"

# name, then the run's arguments: a moment in each scene that shows what it is about.
shot() {
    local name="$1"
    shift
    rm -rf "${data:?}/$name"
    "$exe" --headless --data-dir "$data/$name" "$@" --screenshot "$out/$name.png" >/dev/null
    echo "docs/screenshots/$name.png"
}

shot main --level 4 --autoplay --frames 560
# The overlay at the start of a level on a 9:16 and a 9:20 phone.
shot main-9x16 --size 1080x1920 --frames 30
shot main-9x20 --size 1080x2400 --frames 30
# Ground contact (shadows, road edges) mid-run on level 4, on a 9:16 and a 9:20 phone.
shot ground-9x16 --level 4 --autoplay --frames 560 --size 1080x1920
shot ground-9x20 --level 4 --autoplay --frames 560 --size 1080x2400
shot classic --scene classic --level 1 --autoplay --frames 300
# A stroke drawn across the slicing scene by a replay: one finger from the left edge to the right, frames 10 to 20.
stroke="$data/stroke.json"
{
    printf '{"format": "cargorun-replay", "version": 1, "scene": "slice", "seed": 1, "frameSeconds": 0.0166667,\n'
    printf ' "frameCount": 100, "frames": [\n'
    printf '  {"frame": 10, "events": [[5, 0, true, 60.0, 1010.0]]},\n'
    for k in 1 2 3 4 5 6 7 8 9; do
        printf '  {"frame": %d, "events": [[6, 0, true, %d.0, %d.0]]},\n' $((10 + k)) $((60 + k * 106)) $((1010 - k * 14))
    done
    printf '  {"frame": 20, "events": [[7, 0, false, 1020.0, 870.0]]}]}\n'
} >"$stroke"
shot slice --replay "$stroke"
shot deform --scene deform --frames 300
shot shooter --scene shooter --frames 60
