"""The built program answering what a person types: places as people write
them, the nearest names, and the one spelling --list gives each place. CTest
passes the program in BREVANTA_PROGRAM."""

import fcntl
import json
import os
import pty
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
import ctest_main  # noqa: E402
from test_answers import PROGRAM, SAMPLE, UNTYPED, Folder, WithFile, environment  # noqa: E402

# Names in the shipped file's manner; two Ohio rows read alike once case is folded.
PEOPLES = [
    (1, "California", "San Francisco-Oakland-Fremont", 1.2, 0, 0, 0, 0, 0),
    (2, "District of Columbia", "Washington-Arlington-Alexandria (DC-VA-MD-WV)", 1.1, 0, 0, 0, 0, 0),
    (3, "Ohio", "Springfield", 0.9, 0, 0, 0, 0, 0),
    (4, "Ohio", "SPRINGFIELD", 0.8, 0, 0, 0, 0, 0),
    (5, "Texas", "Austin-Round Rock-San Marcos", 1.0, 0, 0, 0, 0, 0),
    (6, "Washington", "Seattle-Tacoma-Bellevue", 1.3, 0, 0, 0, 0, 0),
]


class TypedNames(WithFile):
    ROWS = PEOPLES

    def test_what_each_typed_name_names(self):
        austin = "Austin-Round Rock-San Marcos, Texas"
        cases = {
            "city, state": ("Austin, Texas", austin),
            "city, code": ("Austin, TX", austin),
            "city code, lower case": ("austin tx", austin),
            "city state": ("Austin Texas", austin),
            "a part of a metro name": ("Round Rock", austin),
            "a part with a code": ("Fremont CA", "San Francisco-Oakland-Fremont, California"),
            "dc": ("Washington, DC", "Washington-Arlington-Alexandria (DC-VA-MD-WV), District of Columbia"),
            "a repeated name by its id": ("springfield, ohio #4", "SPRINGFIELD, Ohio #4"),
        }
        for name, (typed, place) in cases.items():
            with self.subTest(name):
                self.assertEqual(self.records("--from", typed, "--to", typed, "--salary", "1")[0]["place"], place)

    def test_list_gives_every_place_a_spelling_of_its_own(self):
        lines = [line for line in self.answer("--list").splitlines() if ", " in line]
        self.assertIn("Springfield, Ohio #3", lines)
        self.assertIn("SPRINGFIELD, Ohio #4", lines)
        self.assertEqual(len(set(line.casefold() for line in lines)), len(PEOPLES))
        for line in lines:
            with self.subTest(line):
                self.assertEqual(self.records("--from", line, "--to", line, "--salary", "1")[0]["place"], line)

    def test_a_state_that_begins_a_place_is_taken_and_said(self):
        status, out, err = self.folder.run("--from", "Austin TX", "--to", "washington", "--salary", "1",
                                           "--format", "csv")
        self.assertEqual(status, 0, err)
        self.assertTrue(out.splitlines()[1].startswith('"Seattle-Tacoma-Bellevue, Washington",'), out)
        self.assertEqual(err, "brevanta: --to 'washington' is taken as the state Washington; for a place, name it"
                              " with its state, as in --to 'Washington-Arlington-Alexandria (DC-VA-MD-WV),"
                              " District of Columbia'.\n")
        rows = self.records("--from", "Austin TX", "--to", "tx", "--salary", "1")
        self.assertEqual([r["place"] for r in rows], ["Austin-Round Rock-San Marcos, Texas"])

    def test_unknown_places_get_the_nearest_names(self):
        cases = {
            "misspelt": ("San Fransisco", "--from 'San Fransisco' names no place; the nearest names:\n"
                                          "  San Francisco-Oakland-Fremont, California\n"),
            "alike rows": ("Springfield, Ohio", "fits 2 places; say which:\n  Springfield, Ohio #3\n"
                                                "  SPRINGFIELD, Ohio #4\n"),
            "nothing near": ("Zzzzzzzz", "--from 'Zzzzzzzz' names no place.\nbrevanta --list shows every place.\n"),
        }
        for name, (typed, message) in cases.items():
            with self.subTest(name):
                status, out, err = self.folder.run("--from", typed, "--salary", "1")
                self.assertEqual((status, out), (1, ""))
                self.assertIn(message, err)


