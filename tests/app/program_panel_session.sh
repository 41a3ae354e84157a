#!/usr/bin/env bash
# The flight program panel under a real X server, driven by xdotool: the Sounding Rocket on the
# pad, a click on Programs and one on the hop program's row, a few seconds of its flight with an
# F12 screenshot, then Programs and Stop. The places follow the layout (tools/make_flight_ui.py:
# rows in two columns of six, 210 apart, 70 apart from the list's top) scaled to the window.
# Run inside xvfb-run; prints lines for the test to check.
# Usage: program_panel_session.sh PROGRAM USER_DIR DESIGN DATA_DIR
set -u
program=$1 design=$3 data=$4
export APSIS_USER_DIR=$2 SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
log=$APSIS_USER_DIR/session.log
. "$(dirname "$0")/../support/x_session.sh"

fly_design "$design"
sleep 1.5  # standing on the pad
xdotool windowfocus --sync "$wid"
eval "$(xdotool getwindowgeometry --shell "$wid")"  # WIDTH, HEIGHT
# A point of the 750-unit-wide portrait canvas, in the window's pixels.
click() {
  xdotool mousemove --window "$wid" "$(awk -v u="$1" -v w="$WIDTH" 'BEGIN { printf "%d", u * w / 750 }')" \
    "$(awk -v u="$2" -v w="$WIDTH" 'BEGIN { printf "%d", u * w / 750 }')" click 1
  sleep 0.4
}
canvas_height=$(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN { printf "%d", h * 750 / w }')
panel_top=$((canvas_height / 2 - 346))
index=$(ls "$data/Programs" | grep '\.lua$' | LC_ALL=C sort | grep -n '^hop\.lua$' | cut -d: -f1)
index=$((index - 1))
row_x=$((375 + (index / 6) * 210 - 105))
row_y=$((panel_top + 140 + 12 + 70 * (index % 6) + 31))

click 124 139  # Programs
grep -q "Program list of" "$log" && echo "listed"
click "$row_x" "$row_y"
grep -q "Program: Program started: hop.lua" "$log" && echo "started"
sleep 3
xdotool key F12
sleep 0.5
shot=$(ls "$APSIS_USER_DIR"/Screenshots/apsis-*.png 2>/dev/null | head -1)
[ -n "$shot" ] && echo "screenshot $shot"
grep -o "Space used [0-9]* part(s)" "$log" | tail -1
click 124 139  # Programs again: the stop button shows
click 267 $((panel_top + 692 - 62))
grep -q "Program: Program stopped: hop.lua" "$log" && echo "stopped"
kill -TERM "$pid"
wait "$pid"
echo "exit $?"
