#!/usr/bin/env bash
# Installs what is missing, builds, and runs what CI runs (.ci/run calls this).
#   scripts/test.sh          everything CI runs:
#                              1. the release program (g++ -O2) and its asset checks
#                              2. every test, the kill test and the fuzz seeds under ASan+UBSan
#                              3. the threaded parts' tests under TSan
#                              4. each fuzzer for FURROW_FUZZ_SECONDS (default 45) seconds
#   scripts/test.sh quick    the quick local path: the release build of everything and
#                            every test in it
# Any failed test, sanitizer report or fuzzer crash fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
mode=${1:-all}
scripts/install-deps.sh
jobs=$(nproc)
step() { printf '\n== %s (%s)\n' "$1" "$(date -u +%H:%M:%S)"; }

case $mode in
  quick)
    cmake --preset release >/dev/null
    cmake --build --preset release
    with_display ctest --test-dir build/release --output-on-failure -j "$jobs" --timeout 300
    ;;
  all)
    step "release program"
    cmake --preset release >/dev/null
    cmake --build --preset release --target furrow
    with_display ctest --test-dir build/release --output-on-failure -j "$jobs" --timeout 300 \
      -R '^(app\.validate_assets|game_farming\.DriverPloughsTheField)$'

    step "ASan+UBSan: every test, the kill test, the fuzz seeds"
    scripts/sanitize.sh address

    # The headless campaign: the autopilot's campaign and its replay are ctest tests
    # (label "campaign"), so the step above already runs them under ASan+UBSan. A run of
    # its own would go here:
    #   build/ci-asan/src/app/furrow --headless --autopilot --campaign --data-dir "$(mktemp -d)"

    step "TSan: the threaded parts"
    scripts/sanitize.sh thread

    step "fuzzing, ${FURROW_FUZZ_SECONDS:-45} s a target"
    scripts/fuzz.sh "${FURROW_FUZZ_SECONDS:-45}"
    step "done"
    ;;
  *) echo "scripts/test.sh: unknown mode '$mode' (none for everything, or quick)" >&2; exit 2 ;;
esac
