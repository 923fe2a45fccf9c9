#!/usr/bin/env bash
# Hears the window as a screen-reader user does: starts the built program with
# Orca under a virtual X server, on a small price file of its own, walks the
# window from the keyboard and prints what Orca said at each step. Orca writes
# its speech to a debug log, so no sound device is needed.
# Usage: scripts/listen.sh [window|ranking]   (installs what it needs; builds
# if not built). "window", the default, tours the main window's controls;
# "ranking" opens the ranking with Ctrl+R, leaves its table with Tab, sorts it
# by Housing, filters it and walks its table,
# under openbox, so that the main window takes the focus back as the ranking
# closes, as on a desktop.
# Orca's --replace ends any other Orca of this user, so the script refuses to
# run while one is running.
set -euo pipefail
cd "$(dirname "$0")/.."
tour=${1:-window}
case "$tour" in
  window | ranking) ;;
  *) echo "usage: $0 [window|ranking]" >&2; exit 2 ;;
esac
# shellcheck source=scripts/common.sh
source scripts/common.sh

packages=(orca at-spi2-core dbus xvfb xauth xdotool x11-utils python3)
[ "$tour" = ranking ] && packages+=(openbox)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi
[ -x build/default/app/brevanta ] || scripts/build.sh
if pgrep -u "$(id -u)" -x orca >/dev/null; then
  echo "another Orca is running for this user; stop it first" >&2
  exit 1
fi

work=$(mktemp -d)
trap '[ -n "${LISTEN_KEEP:-}" ] && echo "kept $work" >&2 || rm -rf "$work"' EXIT
python3 - "$work/Prices" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executescript("""
CREATE TABLE PData (ID INTEGER PRIMARY KEY, State TEXT, City TEXT, Coef REAL, Groceries INTEGER,
  Housing INTEGER, Utilities INTEGER, Transportation INTEGER, "Health Care" INTEGER);
INSERT INTO PData VALUES
  (1, 'Alabama', 'Anniston', 1.0, 0, 0, 0, 0, 0),
  (2, 'Alabama', 'Auburn-Opelika', 1.06862, 3, 6, 1, 8, -4),
  (3, 'Alabama', 'Birmingham', 0.92569, -1, -20, 3, -3, 5),
  (4, 'Texas', 'Austin', 1.25, 10, 50, -5, 2, 0),
  (5, 'Texas', 'Dallas', 0.5, 0, 0, 0, 0, -100);
""")
db.commit()
PY

# The tours: a key (xdotool's name), the seconds to wait after it, and what it
# does; the first line is the start.
cat > "$work/window" <<'TOUR'
		window shown, home city list focused
Tab	3	to the home state picker
Tab	3	to the target city list
Down	3	the next target city
Tab	3	to the target state picker
Down	3	the next target state
Tab	3	to the salary slider
Tab	3	to the salary box (its text selected)
8	0.2	type 85000
5	0.2	
0	0.2	
0	0.2	
0	3	
Tab	3	to the link
shift+Tab	3	back to the salary box
Home	2	the caret to the start
Right	2	one character on
Right	2	
End	2	the caret to the end
Left	2	one character back
Left	2	
ctrl+a	2	select the whole salary
BackSpace	3	empty the salary box: the error box
Return	3	close the error box
TOUR

cat > "$work/ranking" <<'TOUR'
		window shown, home city list focused
ctrl+r	5	open the ranking: its name, what it holds, the home's row
Tab	3	out of the table, to the filter
Tab	3	to "Sort by"
Down	3	sort by Groceries
Down	3	sort by Housing
alt+f	3	back to the filter
T	0.2	type Texas
e	0.2	
x	0.2	
a	0.2	
s	3	
Down	3	to the first row
Down	3	the next row
Right	3	the next cell
Left	3	one cell back
Left	3	the first column: a dead end
Return	3	pick the row as the target
Escape	4	close the ranking, the main window active again
Down	4	the next home city, in the main window
TOUR
cp "$work/$tour" "$work/tour"

