#!/usr/bin/env bash
# A player's first session under a real X server, driven by xdotool: the first window on a
# 1280x800 screen, the day's check-in panel closed with Esc, switching to English with the
# keyboard, a mouse click on "new rocket" that opens the tutorial, Enter through its pages to the
# build scene, F11, and the window's place kept for the next start.
# Run inside xvfb-run; prints "key value..." lines for the test to check.
# Usage: desktop_session.sh PROGRAM USER_DIR
set -u
program=$1
export APSIS_USER_DIR=$2 SDL_AUDIODRIVER=dummy LANG=zh_CN.UTF-8
unset SDL_VIDEODRIVER LC_ALL LC_MESSAGES  # a real X window, in a Chinese locale
log=$APSIS_USER_DIR/session.log
. "$(dirname "$0")/../support/x_session.sh"

start() {
  start_game
  eval "$(xdotool getwindowgeometry --shell "$wid")"
}
stop() {
  kill -TERM "$pid"
  wait "$pid"
  echo "exit $?"
}

start
echo "first $X $Y $WIDTH $HEIGHT"
sleep 1.5  # the menu shows half a second after it starts
xdotool windowfocus --sync "$wid"
grep -q "Panel CheckInPanel opened" "$log" && echo "check-in offered"
xdotool key Escape  # closes the check-in panel; the menu's keys are the player's again
sleep 0.3
# From "new rocket" down past "quit" and the left column of toggles to the language toggle.
for _ in 1 2 3 4 5 6; do xdotool key Down; sleep 0.1; done
xdotool key Return
sleep 0.3
grep -q "Language: en" "$log" && echo "language en"
# The new-rocket button sits just above the middle of the portrait layout (750 x 1334 units).
bx=$((WIDTH / 2))
by=$(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN { s = w / 750; if (h / 1334 < s) s = h / 1334; printf "%d", h / 2 - 5 * s }')
xdotool mousemove --window "$wid" "$bx" "$by" click 1
wait_for "Panel BuildTutorialPanel opened" && echo "tutorial opened"
xdotool key F12  # a picture of the tutorial's first page in the real window
sleep 0.5
ls "$APSIS_USER_DIR"/Screenshots/*.png >/dev/null 2>&1 && echo "tutorial pictured"
for _ in 1 2 3 4 5; do xdotool key Return; sleep 0.2; done  # four pages on, then start
wait_for "Loading scene Build" && echo "build reached"
xdotool key F11
wait_for "Fullscreen on"
xdotool key F11
wait_for "Fullscreen off" && grep -q "Fullscreen on" "$log" && echo "fullscreen toggled"
xdotool windowsize "$wid" 450 800
xdotool windowmove "$wid" 100 0
sleep 0.5
stop

start
echo "second $X $Y $WIDTH $HEIGHT"
stop
