#!/usr/bin/env bash
# The map in the desktop game under a real X server, driven by xdotool: the Two-Stage Orbiter on
# the pad, M opens the map, F12 takes a picture, a click on the middle selects the start body
# (its menu shows), a second picture, Esc clears the selection, M closes the map, and Esc then
# Enter leave for the main menu (so Esc on the map asked nothing).
# Run inside xvfb-run; prints lines for the test to check.
# Usage: map_session.sh PROGRAM USER_DIR DESIGN
set -u
program=$1 design=$3
export APSIS_USER_DIR=$2 SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
log=$APSIS_USER_DIR/session.log
. "$(dirname "$0")/../support/x_session.sh"

fly_design "$design"
sleep 1.5
xdotool windowfocus --sync "$wid"
grep -q "Started new world" "$log" && echo "launched"
xdotool key m
sleep 0.5
xdotool key F12
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove --window "$wid" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
sleep 0.6
xdotool key F12
sleep 0.5
for shot in $(ls "$APSIS_USER_DIR"/Screenshots/apsis-*.png 2>/dev/null | sort); do echo "screenshot $shot"; done
xdotool key Escape
sleep 0.3
xdotool key m
sleep 0.3
xdotool key Escape
sleep 0.3
xdotool key Return
sleep 1
grep -q "Loading scene MainMenu" "$log" && echo "left for the menu"
kill -TERM "$pid"
wait "$pid"
echo "exit $?"