cat > "$work/session" <<'SESSION'
set -euo pipefail
work=$1 app=$2 tour=$4
source "$3"
if [ "$tour" = ranking ]; then
  openbox --sm-disable & wm=$!
  sleep 1
fi
/usr/libexec/at-spi-bus-launcher --launch-immediately & launcher=$!
orca --replace --user-prefs="$work/orca" -d speech -d braille --debug-file="$work/orca.log" & orca=$!
# Orca is ready once it listens for window events, the last of its listeners.
bus=
for _ in $(seq 600); do
  bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    2>/dev/null | tr -d ' ') || true
  if [ -n "$bus" ] && dbus-send --bus="$bus" --print-reply --dest=org.a11y.atspi.Registry /org/a11y/atspi/registry \
      org.a11y.atspi.Registry.GetRegisteredEvents 2>/dev/null | grep -qi 'window:destroy'; then
    break
  fi
  sleep 0.1
done
sleep 2
cd "$work"
"$app" & pid=$!
# With no window manager, the window becomes active once it holds the focus.
xdotool windowfocus --sync "$(wait_for_window "$pid")"
sleep 4
tail -n +2 tour | while IFS=$'\t' read -r key pause _; do
  xdotool key "$key"
  sleep "$pause"
done
sleep 3
# Orca writes the end of its log as it quits; it is stopped while the program
# still answers it, and asked again if it has not quit after 15 s. It runs
# its handler of the signal only once an event wakes it: a press of Shift,
# which it hears only after the handler.
for signal in TERM TERM KILL; do
  kill -s "$signal" "$orca" 2>/dev/null || break
  xdotool key shift
  for _ in $(seq 150); do kill -0 "$orca" 2>/dev/null || break 2; sleep 0.1; done
done
wait "$orca" 2>/dev/null || true
kill "$pid"
wait "$pid" 2>/dev/null || true
kill "$launcher" 2>/dev/null || true
[ -z "${wm:-}" ] || kill "$wm" 2>/dev/null || true
SESSION

xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- \
  bash "$work/session" "$work" "$PWD/build/default/app/brevanta" "$PWD/scripts/common.sh" "$tour" >"$work/session.log" 2>&1 ||
  { cat "$work/session.log" >&2; exit 1; }

# Orca's log, read after it has ended: each key press it processed opens a step.
python3 - "$work/orca.log" "$work/tour" <<'PY'
import re, sys
log = open(sys.argv[1], encoding="utf-8", errors="replace").read().splitlines()
steps = [line.split("\t")[::2] for line in open(sys.argv[2], encoding="utf-8").read().splitlines()]
modifiers = {"Control_L", "Control_R", "Shift_L", "Shift_R", "Alt_L", "Alt_R"}
# A combination's step opens at its modifier: the toolkit hands a key that a
# shortcut takes (Ctrl+R, Alt+F) to the screen reader only as released.
# A key pressed after the last step's is the one that wakes Orca to quit.
step, said, combination, over = 0, {0: []}, False, False
for line in log:
    event = re.search(r"^vvvvv PROCESS \w*KEY_(PRESSED|RELEASED)_EVENT: '([^']*)'", line)
    if event:
        pressed, key = event.group(1) == "PRESSED", event.group(2)
        if not pressed:
            combination = combination and key in modifiers
        elif not combination and step + 1 < len(steps) and (key not in modifiers or "+" in steps[step + 1][0]):
            step += 1
            said[step] = []
            combination = key in modifiers
        elif not combination and step + 1 == len(steps):
            over = True
    spoken = re.search(r"SPEECH OUTPUT: '(.*?)' ?(\{.*\})?$", line)
    if spoken and spoken.group(1).strip() and not over:
        said[step].append(spoken.group(1))
for i, (key, what) in enumerate(steps):
    if i not in said:
        continue
    print(f"[{key or 'start'}] {what}".rstrip())
    for text in said[i]:
        print(f"    {text}")
PY
