#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer), writes their seed corpora from the test fixtures, and runs
# each target for the given number of seconds. A crash, a sanitizer report, a leak or an
# input that runs too long fails the run; the input that did it is kept in
# build-fuzz/artifacts/<target>/ and the target's output in build-fuzz/logs/<target>.log.
#
#   scripts/fuzz.sh [seconds] [target...]     (default 60 seconds, every target)
#
# LUMORA_JOBS caps the build's parallel jobs; LUMORA_FUZZ_PARALLEL runs that many targets
# at once (default 1). Each target's corpus grows in build-fuzz/corpus/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

seconds="${1:-60}"
[ $# -gt 0 ] && shift
jobs="${LUMORA_JOBS:-$(nproc)}"
parallel="${LUMORA_FUZZ_PARALLEL:-1}"
build=build-fuzz

cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"

rm -rf "$build/seeds"
# The seed writer only lays out inputs; what Qt's font machinery keeps until exit in it is no
# finding, so leak checks stay with the targets.
ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen "$build/lumora_fuzz_seeds" "$build/seeds" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$build"/*_fuzzer; do
    targets+=("$(basename "$f" _fuzzer)")
  done
fi

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

run_one() {
  local t="$1"
  mkdir -p "$build/corpus/$t" "$build/artifacts/$t" "$build/logs"
  local seeds="$build/seeds/$t"
  [ -d "$seeds" ] || seeds=""
  "$build/${t}_fuzzer" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$t/" \
    "$build/corpus/$t" $seeds >"$build/logs/$t.log" 2>&1
}

failed=()
pids=()
names=()
finish() {
  local pid="$1" t="$2"
  if wait "$pid"; then
    # How long it really ran, as libFuzzer counts it, and what it found.
    local log="$build/logs/$t.log" runs secs added
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    secs=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | awk '{print $5}' || true)
    added=$(grep -o 'stat::new_units_added: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz $t: ${secs:-?} s, $runs runs, $added new inputs, clean"
  else
    echo "fuzz $t: FAILED (see $build/logs/$t.log, input in $build/artifacts/$t/)"
    grep -m 3 -E 'ERROR|runtime error|SUMMARY' "$build/logs/$t.log" || true
    failed+=("$t")
  fi
}
for t in "${targets[@]}"; do
  if [ ! -x "$build/${t}_fuzzer" ]; then
    echo "no fuzz target $t" >&2
    exit 2
  fi
  run_one "$t" &
  pids+=("$!")
  names+=("$t")
  if [ ${#pids[@]} -ge "$parallel" ]; then
    finish "${pids[0]}" "${names[0]}"
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
while [ ${#pids[@]} -gt 0 ]; do
  finish "${pids[0]}" "${names[0]}"
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets failed: ${failed[*]}"
  exit 1
fi
