# Sourced by the scripts, never run. Sets $sudo ("" for root, else "sudo") and
# defines wait_for_window.

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# wait_for_window PID: waits up to 10 s for the mapped X window titled
# "Brevanta" and prints its id; fails if the process PID ends first or no such
# window appears. The toolkit also names an unmapped 1x1 helper window after
# the application, and names a window before it has set all its properties
# (WM_CLASS among them): only a mapped one is the program's window, complete.
wait_for_window() {
  local pid=$1 id
  for _ in $(seq 100); do
    for id in $(xwininfo -root -tree 2>/dev/null | awk '$2 == "\"Brevanta\":" {print $1}'); do
      if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
        echo "$id"
        return 0
      fi
    done
    kill -0 "$pid" 2>/dev/null || { echo "the program ended before showing its window" >&2; return 1; }
    sleep 0.1
  done
  echo "no window titled Brevanta" >&2
  return 1
}
