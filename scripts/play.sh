#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game: in a window when a display
# exists, otherwise a short headless run that prints what happens.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release -DFURROW_TESTS=OFF -DFURROW_BENCH=OFF >/dev/null
cmake --build --preset release --target furrow
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/src/app/furrow "$@"
else
  echo "no display found: running headless for 30 seconds of game time"
  exec build/release/src/app/furrow --headless --seconds 30 "$@"
fi
