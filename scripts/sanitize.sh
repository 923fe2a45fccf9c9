#!/usr/bin/env bash
# Builds everything (the program, the window and every test) with
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs the whole test
# suite under them. Any finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset asan >/dev/null
cmake --build --preset asan
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --preset asan -j2
