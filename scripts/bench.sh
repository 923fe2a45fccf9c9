#!/usr/bin/env bash
# Builds and runs the benchmarks, then prints the table of targets (exit 1 if
# one is missed), whose rows are the README's. Start-up is measured on the
# offscreen platform and under a virtual X server started here, with a session
# bus of its own so that nothing forks dbus-launch. Extra arguments go to
# Google Benchmark, e.g. --benchmark_filter=store. Generated price files are
# kept in build/default/bench/data.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target brevanta_bench
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
# -noreset: the server stays as it is between probes (none is connected in between).
exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" dbus-run-session -- build/default/bench/brevanta_bench "$@"
