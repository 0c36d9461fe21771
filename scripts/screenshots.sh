#!/usr/bin/env bash
# Plays the game under Xvfb with the software renderer and writes the reference
# screenshots under docs/: the consent screen, the main menu, the level list, the loading
# screen, the start of a level and the tractor driving. The menus are clicked as a player would; when the
# clicks do not reach the level (scenes still being authored), the level shots come from
# a second run started in it directly, and the script says so.
#
#   scripts/screenshots.sh [FURROW_BINARY]     default: build/release/src/app/furrow
#   FURROW_ASSETS=DIR   another assets folder
#   SHOTS=DIR           where the pictures go (default docs/)
#
# Also prints the frame statistics of each run (median, 99th percentile, draw calls,
# peak memory) at 1280x720.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
furrow="${1:-$root/build/release/src/app/furrow}"
shots="${SHOTS:-$root/docs}"
assets="${FURROW_ASSETS:-$root/assets}"
if [ ! -x "$furrow" ]; then
  echo "screenshots: no program at $furrow (build it first, or pass its path)" >&2
  exit 2
fi
command -v xvfb-run >/dev/null || { echo "screenshots: xvfb-run is missing (apt-get install xvfb xauth)" >&2; exit 2; }
mkdir -p "$shots"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1

run() {   # run NAME SCRIPT [furrow options...]
  local name="$1" script="$2"
  shift 2
  xvfb-run -a -s "-screen 0 1280x720x24" "$furrow" --width 1280 --height 720 --no-vsync --stats \
    --assets "$assets" --data-dir "$work/data-$name" --script "$script" "$@" \
    >"$work/$name.out" 2>"$work/$name.err"
  local status=$?
  grep -h '"saved"\|"scene"\|"error"' "$work/$name.out" | sed "s/^/  $name: /"
  grep -h 'frames .* median' "$work/$name.err" | sed "s/^/  $name: /"
  [ $status -eq 0 ] || grep -h '^furrow:' "$work/$name.err" | sed "s/^/  $name failed: /"
  return $status
}

cat >"$work/startup.txt" <<EOF
# The consent screen: tick the box, accept; the splash leads to the main menu.
frames 30
screenshot $shots/consent.png
click /Canvas/ConsentUnticked/TickButton
frames 5
click /Canvas/ConsentTicked/OkButton
seconds 30
quit
EOF

cat >"$work/menus.txt" <<EOF
# The main menu, then the level list.
frames 30
screenshot $shots/menu.png
click "/Canvas/Main Panel/Play Button"
seconds 2
screenshot $shots/levels.png
# The list opens at the last level reached: step back to Level 1, then start it.
$(for i in 1 2 3 4 5 6 7 8 9 10; do printf 'click "/Canvas/Level Panel/Prev Button"\nframes 20\n'; done)
seconds 1
click "/Canvas/Level Panel/Start Button"
# The loading screen, then the level.
seconds 3
screenshot $shots/loading.png
seconds 20
frames 30
screenshot $shots/level.png
click /HUD/Panels/Start/OK
frames 10
tap Mount
axis Vertical 1
seconds 3
axis Horizontal 0.6
seconds 1.5
axis Horizontal 0
screenshot $shots/driving.png
seconds 3
screenshot $shots/field.png
quit
EOF

echo "screenshots: the startup screens"
run startup "$work/startup.txt"
grep -q '"scene":"MainMenu"' "$work/startup.out" || echo "screenshots: the startup screens did not lead to the main menu"
echo "screenshots: clicking through the menus"
run menus "$work/menus.txt" --scene MainMenu
if ! grep -q '"scene":"GamePlay"' "$work/menus.out"; then
  echo "screenshots: the clicks did not reach the level; its pictures come from a run started in it"
  sed -n '/^screenshot .*level.png/,$p' "$work/menus.txt" >"$work/level.txt"
  sed -i '1i frames 30' "$work/level.txt"
  run level "$work/level.txt" --scene GamePlay
fi
ls -l "$shots"/*.png 2>/dev/null | awk '{print "  " $NF " " $5 " bytes"}'
