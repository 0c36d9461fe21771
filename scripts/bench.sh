#!/usr/bin/env bash
# Builds the release preset and runs every Google Benchmark suite (bench/*), the headless
# frame benchmark of the gameplay scene among them, on one core (FURROW_BENCH_CPU, default
# 0). Writes each suite's JSON and the figures table (results.json, table.md) to
# build/release/bench-results/ and prints the table; exits 1 when a goal is missed.
#   scripts/bench.sh [--benchmark_filter=REGEX ...]   extra arguments go to every suite
# FURROW_BENCH_BUILD=DIR uses an optimised build folder of your own instead of the preset.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${FURROW_BENCH_BUILD:-build/release}
if [ -z "${FURROW_BENCH_BUILD:-}" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release
else
  cmake --build "$build"
fi
out=$build/bench-results
rm -rf "$out" && mkdir -p "$out"
cpu=${FURROW_BENCH_CPU:-0}
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$cpu")
for exe in "$build"/bench/*/bench_*; do
  [ -x "$exe" ] || continue
  name=$(basename "$exe")
  echo "running $name" >&2
  "${pin[@]}" "$exe" --benchmark_out="$out/$name.json" --benchmark_out_format=json "$@" >"$out/$name.txt" 2>&1 \
    || { echo "$name failed; see $out/$name.txt" >&2; exit 1; }
done
status=0
python3 bench/results.py "$out/results.json" "$out"/bench_*.json | tee "$out/table.md" || status=$?
exit $status
