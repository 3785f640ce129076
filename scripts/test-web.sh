#!/usr/bin/env bash
# Runs the browser build's tests (tests/web) in headless Chromium against scripts/serve-web.sh. Needs build/web
# (scripts/build-web.sh) and a desktop build to compare replays with (build/release, else build/dev).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here/tests/web"
npm ci --no-audit --no-fund --loglevel=error
node --test
