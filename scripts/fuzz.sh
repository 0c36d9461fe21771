#!/usr/bin/env bash
# Fuzzes every target of the ASan build (scripts/sanitize.sh address builds it) for
# SECONDS each (default 45), two at a time. The seed corpora in fuzz/*/corpus are copied,
# never written; a crash leaves its input in build/ci-asan/fuzz-artifacts/ and fails the
# run. Put such an input in fuzz/<target>/regressions/ once fixed: ctest replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-45}
dir=${FURROW_FUZZ_BUILD:-build/ci-asan}
parallel=${FURROW_FUZZ_PARALLEL:-2}
targets=(scene settings driver picture)
art=$dir/fuzz-artifacts
mkdir -p "$art"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
run_one() {
  local t=$1 work
  work=$(mktemp -d)
  cp -r "fuzz/$t/corpus/." "$work/"
  [ -d "fuzz/$t/regressions" ] && cp -r "fuzz/$t/regressions/." "$work/"
  dict=()
  [ -f "fuzz/$t/$t.dict" ] && dict=("-dict=fuzz/$t/$t.dict")
  if "$dir/fuzz/fuzz_$t" "$work" "${dict[@]}" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
       -max_len=65536 -print_final_stats=1 -artifact_prefix="$art/$t-" >"$art/$t.log" 2>&1; then
    echo "fuzz $t: $(grep -E '^stat::number_of_executed_units' "$art/$t.log" | awk '{print $2}') runs in ${seconds}s, no crash"
    rm -rf "$work"
  else
    echo "fuzz $t: FAILED (input in $art, log $art/$t.log)"; tail -n 40 "$art/$t.log"
    rm -rf "$work"
    return 1
  fi
}
pids=() status=0
for t in "${targets[@]}"; do
  run_one "$t" & pids+=($!)
  if [ ${#pids[@]} -ge "$parallel" ]; then wait "${pids[0]}" || status=1; pids=("${pids[@]:1}"); fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
