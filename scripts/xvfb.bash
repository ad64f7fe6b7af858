# A private X server for a run without a display, shared by scripts/test and scripts/run (they
# source this file). The server picks the first free display number itself (-displayfd), so two
# scripts started at once never race for one number, and none is searched in a fixed range.

# start_private_xvfb <log file>
# Starts Xvfb, exports DISPLAY and sets HALL_XVFB_PID. Returns non-zero, with the server's
# output, when it does not come up within ten seconds.
start_private_xvfb() {
  local log=$1 number_file number=""
  number_file=$(mktemp)
  # The lock descriptors of the scripts (6 to 8) stay with the scripts, not with the server.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" </dev/null >"$log" 2>&1 6>&- 7>&- 8>&- &
  HALL_XVFB_PID=$!
  for _ in $(seq 100); do
    # The number comes as one line once the server listens.
    if [ "$(wc -l <"$number_file")" -ge 1 ]; then
      number=$(head -n 1 "$number_file")
      break
    fi
    kill -0 "$HALL_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number_file"
  if [ -z "$number" ] || [ ! -e "/tmp/.X11-unix/X$number" ]; then
    echo "Xvfb did not start (its output, $log, follows)" >&2
    cat "$log" >&2
    stop_private_xvfb
    return 1
  fi
  export DISPLAY=":$number"
}

# start_private_compositor <log file>
# Starts a compositing manager (xcompmgr) on the private server and sets HALL_COMPOSITOR_PID.
# Without one, Xvfb shows a layered window with per-pixel alpha (the hall's first-run guide) as
# black over everything below it; with one, each window keeps its own contents, which the
# screenshots blend as the player's screen would (scripts/window_compose.py). Waits until it
# holds the screen's compositing selection; returns non-zero when it does not come up.
start_private_compositor() {
  local log=$1 script_dir
  script_dir=$(dirname "${BASH_SOURCE[0]}")
  xcompmgr </dev/null >"$log" 2>&1 6>&- 7>&- 8>&- &
  HALL_COMPOSITOR_PID=$!
  for _ in $(seq 50); do
    if python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import window_compose as w
d = w.Display(sys.argv[2]); sys.exit(0 if d.compositing() else 1)' "$script_dir" "$DISPLAY" 2>/dev/null; then
      return 0
    fi
    kill -0 "$HALL_COMPOSITOR_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "xcompmgr did not start (its output, $log, follows)" >&2
  cat "$log" >&2
  stop_private_compositor
  return 1
}

stop_private_compositor() {
  [ -n "${HALL_COMPOSITOR_PID:-}" ] || return 0
  kill "$HALL_COMPOSITOR_PID" 2>/dev/null
  wait "$HALL_COMPOSITOR_PID" 2>/dev/null
  HALL_COMPOSITOR_PID=""
  return 0
}

# stop_private_xvfb: ends the server start_private_xvfb started (and its compositing manager,
# if one was started) and waits until it is gone (it removes its socket as it goes; with
# -displayfd it writes no lock file). Nothing when there is none.
stop_private_xvfb() {
  stop_private_compositor
  [ -n "${HALL_XVFB_PID:-}" ] || return 0
  kill "$HALL_XVFB_PID" 2>/dev/null
  wait "$HALL_XVFB_PID" 2>/dev/null
  HALL_XVFB_PID=""
  return 0
}
