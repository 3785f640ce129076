#!/usr/bin/env bash
# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer (the asan preset, built with clang), then the
# tests of threaded code (ctest label `threads`) under ThreadSanitizer; the tsan build makes only their executables.
# Usage: [JOBS=N] scripts/test-sanitizers.sh [asan|tsan]   (both without an argument)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
which="${1:-all}"
case "$which" in
all | asan | tsan) ;;
*)
    echo "usage: $0 [asan|tsan]" >&2
    exit 2
    ;;
esac
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
export MESA_GL_VERSION_OVERRIDE=3.3 MESA_GLES_VERSION_OVERRIDE=3.0
# A finding names the line it comes from; the first one ends the test.
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export TSAN_OPTIONS="second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"

# Rendering tests need a display server: they run under Xvfb.
with_display() {
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
        xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
    else
        "$@"
    fi
}

if [ "$which" = all ] || [ "$which" = asan ]; then
    cmake --preset asan
    cmake --build --preset asan -j"$jobs"
    with_display ctest --preset asan -j"$jobs" --no-tests=error
fi
if [ "$which" = all ] || [ "$which" = tsan ]; then
    cmake --preset tsan
    cmake --build --preset tsan -j"$jobs" --target threaded_tests
    with_display ctest --preset tsan -j"$jobs" -L threads --no-tests=error
fi
