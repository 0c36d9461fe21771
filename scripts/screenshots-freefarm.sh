#!/usr/bin/env bash
# Plays the open farm under Xvfb with the software renderer and writes its screenshots
# under docs/ (freefarm-*.png): the mode screen with its Free Farming button, the farm
# as it first opens with the task board, a wheat harvest under way on a farm already
# part-worked (stages set through the settings keys, as a saved farm holds them), and the
# pause panel. Capped at 60 frames a second; the drives are counted in frames, since a
# window's clock follows the real length of each frame.
#
#   scripts/screenshots-freefarm.sh [FURROW_BINARY]   default: build/release/src/app/furrow
#   SHOTS=DIR   where the pictures go (default docs/)
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
furrow="${1:-$root/build/release/src/app/furrow}"
shots="${SHOTS:-$root/docs}"
[ -x "$furrow" ] || { echo "screenshots-freefarm: no program at $furrow" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "screenshots-freefarm: xvfb-run is missing (apt-get install xvfb xauth)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1
mkdir -p "$shots"

run() {   # run NAME SCENE SCRIPT
  xvfb-run -a -s "-screen 0 1280x720x24" "$furrow" --width 1280 --height 720 --max-fps 60 --stats \
    --assets "$root/assets" --data-dir "$work/data-$1" --scene "$2" --script "$3" >"$work/$1.out" 2>"$work/$1.err"
  local status=$?
  grep -h '"saved"\|"error"' "$work/$1.out" | sed "s/^/  $1: /"
  grep -h 'frames .* median' "$work/$1.err" | sed "s/^/  $1: /"
  return $status
}

cat >"$work/open.txt" <<EOF
seconds 2
screenshot $shots/freefarm-mode.png
click "/Canvas/Mode Panel/Free Farming"
seconds 4
screenshot $shots/freefarm-board.png
quit
EOF

half=$(printf '1%.0s' $(seq 40))$(printf '0%.0s' $(seq 40))
cat >"$work/harvest.txt" <<EOF
pref set int farm.field1.stage 5
pref set int farm.field2.stage 2
pref set string farm.field2.tiles $half
pref set int farm.field3.stage 1
pref set int money 500
load FreeFarm
seconds 2
# The wheat harvester is the third vehicle; its header on, into Field 1.
tap Vehicle
frames 5
tap Vehicle
frames 5
tap Machine
frames 10
axis Vertical 1
frames 75
axis Vertical 0.4
frames 25
screenshot $shots/freefarm-harvest.png
tap Pause
frames 5
screenshot $shots/freefarm-pause.png
quit
EOF

status=0
run open Mood_Selection "$work/open.txt" || status=1
run harvest MainMenu "$work/harvest.txt" || status=1
exit $status
