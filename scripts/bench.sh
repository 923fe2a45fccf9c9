#!/usr/bin/env bash
# Builds and runs the benchmarks, then prints the table of targets (exit 1 if
# one is missed). Extra arguments go to Google Benchmark, e.g.
# --benchmark_filter=store. Generated price files are kept in build/default/bench/data.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default -DBREVANTA_BUILD_BENCH=ON >/dev/null
cmake --build --preset default --target brevanta_bench
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
exec build/default/bench/brevanta_bench "$@"
