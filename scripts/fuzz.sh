#!/usr/bin/env bash
# Runs every fuzz target (fuzz/) over its seed corpus for a bounded time and fails on a finding.
#   scripts/fuzz.sh [seconds-per-target] [target...]
# The targets come from the asan build (clang, address and undefined sanitizers, CARGORUN_BUILD_FUZZ on), which is
# configured here when it is not yet and built for them; CARGORUN_FUZZ_BUILD names another build folder and
# CARGORUN_JOBS the build jobs. New inputs go to a
# working corpus in the build folder, so the committed seeds stay as they are; a finding is saved there too.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_scene fuzz_replay fuzz_mesh fuzz_slice)
build="${CARGORUN_FUZZ_BUILD:-build/asan}"
if [ "$build" = build/asan ] && [ ! -f build/asan/build.ninja ]; then
    cmake --preset asan
fi
cmake --build "$build" --target "${targets[@]}" -j"${CARGORUN_JOBS:-$(nproc 2>/dev/null || echo 2)}"

status=0
for target in "${targets[@]}"; do
    corpus="$build/fuzz-corpus/$target"
    findings="$build/fuzz-findings/$target"
    mkdir -p "$corpus" "$findings"
    dict=()
    [ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
    # The shipped content seeds the file formats too, always as it stands.
    seeds=("fuzz/corpus/$target")
    case "$target" in
    fuzz_scene) seeds+=(assets/scenes assets/resources/levels assets/resources/classic assets/resources/props) ;;
    fuzz_mesh) seeds+=(assets/meshes) ;;
    esac
    echo "== $target: ${seconds} s"
    # Leaks are findings too; a run over 25 s on one input is a hang.
    if ! "$build/fuzz/$target" "$corpus" "${seeds[@]}" "${dict[@]}" -max_total_time="$seconds" -timeout=25 \
        -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" 2>"$build/fuzz-$target.log"; then
        tail -n 40 "$build/fuzz-$target.log"
        echo "== $target: finding saved in $findings/" >&2
        status=1
    else
        grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb|^stat::new_units_added" "$build/fuzz-$target.log" || true
        echo "   corpus: $(find "$corpus" -type f | wc -l) inputs"
    fi
done
exit "$status"
