#!/usr/bin/env bash
# The Two-Stage Orbiter flown from the keyboard under a real X server: Shift held 2 s, Space, ←
# held 1 s, with an F12 screenshot on the pad before and one in the air after; then Esc, Enter.
# Run inside xvfb-run; prints lines for the test to check.
# Usage: flight_controls_session.sh PROGRAM USER_DIR DESIGN
set -u
program=$1 design=$3
export APSIS_USER_DIR=$2 SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
log=$APSIS_USER_DIR/session.log
. "$(dirname "$0")/../support/x_session.sh"
shots=$APSIS_USER_DIR/Screenshots

fly_design "$design"
sleep 1.5  # standing on the pad
xdotool windowfocus --sync "$wid"
xdotool key F12
sleep 0.5
before=$(ls "$shots"/apsis-*.png 2>/dev/null | head -1)
[ -n "$before" ] && echo "before $before"
xdotool keydown Shift_L
sleep 2
xdotool keyup Shift_L
xdotool key space
xdotool keydown Left
sleep 1
xdotool keyup Left
sleep 0.3
xdotool key F12
sleep 0.5
after=$(ls "$shots"/apsis-*.png 2>/dev/null | grep -v -F "$before" | head -1)
[ -n "$after" ] && echo "after $after"
grep -o "Throttle at [0-9]*% ([a-z]*)" "$log" | tail -1
grep -o "Space used [0-9]* part(s)" "$log" | tail -1
grep -o "Rocket turned to [-0-9.]* degrees, [-0-9.]* m above the ground" "$log" | tail -1
xdotool key Escape
sleep 0.3
xdotool key Return
sleep 1
kill -TERM "$pid"
wait "$pid"
echo "exit $?"
