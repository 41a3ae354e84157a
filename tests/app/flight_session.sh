#!/usr/bin/env bash
# A flight under a real X server, driven by xdotool: the Two-Stage Orbiter stored as the design to
# launch, the game started in the flight scene, time warp up and down with "." and ",", a
# screenshot with F12, and Esc then Enter to leave for the main menu.
# Run inside xvfb-run; prints lines for the test to check.
# Usage: flight_session.sh PROGRAM USER_DIR DESIGN
set -u
program=$1 design=$3
export APSIS_USER_DIR=$2 SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
log=$APSIS_USER_DIR/session.log
. "$(dirname "$0")/../support/x_session.sh"

fly_design "$design"
wait_for "Started new world" && echo "launched"
xdotool windowfocus --sync "$wid"
xdotool key period
wait_for "Time warp 5x"
xdotool key period
wait_for "Time warp 25x" && echo "warp up"
xdotool key comma
xdotool key comma
wait_for "Time warp 1x" && echo "warp down"
xdotool key F12
sleep 0.5
shot=$(ls "$APSIS_USER_DIR"/Screenshots/apsis-*.png 2>/dev/null | head -1)
[ -n "$shot" ] && echo "screenshot $shot"
xdotool key Escape
sleep 0.3
xdotool key Return
wait_for "Loading scene MainMenu" && echo "left for the menu"
kill -TERM "$pid"
wait "$pid"
echo "exit $?"
