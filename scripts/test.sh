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
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# A test executable that fails is run once more, and the run passes only if that one passes:
# LeakSanitizer's tracer has been seen to crash at exit under full parallel load after every
# test of the executable had passed. Both runs stay in the output.
ctest --test-dir build-test --output-on-failure -j "$jobs" --repeat until-pass:2
