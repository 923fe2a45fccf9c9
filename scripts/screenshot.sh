#!/usr/bin/env bash
# Starts the built program under a virtual X server and saves a picture of its
# window. Usage: scripts/screenshot.sh [output.png] [ranking]   (default docs/screenshot.png);
# with "ranking", the picture is of both windows, the main one with its home
# "Portland-Vancouver-Hillsboro (OR-WA), Oregon" picked from the keyboard and
# the ranking that Ctrl+R opens beside it (docs/ranking.png), under openbox as
# on a desktop, on a screen wide enough for both.
# SCALE=1.5 or SCALE=2 in the environment draws at that scale, on a screen as much larger.
# Needs: xvfb, xauth, x11-utils and imagemagick, and xdotool and openbox for the ranking (Debian packages).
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
# A window's place and size on the screen, its frame included: "x y w h".
frame() {
  local info x y w h extents
  info=$(xwininfo -id "$1")
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  w=$(awk '/Width:/ {print $2}' <<<"$info")
  h=$(awk '/Height:/ {print $2}' <<<"$info")
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '[0-9, ]*$' | tr -d ' ') || true
  if [ -n "$extents" ]; then
    IFS=, read -r left right top bottom <<<"$extents"
    echo $((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))
  else
    echo "$x" "$y" "$w" "$h"
  fi
}
if [ "$4" = ranking ]; then
  openbox --sm-disable & wm=$!
  sleep 1
fi
./brevanta & pid=$!
id=$(wait_for_window "$pid")
sleep 1.5  # let the first load and the first paint land
read -r x y w h < <(frame "$id")
if [ "$4" = ranking ]; then
  xdotool windowactivate --sync "$id"
  # The home state picker, Oregon, then back to the home city list, Portland.
  xdotool key Tab
  xdotool type --delay 60 Oregon
  sleep 0.5
  xdotool key shift+Tab
  xdotool type --delay 60 Portland
  sleep 0.5
  xdotool key ctrl+r
  ranking=
  for _ in $(seq 50); do
    ranking=$(xdotool search --onlyvisible --name '^Every area ranked' | head -n1) && [ -n "$ranking" ] && break
    sleep 0.1
  done
  sleep 1
  # Both windows, as one picture on a plain ground.
  read -r rx ry rw rh < <(frame "$ranking")
  left=$(( x < rx ? x : rx )); top=$(( y < ry ? y : ry ))
  right=$(( x + w > rx + rw ? x + w : rx + rw )); bottom=$(( y + h > ry + rh ? y + h : ry + rh ))
  import -window root "$2"
  convert -size "$((right - left))x$((bottom - top))" xc:'#d9d4df' \
    \( "$2" -crop "${w}x${h}+${x}+${y}" +repage \) -geometry "+$((x - left))+$((y - top))" -composite \
    \( "$2" -crop "${rw}x${rh}+${rx}+${ry}" +repage \) -geometry "+$((rx - left))+$((ry - top))" -composite "$2"
else
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$2"
fi
kill "$pid"
wait "$pid" 2>/dev/null || true
[ -z "${wm:-}" ] || kill "$wm" 2>/dev/null || true
INNER
size=(1024 768)
[ "$which" = ranking ] && size=(1920 1080)  # a common desktop's: the two windows side by side
scale=${SCALE:-1}
screen=$(awk -v s="$scale" -v w="${size[0]}" -v h="${size[1]}" 'BEGIN { printf "%dx%dx24", w * s, h * s }')
QT_SCALE_FACTOR=$scale xvfb-run -a -s "-screen 0 $screen" bash "$inner" "$app_dir" "$out" "$PWD/scripts/common.sh" "$which"
echo "saved $out"
