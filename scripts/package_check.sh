#!/usr/bin/env bash
# Installs the Debian package on this machine with apt-get, starts the installed
# program as its desktop entry does (working directory Path=, command Exec=)
# under Xvfb, waits for the window "Brevanta" and closes it as a user would; the
# program must exit with 0. Then purges the package and checks that every file
# it installed is gone. Usage: scripts/package_check.sh [brevanta_*.deb]
# (without one it builds it with scripts/package.sh). Needs root or sudo, and
# the Debian packages xvfb, xauth, x11-utils and python3-xlib.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

if [ $# -gt 0 ]; then
  deb=$(realpath "$1")
else
  scripts/package.sh
  deb=$(realpath build/package/brevanta_*.deb)
fi
if dpkg-query -W -f='${Status}' brevanta 2>/dev/null | grep -q installed; then
  echo "brevanta is installed already; remove it first" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== installing $deb"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb"
dpkg-query -L brevanta >"$work/installed"

entry=$(grep '/share/applications/.*\.desktop$' "$work/installed")
key() { sed -n "s/^$1=//p" "$entry" | head -n 1; }
exec_line=$(key Exec | sed 's/ *%[fFuUdDnNickvm]//g')
path=$(key Path)
wm_class=$(key StartupWMClass)
echo "== starting '$exec_line' in $path"

cat >"$work/session" <<'SESSION'
set -euo pipefail
source "$5"
cd "$1"
$2 & pid=$!
id=$(wait_for_window "$pid") || { kill "$pid" 2>/dev/null; exit 1; }
class=$(xprop -id "$id" WM_CLASS)
echo "window $id, $class"
if [ -n "$3" ] && ! grep -q "\"$3\"" <<<"$class"; then
  echo "the window's WM_CLASS does not hold StartupWMClass=$3" >&2
  kill "$pid"; exit 1
fi
/usr/bin/python3 "$4" "$id"
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program did not end after its window was closed" >&2
  kill -9 "$pid"; exit 1
fi
status=0
wait "$pid" || status=$?
echo "the program ended with $status"
exit "$status"
SESSION
session_status=0
xvfb-run -a -s "-screen 0 1024x768x24" \
  bash "$work/session" "$path" "$exec_line" "$wm_class" "$PWD/scripts/close_window.py" "$PWD/scripts/common.sh" || session_status=$?

echo "== purging"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq brevanta
left=0
while IFS= read -r item; do
  [ "$item" = /. ] && continue
  if [ -d "$item" ] && [ ! -L "$item" ]; then
    # A folder may stay only while another package owns it or something else lives in it.
    if [ -z "$(ls -A "$item")" ] && ! dpkg-query -S "$item" >/dev/null 2>&1; then
      echo "left behind: empty folder $item" >&2; left=1
    fi
  elif [ -e "$item" ] || [ -L "$item" ]; then
    echo "left behind: $item" >&2; left=1
  fi
done <"$work/installed"
if dpkg-query -W -f='${Status}' brevanta 2>/dev/null | grep -q -v 'not-installed'; then
  echo "dpkg still knows brevanta: $(dpkg-query -W -f='${Status}' brevanta)" >&2; left=1
fi

[ "$session_status" -eq 0 ] || { echo "FAILED: the installed program did not start and close cleanly" >&2; exit 1; }
[ "$left" -eq 0 ] || { echo "FAILED: the package left files behind" >&2; exit 1; }
echo "package check passed: installed, started from its desktop entry, closed with 0, purged without a trace"
