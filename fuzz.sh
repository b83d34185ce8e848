#!/bin/sh
# Installs what is missing, builds the fuzzers with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each one for a while from its seed corpus in fuzz/corpus.
#   ./fuzz.sh [hiscore|bmp|wav|script|replay]...     all five when none is named
# FUZZ_SECONDS sets the time per fuzzer (30), FUZZ_BUILD the build folder (build/fuzz), FUZZ_JOBS
# the parallel compile jobs (2). fuzz/coverage.sh shows what the seed corpus alone reaches. Inputs
# found on the way go to FUZZ_BUILD/corpus, a failing input to FUZZ_BUILD/artifacts. Exits
# non-zero when any fuzzer failed.
set -eu
cd "$(dirname "$0")"
. scripts/deps.sh
install_missing $BUILD_PACKAGES clang libclang-rt-14-dev

build=${FUZZ_BUILD:-build/fuzz}
seconds=${FUZZ_SECONDS:-30}
targets=${*:-hiscore bmp wav script replay}
for name in $targets; do
    [ -d "fuzz/corpus/$name" ] || { echo "fuzz.sh: no fuzzer named $name" >&2; exit 2; }
done

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELKARON_FUZZ=ON -DVELKARON_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "${FUZZ_JOBS:-2}" --target $(for name in $targets; do printf 'fuzz_%s ' "$name"; done)

export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=""
summary=""
for name in $targets; do
    mkdir -p "$build/corpus/$name" "$build/artifacts"
    log="$build/fuzz_$name.log"
    echo "== fuzz_$name for $seconds s"
    # The first folder takes the new inputs, so the seed corpus in the repository stays as it is.
    if "$build/fuzz_$name" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$name-" "$build/corpus/$name" "fuzz/corpus/$name" >"$log" 2>&1; then
        result="ok"
    else
        result="FAILED (see $log)"
        failed="$failed $name"
        tail -n 40 "$log"
    fi
    seeds=$(grep -m1 'INITED' "$log" | sed 's/^.*\(cov: [0-9]*\).*\(ft: [0-9]*\).*$/\1 \2/')
    last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 | sed 's/^#\([0-9]*\).*\(cov: [0-9]*\).*\(ft: [0-9]*\).*\(corp: [0-9]*\).*$/\1 runs, \2 \3 \4/')
    rate=$(grep -m1 'stat::average_exec_per_sec' "$log" | sed 's/.*: *//')
    summary="$summary
fuzz_$name: $result; seeds: $seeds; after: $last; $rate runs/s"
done
echo "$summary"
[ -z "$failed" ] || { echo "fuzz.sh: failed:$failed" >&2; exit 1; }
