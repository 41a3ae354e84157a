#!/usr/bin/env bash
# The save/load panel of the build scene under a real X server, driven by xdotool with the mouse
# and keys: a shipped design loaded from the list by a double click, saved under the time (Ctrl+S)
# and under a typed name, loaded back by a click and the Load button; screenshots (F12) of the
# panel in portrait and, after turning the window, in landscape while a name is typed (a mouse click
# on the name field leaves the list in view: the on-screen keys are for fingers).
# Run inside xvfb-run; prints lines for the test to check.
# Usage: saving_session.sh PROGRAM USER_DIR
set -u
program=$1
export APSIS_USER_DIR=$2 SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
log=$APSIS_USER_DIR/session.log
. "$(dirname "$0")/../support/x_session.sh"

start_game --scene Build
sleep 1.5
xdotool windowfocus --sync "$wid"

# The panel is centred; (ux, uy) reference units from its centre, y up, at the canvas's scale.
at() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  awk -v w="$WIDTH" -v h="$HEIGHT" -v ux="$1" -v uy="$2" 'BEGIN {
    if (w < h) { s = w / 750; if (h / 1334 < s) s = h / 1334 } else { s = w / 1334; if (h / 750 < s) s = h / 750 }
    printf "%d %d", w / 2 + ux * s, h / 2 - uy * s }'
}
tap() { xdotool mousemove --window "$wid" $(at "$1" "$2") click 1; sleep 0.3; }
# Entry i of the list (six a page) when its page is shown.
entry() { echo 0 $((255 - 70 * ($1 % 6))); }
# The shipped designs lead the list, sorted by name; the player's follow, oldest first.
shipped=$(cd "$(dirname "$program")/data/Blueprints" && LC_ALL=C ls -1 -- *.bp | sed 's/\.bp$//')
count=$(echo "$shipped" | wc -l)
orbiter=$(( $(echo "$shipped" | grep -n -x "Two-Stage Orbiter" | cut -d: -f1) - 1 ))
shot() {
  local after
  xdotool key F12
  sleep 0.5
  after=$(ls -t "$APSIS_USER_DIR"/Screenshots/apsis-*.png 2>/dev/null | head -1)
  [ -n "$after" ] && echo "shot $1 $after"
}

xdotool key ctrl+o
sleep 0.4
shot portrait-list
# The list opens on its last page: back to the Two-Stage Orbiter's.
for _ in $(seq $(( (count - 1) / 6 - orbiter / 6 ))); do tap -210 -165; done
xdotool mousemove --window "$wid" $(at $(entry "$orbiter")) click --repeat 2 --delay 120 1
sleep 0.5
grep -q "Loaded Two-Stage Orbiter" "$log" && echo "shipped loaded"
xdotool key ctrl+s
sleep 0.4
grep -q "Saved the design as " "$log" && echo "time saved"
xdotool key ctrl+o
sleep 0.4
tap -95 -240
shot portrait-naming
xdotool type --delay 60 "My Orbiter"
sleep 0.3
xdotool key Return
sleep 0.5
[ -f "$APSIS_USER_DIR/Saving/Blueprints/My Orbiter.bp" ] && echo "name saved"
xdotool key ctrl+o
sleep 0.4
tap $(entry $((count + 1)))  # the newest, on the last page
tap -160 -320
grep -q "Loaded My Orbiter" "$log" && echo "named loaded"

xdotool windowsize "$wid" 1280 720
sleep 0.8
xdotool key ctrl+o
sleep 0.4
tap $(entry $((count + 1)))
shot landscape-list
tap -95 -240
shot landscape-naming
xdotool key Escape
sleep 0.3
xdotool key Escape
sleep 0.3
kill -TERM "$pid"
wait "$pid"
echo "exit $?"
