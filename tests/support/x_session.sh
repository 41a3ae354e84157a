# Sourced by the session scripts (tests/*/*_session.sh), which run under the X server xvfb-run
# gave them, with $program the game and $log its log file.

# Starts the game with these arguments; pid and wid are its process and window. Prints "no window"
# and ends the script when no window shows within 20 s.
start_game() {
  "$program" "$@" 2>>"$log" &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --name '^Apsis$' | head -1)
  if [ -z "$wid" ]; then
    echo "no window"
    kill -TERM "$pid"
    exit 1
  fi
}

# Stores the design file as the one to launch and starts the game in the flight scene.
fly_design() {
  "$program" record set ToLaunch "$(cat "$1")" || { echo "no record"; exit 1; }
  start_game --scene Game
}

# Waits until the log has a line matching the pattern, at most $2 seconds (default 15): a slow
# build (the sanitizer's) on a busy machine takes many times the usual frame time.
wait_for() {
  local tries=$(( ${2:-15} * 10 ))
  until grep -q -- "$1" "$log"; do
    tries=$((tries - 1))
    [ "$tries" -le 0 ] && return 1
    sleep 0.1
  done
}
