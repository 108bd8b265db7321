#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer, UBSan) in build/fuzz and runs each
# one, or the one named, for SECONDS seconds (default 600) over a work corpus seeded from
# tests/fuzz/corpus/<target>. An input that crashes, leaks, runs over 1 s or asks for more than
# 64 MB at once is saved as <work>/crashes/<target>-<kind>-<hash>; keep it in the corpus once the
# reader is fixed.
#
# Usage: scripts/fuzz.sh [TARGET|all] [SECONDS]
# Environment: TESSARO_FUZZ_WORK (default /tmp/tessaro-fuzz) holds the work corpora, crashes and
# logs; TESSARO_FUZZ_BUILD=0 skips the build (for a second run beside one that built).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencies.sh
tessaro_install_dependencies
tessaro_install_fuzz_dependencies

target="${1:-all}"
seconds="${2:-600}"
work="${TESSARO_FUZZ_WORK:-/tmp/tessaro-fuzz}"

mapfile -t all_targets < <(find tests/fuzz -maxdepth 1 -name 'fuzz_*.cpp' -printf '%f\n' |
    sed 's/^fuzz_//; s/\.cpp$//' | sort)
if [[ "$target" == all ]]; then
    targets=("${all_targets[@]}")
elif printf '%s\n' "${all_targets[@]}" | grep -qx "$target"; then
    targets=("$target")
else
    echo "unknown target '$target'; one of: ${all_targets[*]}" >&2
    exit 2
fi

if [[ "${TESSARO_FUZZ_BUILD:-1}" != 0 ]]; then
    cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
        $(tessaro_ccache_options) \
        -DTESSARO_FUZZ=ON -DTESSARO_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build build/fuzz --parallel "$(nproc)" --target "${targets[@]/#/fuzz_}"
fi

mkdir -p "$work/crashes" "$work/logs"
# Leaks are reported at the end of each input; Qt's own one-time allocations are not ours. One
# input frees far less than 16 MB, so a smaller quarantine still catches a use after free within
# it, and spares the page faults of cycling the default 256 MB (half the runs' time on this VM).
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0:quarantine_size_mb=16"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

status=0
for name in "${targets[@]}"; do
    corpus="$work/corpus/$name"
    log="$work/logs/$name.log"
    mkdir -p "$corpus"
    cp -n tests/fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true
    before=$(find "$work/crashes" -name "$name-*" | wc -l)
    echo "== $name: ${seconds} s"
    # -malloc_limit_mb: no single allocation over 64 MB. The RSS limit only guards the machine:
    # the sanitizers' shadow memory and quarantine alone take several hundred MB.
    # The CPU time too: on a shared machine the wall-clock rate says more about the neighbours.
    set +e
    TIMEFORMAT='%U %S'
    {
        time build/fuzz/bin/fuzz_"$name" -max_total_time="$seconds" -timeout=1 \
            -malloc_limit_mb=64 -rss_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="$work/crashes/$name-" "$corpus" >"$log" 2>&1
    } 2>"$work/logs/$name.cpu"
    code=$?
    set -e
    after=$(find "$work/crashes" -name "$name-*" | wc -l)
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    features=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    cpu=$(awk '{ print $1 + $2 }' "$work/logs/$name.cpu")
    per_cpu=$(awk -v n="${runs:-0}" -v c="$cpu" 'BEGIN { printf "%.0f", (c > 0 ? n / c : 0) }')
    line="$name: executions ${runs:-?}, cov ${cov:-?} edges, ft ${features:-?}, ${rate:-?} exec/s (${per_cpu} per CPU second, ${cpu} s CPU), peak rss ${rss:-?} MB, new crashes $((after - before)) (exit $code)"
    echo "$line"
    echo "$(date -u +%FT%TZ) $seconds s $line" >>"$work/summary.txt"
    ((code == 0)) || status=1
done
exit $status
