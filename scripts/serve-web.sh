#!/usr/bin/env bash
# Serves the browser build (scripts/build-web.sh) on http://127.0.0.1:8080/ until stopped.
# Usage: serve-web.sh [--port N] [--no-isolation]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
if [ ! -f "$here/build/web/index.html" ]; then
    echo "serve-web: build/web is empty; run ./scripts/build-web.sh first" >&2
    exit 1
fi
exec node "$here/scripts/web/serve.mjs" "$here/build/web" "$@"
