#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and UBSan) and runs each
# for the given number of seconds (default 60). Fails on any crash, leak or
# timeout; the input that caused it lands in build/fuzz/artifacts/.
# Usage: scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/setup.sh
cmake --preset fuzz >/dev/null
targets=(fuzz_value_text fuzz_comparison fuzz_price_db fuzz_shape)
cmake --build --preset fuzz --target "${targets[@]}"

out=build/fuzz
mkdir -p "$out/artifacts" "$out/tmp"
# Seed price files are generated: the repository holds no SQLite files.
python3 tests/fuzz/make_db_seeds.py "$out/seeds/price_db"
export TMPDIR=$PWD/$out/tmp

summary=()
for target in "${targets[@]}"; do
  name=${target#fuzz_}
  seeds=tests/fuzz/corpus/$name
  [ -d "$seeds" ] || seeds=$out/seeds/$name
  mkdir -p "$out/corpus/$name"
  log=$out/$target.log
  echo "== $target for ${seconds}s"
  if ! "$out/tests/fuzz/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=16384 \
      -print_final_stats=1 -artifact_prefix="$out/artifacts/$target-" \
      "$out/corpus/$name" "$seeds" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$target FAILED (log: $log)" >&2
    exit 1
  fi
  execs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  summary+=("$target: $execs executions in ${seconds}s")
done
rm -rf "${TMPDIR:?}"/brevanta-fuzz-*
printf '%s\n' "${summary[@]}"
