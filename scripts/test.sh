#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
jobs=$(nproc)
ctest --test-dir build/release --output-on-failure -j "$jobs" --timeout 300
