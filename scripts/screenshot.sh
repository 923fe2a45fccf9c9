#!/usr/bin/env bash
# Starts the built program under a virtual X server and saves a picture of its
# window. Usage: scripts/screenshot.sh [output.png]   (default docs/screenshot.png)
# Needs: xvfb, xauth, x11-utils and imagemagick (Debian packages).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshot.png}")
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
info=$(xwininfo -id "$id")
x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
w=$(awk '/Width:/ {print $2}' <<<"$info")
h=$(awk '/Height:/ {print $2}' <<<"$info")
import -window root -crop "${w}x${h}+${x}+${y}" +repage "$2"
kill "$pid"
wait "$pid" 2>/dev/null || true
INNER
xvfb-run -a -s "-screen 0 1024x768x24" bash "$inner" "$app_dir" "$out" "$PWD/scripts/common.sh"
echo "saved $out"
