#!/usr/bin/env bash
# Runs the built game: in a window when there is a display, else headless for a fixed number of frames.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
exe="$here/build/release/src/app/cargorun"
[ -x "$exe" ] || exe="$here/build/dev/src/app/cargorun"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$exe" "$@"
fi
echo "no display: running headless, the game steering itself for 1,800 frames" >&2
exec "$exe" --headless --autoplay --frames 1800 "$@"
