#!/usr/bin/env bash
# Plays the game under Xvfb with the software renderer and writes the reference
# screenshots under docs/: the consent screen, the main menu, the level list, the loading
# screen, the vehicle showroom, the mode and story screens, a level's start panel, the
# tractor driving to its field with a machine hitched, and the tractor working the field.
# Every screen is clicked as a player would; the run fails when the clicks do not reach
# the level. Every frame advances the game by a fixed 1/60 s (--frame-time), so a script's
# "seconds" are game seconds and the drive ends in the same place on a loaded machine.
#
#   scripts/screenshots.sh [FURROW_BINARY]     default: build/release/src/app/furrow
#   scripts/screenshots.sh figures [FURROW_BINARY] [LEVEL...]
#                       no pictures: 900 uncapped frames each of the main menu and of the
#                       given levels (0-based; default 28, the most tiles, and 24), in a
#                       hidden window, driving, pinned to four cores: 1280x720 on the
#                       medium preset, and the first level also 1920x1080 on low; one
#                       line of figures per run
#   FURROW_ASSETS=DIR   another assets folder
#   SHOTS=DIR           where the pictures go (default docs/)
#
# Also prints the frame statistics of each run (median and 99th-percentile work time per
# frame, draw calls, peak memory) at 1280x720; scripts/screenshots.sh figures measures
# the main menu and the heaviest level uncapped in a hidden window.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mode=shots
if [ "${1:-}" = figures ]; then mode=figures; shift; fi
furrow="${1:-$root/build/release/src/app/furrow}"
[ $# -gt 0 ] && shift
shots="${SHOTS:-$root/docs}"
assets="${FURROW_ASSETS:-$root/assets}"
if [ ! -x "$furrow" ]; then
  echo "screenshots: no program at $furrow (build it first, or pass its path)" >&2
  exit 2
fi
command -v xvfb-run >/dev/null || { echo "screenshots: xvfb-run is missing (apt-get install xvfb xauth)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1

if [ $mode = figures ]; then
  # Pinned to four cores (FIGURES_CPUS), as the figures are quoted; llvmpipe sizes its
  # thread pool from the cores it may use.
  cpus="${FIGURES_CPUS:-0-3}"
  pin=()
  command -v taskset >/dev/null && pin=(taskset -c "$cpus")
  echo "figures: load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc --all) cores; pinned to cores $cpus"
  measure() {   # measure NAME SCRIPT WIDTH HEIGHT PRESET
    rm -rf "$work/data"
    "${pin[@]}" xvfb-run -a -s "-screen 0 1920x1080x24" "$furrow" --hidden --width "$3" --height "$4" --no-vsync --stats \
      --graphics "$5" --assets "$assets" --data-dir "$work/data" --script "$2" --scene MainMenu >"$work/out" 2>"$work/err"
    local status=$?
    grep -h '"error"' "$work/out" | sed "s/^/  $1: /"
    grep -h '^furrow: frames' "$work/err" | sed "s/^furrow: /  $1 $3x$4: /"
    [ $status -eq 0 ] || { grep -h '^furrow:' "$work/err" | sed "s/^/  $1 failed: /"; return 1; }
  }
  printf 'frames 900\nquit\n' >"$work/menu.txt"
  measure MainMenu "$work/menu.txt" 1280 720 medium || exit 1
  first=1
  for level in "${@:-28 24}"; do
    for n in $level; do
      # The level list's choice, then the level itself: a few menu frames, the rest in it.
      cat >"$work/level.txt" <<EOF
frames 2
pref set int unlockedlevel 30
pref set int CurrentLevel $n
call /Menu UI_Handler.Onlevel_click $n
load GamePlay
frames 30
click /HUD/Panels/Start/OK
axis Vertical 1
frames 300
axis Horizontal 0.3
frames 300
axis Horizontal -0.3
frames 270
quit
EOF
      measure "GamePlay level $n" "$work/level.txt" 1280 720 medium || exit 1
      # The first level named (the heaviest) also at full HD on the low preset.
      if [ $first = 1 ]; then measure "GamePlay level $n" "$work/level.txt" 1920 1080 low || exit 1; fi
      first=0
    done
  done
  exit 0
fi

mkdir -p "$shots"

run() {   # run NAME SCRIPT [furrow options...]
  local name="$1" script="$2"
  shift 2
  xvfb-run -a -s "-screen 0 1280x720x24" "$furrow" --width 1280 --height 720 --max-fps 60 --frame-time 0.0166667 --stats \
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

# A saved game that has reached the later levels, so the list can offer the first one
# with a crop field; then every menu screen is clicked as a player would, into the level.
cat >"$work/menus.txt" <<EOF
pref set int unlockedlevel 30
frames 30
screenshot $shots/menu.png
click "/Canvas/Main Panel/Play Button"
seconds 2
# The list opens at the last level reached: step back to Level 1, then on to Level 8.
$(for i in $(seq 30); do printf 'click "/Canvas/Level Panel/Prev Button"\nframes 5\n'; done)
$(for i in $(seq 7); do printf 'click "/Canvas/Level Panel/Next Button"\nframes 20\n'; done)
seconds 1
screenshot $shots/levels.png
click "/Canvas/Level Panel/Start Button"
# The loading screen, then the vehicle showroom, the mode and the story screens.
seconds 1.5
screenshot $shots/loading.png
seconds 8
screenshot $shots/showroom.png
click "/Canvas/Shop/Play Button"
seconds 2
screenshot $shots/mode.png
click "/Canvas/Mode Panel/Career Button"
seconds 2
screenshot $shots/story.png
click "/Canvas/Chapter Panel/Story Button"
seconds 6
# The level's start panel; OK starts the clock.
screenshot $shots/level.png
click /HUD/Panels/Start/OK
frames 10
# Drive to the plainer in the machine yard, hitch it (Mount), switch it on.
axis Horizontal 0.12
axis Vertical 1
seconds 1.2
axis Horizontal 0
seconds 0.9
axis Vertical -1
seconds 0.8
axis Vertical 0
frames 5
tap Mount
seconds 1
click /HUD/Game/Controls/MachineButton
# North to the field, bearing a little left.
axis Vertical 1
axis Horizontal -0.2
seconds 1.45
axis Horizontal 0
seconds 2
screenshot $shots/driving.png
# Onto the field, easing off to let the plainer work it.
seconds 1.8
axis Vertical 0
seconds 1
screenshot $shots/field.png
get /Levels/Level07/Field Field_Manager.CurrentProgress
quit
EOF

echo "screenshots: the startup screens"
run startup "$work/startup.txt"
grep -q '"scene":"MainMenu"' "$work/startup.out" || echo "screenshots: the startup screens did not lead to the main menu"
echo "screenshots: clicking through the menus"
run menus "$work/menus.txt" --scene MainMenu
status=0
if ! grep -q '"scene":"GamePlay"' "$work/menus.out"; then
  echo "screenshots: the clicks did not reach the level" >&2
  status=1
fi
ls -l "$shots"/*.png 2>/dev/null | awk '{print "  " $NF " " $5 " bytes"}'
exit $status