# Pairs of names that read alike, each pair in a state of its own: after the
# stand-ins, case folding, NFC, without what is never seen and cut as shown.
LONG_START = "x" * 299
READ_ALIKE = {
    "composed and decomposed": ("Caf\u00e9", "Cafe\u0301"),
    "a zero-width space": ("Austin", "Aus\u200btin"),
    "its own isolation marks": ("Dallas", "\u2068Dallas\u2069"),
    "equal up to the cut": (LONG_START + "a", LONG_START + "b"),
    "letter case and a byte that is no UTF-8": (b"M\xfcnster", b"M\xfdNSTER"),
}


class ReadAlike(WithFile):
    # Each row's figures its own: from Home at 100000 $, row i's comparable salary is 100000 * (1 + i).
    ROWS = [(1, "Home", "Home", 1.0, 0, 0, 0, 0, 0)] + [
        (2 + 2 * k + j, f"State {k}", pair[j], 2.0 + 2 * k + j, 0, 0, 0, 0, 0)
        for k, pair in enumerate(READ_ALIKE.values()) for j in (0, 1)]

    def test_every_place_has_a_spelling_of_its_own(self):
        listed = self.records("--list")
        for k, name in enumerate(READ_ALIKE):
            with self.subTest(name):
                rows = listed[1 + 2 * k:3 + 2 * k]
                spellings = [row["place"] for row in rows]
                self.assertEqual([s[s.rindex(" #"):] for s in spellings], [f" #{2 + 2 * k}", f" #{3 + 2 * k}"])
                for j, spelling in enumerate(spellings):
                    answer = self.records("--from", "Home", "--to", spelling, "--salary", "100000")[0]
                    self.assertEqual((answer["place"], answer["comparable_salary"]),
                                     (spelling, 100000 * (2 + 2 * k + j)))
                    ranked = json.loads(self.answer("--from", spelling, "--salary", "1", "--format", "json"))
                    self.assertEqual(ranked["home"], spelling)


# Rows that read alike and share their ID: nothing typed can tell them apart,
# and the file is at fault, as a ranking of them says.
UNTELLABLE = {
    "one name and one ID": ([(2, "Texas", "Austin"), (2, "Texas", "Austin")], ["Austin, Texas #2", "Austin"],
                            'The price file "Prices" gives ID 2 to more than one row named "Austin, Texas"'),
    "an ID as a number and as text": ([(2, "Texas", "Austin"), ("2", "Texas", "Austin")], ["austin, texas #2"],
                                      'The price file "Prices" gives ID 2 to more than one row named'
                                      ' "Austin, Texas"'),
    "letter case alone": ([(2, "Texas", "Austin"), (2, "Texas", "AUSTIN")], ["AUSTIN, Texas #2", "Austin TX"],
                          'The price file "Prices" gives ID 2 to rows whose names read alike: "Austin, Texas" and'
                          ' "AUSTIN, Texas"'),
}


class Untellable(unittest.TestCase):
    def setUp(self):
        if not PROGRAM:
            self.skipTest("BREVANTA_PROGRAM is not set")

    def test_rows_that_read_alike_with_one_id_are_the_files_fault(self):
        for name, (rows, typed, message) in UNTELLABLE.items():
            folder = Folder([(id_, state, city, 1.0, 0, 0, 0, 0, 0) for id_, state, city in rows], UNTYPED)
            self.addCleanup(folder.close)
            for spelling in typed:
                with self.subTest(name, typed=spelling):
                    self.assertEqual(folder.run("--from", spelling, "--salary", "1"),
                                     (2, "", f"brevanta: {message}\n"))


# A long name, to be cut on a terminal and whole everywhere else.
LONG = "Bremerton-Silverdale-Port Orchard-Kennewick-Richland-Pasco-Walla Walla-Wenatchee"


