#!/usr/bin/env bash
# Installs a build into a temporary prefix, then configures, builds and runs the outside project of tests/package
# against the installed package alone. The release preset unless another is named.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
preset="${1:-release}"
jobs="$(nproc 2>/dev/null || echo 2)"
build="build/$preset"
[ -f "$build/CMakeCache.txt" ] || cmake --preset "$preset"
cmake --build --preset "$preset" -j"$jobs"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

# The package must stand on its own: nothing in it may point back into this tree.
if grep -rl -- "$here" "$prefix/lib/cmake/cargorun"; then
    echo "test-package: the installed package names the source tree (files above)" >&2
    exit 1
fi

# Only the prefix is searched; the outside project has no path into this tree.
cmake -S tests/package -B "$scratch/outside" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >/dev/null
cmake --build "$scratch/outside" -j"$jobs"
for check in "$scratch"/outside/*_check; do
    "$check"
done
echo "test-package: the outside project builds and runs against the installed package"
