#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Without a display, the tests run under a virtual X server so the window tests can draw.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
jobs=$(nproc)
run=(ctest --test-dir build/release --output-on-failure -j "$jobs" --timeout 300)
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  export LIBGL_ALWAYS_SOFTWARE=1
  xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}"
else
  "${run[@]}"
fi
