#!/usr/bin/env bash
# Builds with sanitizers and runs the tests under them; any report fails the run.
#   scripts/sanitize.sh address   clang, ASan+UBSan (and the fuzzers' coverage): every
#                                 test, the campaign, the kill test and every fuzz seed
#                                 (build/ci-asan)
#   scripts/sanitize.sh thread    clang, TSan: the tests of the threaded parts: the ad and
#                                 analytics stand-ins and the executor (sdk, game_ads), web
#                                 requests (net), scene loads on a worker (scene, ui) and
#                                 opening links (system) (build/ci-tsan)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
mode=${1:?usage: scripts/sanitize.sh address|thread}
export CC=clang CXX=clang++
# -O0 with line tables: the quickest build that still gives stacks with file and line.
common=(-G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -gline-tables-only"
        "-DCMAKE_C_FLAGS_DEBUG=-O0 -gline-tables-only" -DFURROW_BENCH=OFF
        -DFURROW_PCH=ON   # a fifth less CPU at -O0, where parsing the headers is most of the work
        -DFURROW_UNITY=ON)  # sources in batches: the templates compiled once a batch, half the CPU
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
case $mode in
  address)
    dir=build/ci-asan
    cmake -S . -B "$dir" "${common[@]}" -DFURROW_SANITIZE=address,undefined -DFURROW_FUZZ=ON >/dev/null
    cmake --build "$dir" -j "$(nproc)"
    export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1
    export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
    # The campaign's replay and careful run, the idle and guided levels and the open farm's
    # rest of the year repeat code the campaign and the farm's first stages already run,
    # for minutes under ASan; scripts/test.sh runs them on the release program
    # (FURROW_ASAN_ALL=1 runs them here too).
    skip='^(window\.|app\.campaign_replay$|app\.campaign_careful$|app\.level_idle_|app\.level_guide_|app\.free_rest_of_year$)'
    [ -n "${FURROW_ASAN_ALL:-}" ] && skip='^window\.'
    with_display ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 900 -E "$skip"
    # The window tests load the system's OpenGL drivers, which leave allocations behind
    # after they are unloaded (no module left to name in a suppression): every check
    # but the leak check.
    ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 with_display ctest --test-dir "$dir" --output-on-failure \
      -j "$(nproc)" --timeout 600 -R '^window\.'
    ;;
  thread)
    dir=build/ci-tsan
    cmake -S . -B "$dir" "${common[@]}" -DFURROW_SANITIZE=thread >/dev/null
    targets=(test_sdk test_net test_game_ads test_scene test_ui test_system)
    cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
    export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
    ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600 -R '^(sdk|net|game_ads|scene|ui|system)\.'
    ;;
  *) echo "scripts/sanitize.sh: unknown mode '$mode' (address or thread)" >&2; exit 2 ;;
esac