class RankingsThatFit(WithFile):
    ROWS = SAMPLE + [(8, "Washington", LONG, 1.1, 50, 0, 0, 0, 0)]

    def test_top_sort_and_dearest_first_in_every_format(self):
        cases = {
            "top": (["--top", "2"], ["El Paso", "Birmingham"], "salary", "cheapest first"),
            "by housing, ties in the file's order": (["--sort", "housing"],
                                                     ["Birmingham", "Anniston", "Dallas", "El Paso", "Winston, \"Twin\" City",
                                                      LONG, "Auburn-Opelika", "Austin"], "housing", "cheapest first"),
            "dearest first": (["--dearest-first", "--top", "3"], ["Winston, \"Twin\" City", "Austin", LONG],
                              "salary", "dearest first"),
            "health care dearest, ties in the file's order": (
                ["--sort", "health-care", "--dearest-first", "--top", "3"], ["Birmingham", "Anniston", "Austin"],
                "health-care", "dearest first"),
        }
        for name, (options, cities, key, order) in cases.items():
            with self.subTest(name):
                arguments = ["--from", "Anniston", "--salary", "100000", *options]
                self.assertEqual([r["city"] for r in self.records(*arguments)], cities)
                answer = json.loads(self.answer(*arguments, "--format", "json"))
                self.assertEqual((answer["home"], answer["salary"], answer["sort"], answer["order"]),
                                 ("Anniston, Alabama", 100000, key, order))
                lines = self.answer(*arguments).splitlines()
                self.assertTrue(lines[0].endswith(order + ":"), lines[0])
                self.assertEqual(len(lines), 2 + len(cities))

    def test_ranking_options_need_a_ranking(self):
        status, out, err = self.folder.run("--from", "Anniston", "--to", "Austin", "--salary", "1", "--top", "1")
        self.assertEqual((status, out), (1, ""))
        self.assertIn("--top, --sort and --dearest-first order a ranking; --to 'Austin' names one place.", err)
        for options, message in ((["--top", "0"], "--top takes a count of places from 1"),
                                 (["--top", "x"], "--top takes a count of places from 1"),
                                 (["--sort", "price"], "--sort takes salary, groceries, housing, utilities,"
                                                       " transportation or health-care, not 'price'.")):
            with self.subTest(options):
                status, _, err = self.folder.run("--from", "Anniston", "--salary", "1", *options)
                self.assertEqual(status, 1)
                self.assertIn(message, err)

    def shown_on_a_terminal(self, *arguments, **extra):
        leader, follower = pty.openpty()
        env = environment(XDG_DATA_HOME=str(self.folder.path), XDG_DATA_DIRS=str(self.folder.path), TERM="dumb",
                          **extra)
        process = subprocess.run([PROGRAM, *arguments], cwd=self.folder.path, env=env, stdout=follower,
                                 stderr=subprocess.PIPE, timeout=30)
        os.close(follower)
        shown = b""
        while True:
            try:
                chunk = os.read(leader, 65536)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
        os.close(leader)
        self.assertEqual(process.returncode, 0, process.stderr)
        return shown.decode("utf-8").replace("\r\n", "\n")

    def test_a_terminal_gets_80_columns_and_a_pipe_whole_names(self):
        for arguments in (["--from", "Anniston", "--salary", "100000"],
                          ["--from", "Anniston", "--to", LONG, "--salary", "100000"]):
            with self.subTest(arguments):
                shown = self.shown_on_a_terminal(*arguments)
                for line in shown.splitlines():
                    self.assertLessEqual(len(line), 80, line)
                if "--to" not in arguments:
                    # Cut in its middle, its state by its code.
                    self.assertIn("Bremerton\u2026Wenatchee, WA", shown)
                    self.assertNotIn(LONG, shown)
        piped = self.answer("--from", "Anniston", "--salary", "100000")
        self.assertIn(LONG + ", Washington", piped)
        self.assertGreater(max(len(line) for line in piped.splitlines()), 80)



