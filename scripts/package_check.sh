#!/usr/bin/env bash
# Checks the Debian package: lintian reports no error or warning; both programs
# (brevanta and the window's) are hardened (PIE, full RELRO, stack protector)
# and brevanta links no Qt library; unpacked under another root
# and started from a folder without "Prices", with that root's share in
# XDG_DATA_DIRS, it reads the unpacked "Prices" (no error box) and Ctrl+Q ends
# it with 0. Then installs it with apt-get: --help, --version, a wrong option,
# Qt's option in a terminal answer, --list, a ranking of every place and one
# comparison answer without a display, and the window refusing a leftover
# argument on the offscreen platform; started as its desktop entry does (working
# directory Path=, command Exec=) under Xvfb, the window "Brevanta" closes as a
# user would close it and the program exits with 0. Then purges the package and
# checks that every file it installed is gone.
# Usage: scripts/package_check.sh [brevanta_*.deb] (without one it builds it
# with scripts/package.sh). Needs root or sudo, and the Debian packages lintian,
# xvfb, xauth, x11-utils and python3-xlib.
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
fail() { echo "FAILED: $*" >&2; exit 1; }

echo "== lintian"
lintian --fail-on error,warning "$deb" || fail "lintian reports an error or a warning"

echo "== hardening"
root="$work/root"
dpkg-deb -x "$deb" "$root"
window=$(find "$root/usr" -path '*/brevanta/brevanta-window' -type f)
[ -n "$window" ] || fail "the package holds no brevanta/brevanta-window"
for program in "$root/usr/bin/brevanta" "$window"; do
  elf=$(readelf -hdlW --dyn-syms "$program")
  grep -q 'Type:.*DYN' <<<"$elf" || fail "$program is not position-independent"
  grep -q 'FLAGS_1.*PIE' <<<"$elf" || fail "$program is not marked PIE"
  grep -q 'BIND_NOW' <<<"$elf" || fail "$program is not linked with -z now"
  grep -q 'GNU_RELRO' <<<"$elf" || fail "$program has no RELRO segment"
  grep -q '__stack_chk_fail' <<<"$elf" || fail "$program has no stack protector"
done
needed=$(readelf -dW "$root/usr/bin/brevanta")
! grep -q 'NEEDED.*libQt' <<<"$needed" || fail "brevanta links a Qt library"
echo "PIE, BIND_NOW, RELRO, stack protector, both programs; no Qt in brevanta"

echo "== unpacked under $root, started from a folder without \"Prices\""
cat >"$work/relocated" <<'SESSION'
set -euo pipefail
root=$1 work=$2 press_quit_key=$4
source "$3"
mkdir -p "$work/home" "$work/folder"
cd "$work/folder"
mapped() {
  xwininfo -root -tree | awk '$2 == "\"Brevanta\":" {print $1}' | while read -r id; do
    if xwininfo -id "$id" | grep -q IsViewable; then echo "$id"; fi
  done | wc -l
}
start() { XDG_DATA_HOME="$work/home" XDG_DATA_DIRS="$1" "$root/usr/bin/brevanta" & pid=$!; }
# Where the data folders hold no "Prices", the error box is a second mapped window "Brevanta".
start "$work/nowhere"
wait_for_window "$pid" >/dev/null
for _ in $(seq 50); do [ "$(mapped)" -ge 2 ] && break; sleep 0.1; done
boxes=$(mapped)
kill "$pid"; wait "$pid" 2>/dev/null || true
[ "$boxes" -ge 2 ] || { echo "no error box without \"Prices\": the check below would prove nothing" >&2; exit 1; }
for _ in $(seq 50); do [ "$(mapped)" -eq 0 ] && break; sleep 0.1; done
start "$root/usr/share"
id=$(wait_for_window "$pid") || exit 1
sleep 2
windows=$(mapped)
/usr/bin/python3 "$press_quit_key" "$id"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; echo "Ctrl+Q did not end the program" >&2; exit 1; fi
status=0
wait "$pid" || status=$?
[ "$windows" -eq 1 ] || { echo "an error box: the unpacked \"Prices\" was not read" >&2; exit 1; }
echo "read the unpacked \"Prices\"; Ctrl+Q ended the program with $status"
exit "$status"
SESSION
xvfb-run -a -s "-screen 0 1024x768x24" \
  bash "$work/relocated" "$root" "$work" "$PWD/scripts/common.sh" "$PWD/scripts/press_quit_key.py" ||
  fail "the unpacked program did not read its \"Prices\" or did not end with 0 on Ctrl+Q"

echo "== installing $deb"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb"
dpkg-query -L brevanta >"$work/installed"

echo "== the command line, with no display"
terminal() { (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM brevanta "$@"); }
help=$(terminal --help) || fail "brevanta --help ended with $?"
grep -q '^Usage: brevanta \[options\]' <<<"$help" || fail "brevanta --help printed no usage: $help"
[ "$(terminal --version | head -n 1)" = "Brevanta $(dpkg-query -W -f='${Version}' brevanta)" ] || fail "brevanta --version"
terminal --version | grep -q "^Figures: BEA 2024 Regional Price Parities" || fail "brevanta --version names no sources"
for wrong in "--list --no-such-option" "--from Anniston --salary 1 --reverse"; do
  status=0; terminal $wrong 2>/dev/null || status=$?
  [ "$status" -eq 1 ] || fail "brevanta $wrong ended with $status, not 1"
done
# The window's own program, through brevanta: Qt takes -platform, the rest is refused before any window.
status=0; terminal -platform offscreen stray 2>"$work/stray" || status=$?
[ "$status" -eq 1 ] && grep -q "Unexpected argument 'stray'" "$work/stray" ||
  fail "brevanta -platform offscreen stray ended with $status: $(cat "$work/stray")"
# The terminal's answers from the installed "Prices", in a folder without one.
places=$(terminal --list | grep -c ', ') || fail "brevanta --list ended with $?"
rows=$(terminal --from "Anniston-Oxford, Alabama" --salary 100000 --format csv | tail -n +2 | wc -l)
[ "$rows" -eq "$places" ] && [ "$rows" -gt 0 ] || fail "the ranking lists $rows of $places places"
terminal --from "Anniston-Oxford, Alabama" --to "Auburn-Opelika, Alabama" --salary 100000 |
  grep -q '^Comparable salary in Auburn-Opelika, Alabama: [0-9]* \$$' || fail "brevanta --from --to printed no comparison"
echo "--help, --version, wrong options, --list ($places places), a ranking of all of them, one comparison, the window's refusal"
completion=/usr/share/bash-completion/completions/brevanta
grep -qx "$completion" "$work/installed" || fail "the package installs no bash completion at $completion"
offered=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY bash -c \
  'source "$1"; COMP_WORDS=(brevanta --from Austin); COMP_CWORD=2; _brevanta; printf "%s\n" "${COMPREPLY[@]}"' \
  _ "$completion")
grep -q '^Austin-Round\\ Rock' <<<"$offered" || fail "the bash completion offers no Austin for --from: $offered"
echo "the bash completion offers $(wc -l <<<"$offered") place(s) for --from Austin"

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
echo "package check passed: lintian-clean, hardened, finds its unpacked \"Prices\", answers --help, --version and the terminal's questions, installed, started from its desktop entry, closed with 0, purged without a trace"
