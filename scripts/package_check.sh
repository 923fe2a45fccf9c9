#!/usr/bin/env bash
# Checks the Debian package: lintian reports no error or warning; both programs
# (brevanta and the window's) are hardened (PIE, full RELRO, stack protector)
# and brevanta links no Qt library; unpacked under another root and started
# from a folder without "Prices", with XDG data folders that hold none, it
# shows the error box where the unpacked "Prices" is taken away, and with it
# opens the "Prices" installed with it (no error box) and Ctrl+Q ends it with 0.
# Then installs it with apt-get: --help, --version, a wrong option,
# Qt's option in a terminal answer, --list, a ranking of every place and one
# comparison answer without a display, a ZIP code read from the installed
# "Places", and the window refusing a leftover
# argument on the offscreen platform and saying, with no display, that it has
# none; started as its desktop entry does (working
# directory Path=, command Exec=) under Xvfb, the window "Brevanta" closes as a
# user would close it and the program exits with 0. Every wait for the window
# is a wait on X events (scripts/watch_window.py). Then purges the package and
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
root=$1 work=$2 watch=$3
mkdir -p "$work/home" "$work/nowhere" "$work/folder"
cd "$work/folder"
prices=$(find "$root/usr/share" -path '*/brevanta/Prices')
started() {
  /usr/bin/python3 "$watch" "$@" -- env XDG_DATA_HOME="$work/home" XDG_DATA_DIRS="$work/nowhere" "$root/usr/bin/brevanta"
}
# Without the "Prices" beside it, the error box is a second window "Brevanta".
mv "$prices" "$work/Prices.away"
started --windows 2 --then kill >/dev/null ||
  { echo "no error box without \"Prices\": the check below would prove nothing" >&2; exit 1; }
mv "$work/Prices.away" "$prices"
# With it, the program opens it; Ctrl+Q, typed once it has, ends the program.
windows=$(started --opens "$prices" --then quit) || { echo "Ctrl+Q did not end the program with 0" >&2; exit 1; }
[ "$windows" -eq 1 ] || { echo "an error box: the unpacked \"Prices\" was not read" >&2; exit 1; }
echo "read the \"Prices\" installed with it; Ctrl+Q ended the program with 0"
SESSION
xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/relocated" "$root" "$work" "$PWD/scripts/watch_window.py" ||
  fail "the unpacked program did not read the \"Prices\" installed with it or did not end with 0 on Ctrl+Q"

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
# With no display at all, the window's program says so in its own words instead of Qt's abort.
status=0; terminal 2>"$work/no-display" || status=$?
[ "$status" -eq 1 ] && grep -q "^brevanta: no display for the window" "$work/no-display" ||
  fail "brevanta with no display ended with $status: $(cat "$work/no-display")"
# The terminal's answers from the installed "Prices", in a folder without one.
places=$(terminal --list | grep -c ', ') || fail "brevanta --list ended with $?"
rows=$(terminal --from "Anniston-Oxford, Alabama" --salary 100000 --format csv | tail -n +2 | wc -l)
[ "$rows" -eq "$places" ] && [ "$rows" -gt 0 ] || fail "the ranking lists $rows of $places places"
terminal --from "Anniston-Oxford, Alabama" --to "Auburn-Opelika, Alabama" --salary 100000 |
  grep -q '^Comparable salary in Auburn-Opelika, Alabama: [0-9]* \$$' || fail "brevanta --from --to printed no comparison"
# A ZIP code, read from the "Places" installed with it, in a folder without one.
grep -q '/brevanta/Places$' "$work/installed" || fail "the package installs no place file"
zip=$(terminal --from 78701 --to "Auburn-Opelika, Alabama" --salary 100000 2>&1) &&
  grep -qx 'brevanta: --from .78701. is in Travis County, Texas: Austin-Round Rock-San Marcos, Texas.' <<<"$zip" &&
  grep -qx 'From Austin-Round Rock-San Marcos, Texas, at a salary of 100000 \$:' <<<"$zip" ||
  fail "brevanta --from 78701 did not read the installed place file: $zip"
echo "--help, --version, wrong options, --list ($places places), a ranking of all of them, one comparison, the window's refusal and its word for no display"
completion=/usr/share/bash-completion/completions/brevanta
grep -qx "$completion" "$work/installed" || fail "the package installs no bash completion at $completion"
offered=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY bash -c \
  'source "$1"; COMP_WORDS=(brevanta --from Austin); COMP_CWORD=2; _brevanta; printf "%s\n" "${COMPREPLY[@]}"' \
  _ "$completion")
grep -q '^Austin-Round\\ Rock' <<<"$offered" || fail "the bash completion offers no Austin for --from: $offered"
# After an opening quote, readline keeps the quote: the place comes as it reads.
quoted=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY bash -c \
  'source "$1"; COMP_WORDS=(brevanta --from "\"Austin"); COMP_CWORD=2; _brevanta; printf "%s\n" "${COMPREPLY[@]}"' \
  _ "$completion")
grep -qx 'Austin-Round Rock-San Marcos, Texas' <<<"$quoted" || fail "the bash completion after a quote offers: $quoted"
echo "the bash completion offers $(wc -l <<<"$offered") place(s) for --from Austin"

entry=$(grep '/share/applications/.*\.desktop$' "$work/installed")
key() { sed -n "s/^$1=//p" "$entry" | head -n 1; }
exec_line=$(key Exec | sed 's/ *%[fFuUdDnNickvm]//g')
path=$(key Path)
wm_class=$(key StartupWMClass)
echo "== starting '$exec_line' in $path"

session_status=0
(cd "$path" && xvfb-run -a -s "-screen 0 1024x768x24" \
  /usr/bin/python3 "$OLDPWD/scripts/watch_window.py" ${wm_class:+--class "$wm_class"} --then close -- $exec_line) \
  >/dev/null || session_status=$?
echo "the program ended with $session_status"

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
