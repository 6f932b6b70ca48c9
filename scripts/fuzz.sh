#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", clang) and runs each for a bounded time, several
# at once. New inputs go to build/fuzz/corpus/<target>/ (the seeds in tests/fuzz/corpus stay as
# they are), crashing inputs to build/fuzz/artifacts/.
#   scripts/fuzz.sh [seconds per target, default 20] [target ...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-20}"
shift || true
cd "$root"
if ! command -v clang++ >/dev/null; then
    echo "fuzz: clang++ is missing, fuzz targets skipped" >&2
    exit 0
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-$(nproc)}"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=($(ls tests/fuzz/corpus))
fi
out="$root/build/fuzz"
mkdir -p "$out/artifacts" "$out/logs"
run_one() {
    local target="$1" seconds="$2" out="$3"
    mkdir -p "$out/corpus/$target"
    local dict=()
    case "$target" in
    fuzz_*_file) dict=(-dict=tests/fuzz/plist.dict) ;;
    fuzz_image_size_probe) dict=(-dict=tests/fuzz/pdf.dict) ;;
    esac
    # -timeout: one input taking seconds is a fault of its own (slow parsing).
    if "$out/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$out/artifacts/$target-" "${dict[@]}" \
        "$out/corpus/$target" "tests/fuzz/corpus/$target" >"$out/logs/$target.log" 2>&1; then
        local runs rate
        runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/logs/$target.log")"
        rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$out/logs/$target.log")"
        echo "fuzz: $target ok, $runs runs, $rate execs/s"
    else
        echo "fuzz: $target FAILED, see $out/logs/$target.log and $out/artifacts/" >&2
        tail -n 40 "$out/logs/$target.log" >&2
        return 1
    fi
}
export -f run_one
printf '%s\n' "${targets[@]}" | xargs -P "${JOBS:-$(nproc)}" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$out"
