#!/usr/bin/env bash
# Sets up, builds every library, tool, test and benchmark with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the tests with CTest. A sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMORA_SANITIZE=ON -DLUMORA_WERROR=ON >/dev/null
# LUMORA_JOBS caps parallel compile and test jobs (all cores when unset).
jobs="${LUMORA_JOBS:-$(nproc)}"
cmake --build build-test -j "$jobs"
# LeakSanitizer's tracer walks the dynamic thread-local blocks the sanitizer recorded, and a
# block of a library unloaded meanwhile (the plugins Qt loads and drops) can be stale: the
# tracer then crashes at exit after every test passed. Not recording them avoids that; what
# only such a block would hold is no leak of ours.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Every test runs once. LeakSanitizer's tracer has been seen to crash at exit under full
# parallel load after every test of an executable had passed; only an executable whose output
# shows that crash and nothing else wrong is run a second time, and it is named. Any other
# failure fails the run at once, so a flaky test is never passed over.
status=0
ctest --test-dir build-test --output-on-failure -j "$jobs" || status=$?
[ "$status" -eq 0 ] && exit 0
logs=build-test/Testing/Temporary
[ -s "$logs/LastTestsFailed.log" ] || exit "$status"
# The reruns below rewrite ctest's logs: keep the first run's.
first_run=$(mktemp)
trap 'rm -f "$first_run"' EXIT
cp "$logs/LastTest.log" "$first_run"
mapfile -t failed < <(cut -d: -f2- "$logs/LastTestsFailed.log")

# One test's output in the first run's log: from its "N/M Test: name" line to its end time.
test_output() {
  awk -v name="$1" '
    !inside && $0 ~ /^[0-9]+\/[0-9]+ Test: / && substr($0, index($0, "Test: ") + 6) == name { inside = 1 }
    inside { print }
    inside && index($0, "\"" name "\" end time:") == 1 { exit }
  ' "$first_run"
}

# The tracer's crash and nothing else: both of its lines, and no failed test, sanitizer report
# or leak report.
tracer_crash_only() {
  local out
  out=$(test_output "$1")
  grep -q 'Tracer caught signal' <<<"$out" &&
    grep -q 'LeakSanitizer has encountered a fatal error' <<<"$out" &&
    ! grep -qE '\[  FAILED  \]|ERROR: AddressSanitizer|ERROR: LeakSanitizer: detected|runtime error:' <<<"$out"
}

retry=()
real=()
for name in "${failed[@]}"; do
  if tracer_crash_only "$name"; then retry+=("$name"); else real+=("$name"); fi
done
if [ ${#real[@]} -gt 0 ]; then
  echo "test.sh: failed, not run again: ${real[*]}" >&2
  exit "$status"
fi
for name in "${retry[@]}"; do
  echo "test.sh: run again: $name (LeakSanitizer's tracer crashed at exit after its tests passed)"
  ctest --test-dir build-test --output-on-failure -R "^$(sed 's/[][\\.^$*+?(){}|/]/\\&/g' <<<"$name")\$" || exit 1
done
echo "test.sh: passed; run again after the tracer's crash at exit: ${retry[*]}"
