# Sourced by the scripts, never run. Sets $sudo ("" for root, else "sudo") and
# defines wait_for_window.

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# wait_for_window PID: waits up to 10 s for an X window titled "Brevanta" and
# prints its id; fails if the process PID ends first or no window appears.
wait_for_window() {
  local pid=$1 id=""
  for _ in $(seq 100); do
    id=$(xwininfo -name Brevanta 2>/dev/null | awk '/Window id:/ {print $4}') || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$pid" 2>/dev/null || { echo "the program ended before showing its window" >&2; return 1; }
    sleep 0.1
  done
  echo "no window titled Brevanta" >&2
  return 1
}
