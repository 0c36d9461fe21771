#!/usr/bin/env bash
# Installs what is missing, builds, and runs what CI runs (.ci/run calls this).
#   scripts/test.sh          everything CI runs:
#                              1. the release program (g++ -O2): asset checks, the campaign,
#                                 its replay and the idle levels; the Debian package
#                                 built, validated and run from a scratch root
#                              2. every test, the campaign, the kill test and the fuzz seeds
#                                 under ASan+UBSan
#                              3. the threaded parts' tests under TSan
#                              4. each fuzzer for FURROW_FUZZ_SECONDS (default 45) seconds
#                              5. the browser build, played in headless chromium (scripts/web.sh
#                                 test; FURROW_CI_WEB=0 leaves it out)
#   scripts/test.sh quick    the quick local path: the release build of everything and
#                            every test in it
# Any failed test, sanitizer report or fuzzer crash fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
mode=${1:-all}
scripts/install-deps.sh
jobs=$(nproc)
# Each step line also gives the CPU time used so far (user and system, this shell's
# children), so a run on many cores still tells what a 2-core machine would need.
# (times must run in this shell, not in a pipe's subshell.)
step() {
  local cpu
  cpu=$(mktemp)
  times >"$cpu"
  printf '\n== %s (%s, CPU so far: %s)\n' "$1" "$(date -u +%H:%M:%S)" "$(tail -n 1 "$cpu")"
  rm -f "$cpu"
}

case $mode in
  quick)
    cmake --preset release >/dev/null
    cmake --build --preset release
    with_display ctest --test-dir build/release --output-on-failure -j "$jobs" --timeout 300
    ;;
  all)
    step "release program"
    # Line tables only: a quarter less compile time than full debug info, stacks still
    # name file and line. Batched sources and the precompiled headers: a quarter of the
    # CPU of one compiler run a file.
    cmake --preset release -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DFURROW_UNITY=ON \
      -DFURROW_PCH=ON >/dev/null
    cmake --build --preset release --target furrow
    # The asset checks, the plough script and the long campaign runs (label "campaign":
    # the campaign, its replay and its careful run, each level left idle, each level guided, a field of the open
    # farm through its year) on the optimised program.
    with_display ctest --test-dir build/release --output-on-failure -j "$jobs" --timeout 600 \
      -R '^(app\.validate_assets|game_farming\.DriverPloughsTheField|app\.campaign|app\.campaign_replay|app\.campaign_careful|app\.level_idle_[0-9]+|app\.level_guide_[0-9]+|app\.free_[a-z_]+)$'

    step "package: the .deb, its desktop entry and metainfo, the unpacked program"
    scripts/check-package.sh build/release

    step "ASan+UBSan: every test, the kill test, the fuzz seeds"
    scripts/sanitize.sh address

    # The headless campaign under ASan+UBSan is the ctest test app.campaign in the step
    # above (the autopilot plays every level from a fresh data folder).

    step "TSan: the threaded parts"
    scripts/sanitize.sh thread

    step "fuzzing, ${FURROW_FUZZ_SECONDS:-45} s a target"
    scripts/fuzz.sh "${FURROW_FUZZ_SECONDS:-45}"

    # FURROW_CI_WEB=0 leaves it out (a machine without the Debian source archive).
    if [ "${FURROW_CI_WEB:-1}" != 0 ]; then
      step "browser build: emscripten, played in headless chromium from a loopback server"
      # Its CPU time (the libraries from Debian's sources, the game, the browser run) is printed.
      TIMEFORMAT='browser step: %R s wall, %U s user + %S s system CPU'
      time scripts/web.sh test
    fi
    step "done"
    ;;
  *) echo "scripts/test.sh: unknown mode '$mode' (none for everything, or quick)" >&2; exit 2 ;;
esac