class ShippedRankingsFit(unittest.TestCase):
    """The shipped file's rankings on narrow terminals: no line wider than the
    terminal, and no two rows whose places read the same."""

    def setUp(self):
        shipped = Path(PROGRAM).parent / "Prices" if PROGRAM else None
        if not shipped or not shipped.is_file():
            self.skipTest("no built Prices beside the program")
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        shutil.copy(shipped, Path(self.dir.name) / "Prices")

    def shown(self, columns, *arguments):
        leader, follower = pty.openpty()
        fcntl.ioctl(follower, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
        env = environment(XDG_DATA_HOME=self.dir.name, XDG_DATA_DIRS=self.dir.name, TERM="dumb")
        # Read while it writes: a terminal holds only a few KiB.
        process = subprocess.Popen([PROGRAM, *arguments], cwd=self.dir.name, env=env, stdout=follower,
                                   stderr=subprocess.DEVNULL)
        os.close(follower)
        shown = b""
        while True:
            try:
                chunk = os.read(leader, 65536)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
        os.close(leader)
        self.assertEqual(process.wait(timeout=30), 0)
        return shown.decode("utf-8").replace("\r\n", "\n")

    def test_no_line_too_wide_and_no_two_rows_alike(self):
        for columns in (80, 50):
            for order in ([], ["--dearest-first"], ["--sort", "housing"]):
                with self.subTest(columns=columns, order=order):
                    lines = self.shown(columns, "--from", "Anniston-Oxford, Alabama", "--salary", "100000",
                                       *order).splitlines()
                    self.assertLessEqual(max(len(line) for line in lines), columns)
                    header = next(i for i, line in enumerate(lines) if line.startswith("Place"))
                    rows = lines[header + 1:]
                    self.assertEqual(len(rows), 485)
                    places = [row[:row.index("  ")] for row in rows]
                    self.assertEqual(len(set(places)), 485, [p for p in places if places.count(p) > 1][:4])


COMPLETION = Path(__file__).resolve().parents[2] / "app" / "completion" / "brevanta"


class Completion(WithFile):
    ROWS = PEOPLES + [(7, "Texas", 'Winston, "Twin" City', 1.0, 0, 0, 0, 0, 0)]

    def offered(self, *words):
        """What the completion offers for the last word, called as bash calls it on Tab."""
        script = ('source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _brevanta;'
                  ' printf "%s\\n" "${COMPREPLY[@]}"')
        env = environment(PATH=f"{Path(PROGRAM).parent}:{os.environ['PATH']}")
        result = subprocess.run(["bash", "-c", script, "_", str(COMPLETION), "brevanta", *words],
                                cwd=self.folder.path, env=env, capture_output=True, text=True, timeout=30)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        return [line for line in result.stdout.splitlines() if line]

    def as_the_shell_reads(self, word, quote=""):
        """What bash reads once readline has put `word` after the quote the typed word opened, and closed it."""
        return subprocess.run(["bash", "-c", f"printf %s {quote}{word}{quote}"], capture_output=True,
                              text=True).stdout

    def test_options_formats_and_sort_keys(self):
        self.assertEqual(self.offered("--fr"), ["--from"])
        self.assertEqual(self.offered("--d"), ["--dearest-first"])
        self.assertEqual(self.offered("--from", "x", "--format", "j"), ["json"])
        self.assertEqual(self.offered("--format", "=", "c"), ["csv"])
        self.assertEqual(self.offered("--sort", "h"), ["housing", "health-care"])
        self.assertEqual(self.offered("--salary", ""), [])

    def test_places_quoted_for_the_shell(self):
        cases = {
            "a start": (["--from", "Aust"], ["Austin-Round Rock-San Marcos, Texas"]),
            "letter case and an opening quote": (["--to", '"aus'], ["Austin-Round Rock-San Marcos, Texas"]),
            "a name with a comma and quotes": (["--from", "Win"], ['Winston, "Twin" City, Texas']),
            "states too for --to": (["--to", "Wash"], ["Washington-Arlington-Alexandria (DC-VA-MD-WV),"
                                                       " District of Columbia", "Washington"]),
            "places only for --from": (["--from", "Wash"], ["Washington-Arlington-Alexandria (DC-VA-MD-WV),"
                                                            " District of Columbia"]),
        }
        for name, (words, places) in cases.items():
            with self.subTest(name):
                offered = self.offered(*words)
                quote = words[-1][:1] if words[-1][:1] in ("'", '"') else ""
                read = [self.as_the_shell_reads(word, quote) for word in offered]
                self.assertEqual(read, places)
                for place in read:
                    # What the shell hands over names that place.
                    if ", " in place:
                        self.assertEqual(self.records("--from", "Austin TX", "--to", place, "--salary", "1")[0]["place"],
                                         place)


if __name__ == "__main__":
    ctest_main.main(__name__)
