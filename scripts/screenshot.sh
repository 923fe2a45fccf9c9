#!/usr/bin/env bash
# Starts the built program under a virtual X server and saves a picture of its
# window. Usage: scripts/screenshot.sh [output.png] [ranking]   (default docs/screenshot.png);
# with "ranking", the picture is of the ranking window that Ctrl+R opens (docs/ranking.png).
# SCALE=1.5 or SCALE=2 in the environment draws at that scale, on a screen as much larger.
# Needs: xvfb, xauth, x11-utils and imagemagick, and xdotool for the ranking (Debian packages).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshot.png}")
which=${2:-main}
app_dir=build/default/app
[ -x "$app_dir/brevanta" ] || { echo "build first: scripts/build.sh" >&2; exit 1; }

inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat > "$inner" <<'INNER'
set -euo pipefail
source "$3"
cd "$1"
./brevanta & pid=$!
id=$(wait_for_window "$pid")
sleep 1.5  # let the first load and the first paint land
if [ "$4" = ranking ]; then
  xdotool windowfocus --sync "$id" key ctrl+r
  for _ in $(seq 50); do
    id=$(xdotool search --onlyvisible --name '^Every area ranked' | head -n1) && [ -n "$id" ] && break
    sleep 0.1
  done
  sleep 1
fi
info=$(xwininfo -id "$id")
x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
w=$(awk '/Width:/ {print $2}' <<<"$info")
h=$(awk '/Height:/ {print $2}' <<<"$info")
import -window root -crop "${w}x${h}+${x}+${y}" +repage "$2"
kill "$pid"
wait "$pid" 2>/dev/null || true
INNER
size=(1024 768)
[ "$which" = ranking ] && size=(1280 800)  # a common desktop's width: the table whole
scale=${SCALE:-1}
screen=$(awk -v s="$scale" -v w="${size[0]}" -v h="${size[1]}" 'BEGIN { printf "%dx%dx24", w * s, h * s }')
QT_SCALE_FACTOR=$scale xvfb-run -a -s "-screen 0 $screen" bash "$inner" "$app_dir" "$out" "$PWD/scripts/common.sh" "$which"
echo "saved $out"
