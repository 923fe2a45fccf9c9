"""The bash completion as a person uses it: an interactive bash in a pseudo
terminal, the completion sourced, a line typed with Tab, and the words bash
then hands over read back (printf '<%s>' at the line's start), so that what
readline really inserts is checked, for a word with no quote, after ", after
' and with blanks escaped by backslashes. CTest passes the program in
BREVANTA_PROGRAM."""

import os
import pty
import re
import select
import shutil
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
import ctest_main  # noqa: E402
from test_answers import PROGRAM, WithFile  # noqa: E402

COMPLETION = Path(__file__).resolve().parents[2] / "app" / "completion" / "brevanta"
DONE = "END-42"  # what `echo END-$((6*7))` prints, and its echo as typed does not

# Names with what a shell word must quote: blanks, a comma, parentheses, an
# apostrophe, double quotes, and $, ` and a backslash.
ROWS = [
    (1, "California", "San Francisco-Oakland-Fremont", 1.2, 0, 0, 0, 0, 0),
    (9, "California", "Stockton-Lodi", 1.1, 0, 0, 0, 0, 0),
    (2, "Idaho", "Coeur d'Alene", 1.0, 0, 0, 0, 0, 0),
    (3, "Illinois", "St. Louis (MO-IL)", 1.0, 0, 0, 0, 0, 0),
    (4, "Missouri", "St. Louis (MO-IL)", 1.0, 0, 0, 0, 0, 0),
    (5, "New York", "New York-Newark-Jersey City (NY-NJ)", 1.3, 0, 0, 0, 0, 0),
    (6, "Texas", "Austin-Round Rock-San Marcos", 1.0, 0, 0, 0, 0, 0),
    (7, "Texas", 'Winston, "Twin" City', 1.0, 0, 0, 0, 0, 0),
    (8, "Texas", "Dollar $HOME `id` \\ City", 1.0, 0, 0, 0, 0, 0),
]


class Readline(WithFile):
    ROWS = ROWS

    def setUp(self):
        super().setUp()
        if shutil.which("bash") is None:
            self.skipTest("no bash")

    def typed(self, keys, run=True):
        """Types `keys` into an interactive bash that has the completion, then
        runs the line with printf '<%s>' before it, or (`run` false) clears
        it; returns what the terminal showed."""
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(self.folder.path)
            env = {"PATH": f"{Path(PROGRAM).parent}:{os.environ['PATH']}", "TERM": "dumb", "HOME": str(self.folder.path),
                   "XDG_DATA_HOME": str(self.folder.path), "XDG_DATA_DIRS": str(self.folder.path), "LC_ALL": "C.UTF-8",
                   "PS1": "$ ", "INPUTRC": "/dev/null"}
            os.execvpe("bash", ["bash", "--norc", "--noprofile", "-i"], env)
        self.addCleanup(os.waitpid, pid, 0)
        self.addCleanup(os.close, fd)
        # Typed once readline shows its prompt, which it does once the terminal is its own.
        os.write(fd, f"source '{COMPLETION}'; echo READY-$((1+1))\r".encode())
        self.read_until(fd, "READY-2\r\n$ ")
        # Readline takes the keys one after another: a Tab's completion ends before the next key is read.
        # Ctrl+A goes to the line's start, Ctrl+U clears it: keys readline takes, not the terminal.
        finish = "\x01printf '<%s>\\n' \r" if run else "\x15"
        os.write(fd, f"{keys}{finish}echo {DONE[:4]}$((6*7))\rexit\r".encode())
        return self.read_until(fd, DONE)

    def read_until(self, fd, end):
        """What the terminal shows until `end`, waiting on the terminal's output alone."""
        shown = b""
        deadline = time.monotonic() + 30
        while end.encode() not in shown and time.monotonic() < deadline:
            ready, _, _ = select.select([fd], [], [], deadline - time.monotonic())
            if not ready:
                break
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
        text = shown.decode("utf-8", "replace")
        self.assertIn(end, text, "bash did not answer")
        return text

    def words(self, keys):
        return re.findall(r"^<(.*)>\r?$", self.typed(keys), re.MULTILINE)

    def test_what_readline_inserts_is_the_place(self):
        austin = "Austin-Round Rock-San Marcos, Texas"
        dollar = "Dollar $HOME `id` \\ City, Texas"
        cases = {
            "no quote": ("--from Aus\t", ["--from", austin]),
            "blanks escaped": ("--from san\\ f\t", ["--from", "San Francisco-Oakland-Fremont, California"]),
            "after a double quote": ('--from "New Y\t', ["--from", "New York-Newark-Jersey City (NY-NJ), New York"]),
            "after a single quote": ("--from 'St. Louis (MO-IL), M\t", ["--from", "St. Louis (MO-IL), Missouri"]),
            "an apostrophe after a single quote": ("--from 'Coe\t", ["--from", "Coeur d'Alene, Idaho"]),
            "double quotes after a double quote": ('--from "win\t', ["--from", 'Winston, "Twin" City, Texas']),
            "what a shell would expand, with no quote": ("--to Dol\t", ["--to", dollar]),
            "what a shell would expand, after a double quote": ('--to "Dol\t', ["--to", dollar]),
            "after an equals sign": ("--from=Aus\t", ["--from=" + austin]),
        }
        for name, (keys, words) in cases.items():
            with self.subTest(name):
                self.assertEqual(self.words("brevanta " + keys), ["brevanta", *words])
                # And the program takes what bash handed over as that place.
                place = words[-1].removeprefix("--from=")
                self.assertEqual(self.records("--from", place, "--to", place, "--salary", "1")[0]["place"], place)

    def test_two_tabs_list_what_a_start_fits(self):
        for keys in ("brevanta --from 'St\t\t", 'brevanta --from "St\t\t', "brevanta --from St\t\t"):
            with self.subTest(keys):
                shown = self.typed(keys, run=False).replace("\\", "")
                for place in ("St. Louis (MO-IL), Illinois", "St. Louis (MO-IL), Missouri", "Stockton-Lodi, California"):
                    self.assertIn(place, shown)


if __name__ == "__main__":
    ctest_main.main(__name__)
