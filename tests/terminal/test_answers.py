"""The built program's answers in a terminal: a comparison, a ranking and the
list of places, as text, csv and json, from a "Prices" file each test makes.

CTest passes the program in BREVANTA_PROGRAM. Every run has no display (no
DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM unless a test sets one)."""

import csv
import io
import json
import os
import pty
import sqlite3
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
import ctest_main  # noqa: E402

PROGRAM = os.environ.get("BREVANTA_PROGRAM", "")
SCHEMA = ("CREATE TABLE PData (ID INTEGER PRIMARY KEY, State TEXT, City TEXT, Coef REAL, Groceries INTEGER,"
          ' Housing INTEGER, Utilities INTEGER, Transportation INTEGER, "Health Care" INTEGER)')
# No key and no types: IDs repeat, and an ID stored as text stays text.
UNTYPED = 'CREATE TABLE PData (ID, State, City, Coef, Groceries, Housing, Utilities, Transportation, "Health Care")'
FIELDS = ["place", "city", "state", "comparable_salary", "groceries", "housing", "utilities", "transportation",
          "health_care"]

# Birmingham and Dallas tie at 92569 $ for 100000 $ in Anniston, though
# Dallas's ratio is lower: the file's order (Alabama first) decides.
# El Paso's negative Coef shows 0 $, the lowest.
SAMPLE = [
    (1, "Alabama", "Anniston", 1.0, 0, 0, 0, 0, 0),
    (2, "Alabama", "Auburn-Opelika", 1.06862, 3, 6, 1, 8, -4),
    (3, "Alabama", "Birmingham", 0.925691, -1, -20, 3, -3, 5),
    (4, "Texas", "Austin", 1.25, 10, 50, -5, 2, 0),
    (5, "Texas", "Dallas", 0.92569, 0, 0, 0, 0, 0),
    (6, "Texas", "El Paso", -0.5, 0, 0, 0, 0, 0),
    (7, "Texas", 'Winston, "Twin" City', 1.5, 0, 0, 0, 0, 0),
]


def has_locale(name):
    """Whether the C library knows the locale; otherwise it would quietly run in "C"."""
    listed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    return name.lower().replace("utf-8", "utf8") in (n.lower() for n in listed)


def environment(**extra):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["LC_ALL"] = "C.UTF-8"
    env.update(extra)
    return env


class Folder:
    """A scratch working folder whose "Prices" holds `rows`; None: no file. A
    value given as bytes is stored as text of those bytes, UTF-8 or not."""

    def __init__(self, rows, schema=SCHEMA):
        self._dir = tempfile.TemporaryDirectory()
        self.path = Path(self._dir.name)
        if rows is not None:
            with sqlite3.connect(self.path / "Prices") as db:
                db.execute(schema)
                for row in rows:
                    values = ",".join("CAST(? AS TEXT)" if isinstance(v, bytes) else "?" for v in row)
                    db.execute(f"INSERT INTO PData VALUES ({values})", row)
            db.close()

    def run(self, *arguments, **extra):
        env = environment(XDG_DATA_HOME=str(self.path), XDG_DATA_DIRS=str(self.path), **extra)
        result = subprocess.run([PROGRAM, *arguments], cwd=self.path, env=env, capture_output=True, timeout=30)
        return result.returncode, result.stdout.decode("utf-8"), result.stderr.decode("utf-8")

    def close(self):
        self._dir.cleanup()


class WithFile(unittest.TestCase):
    ROWS = SAMPLE
    SCHEMA = SCHEMA

    def setUp(self):
        if not PROGRAM:
            self.skipTest("BREVANTA_PROGRAM is not set")
        self.folder = Folder(self.ROWS, self.SCHEMA)
        self.addCleanup(self.folder.close)

    def answer(self, *arguments, **extra):
        status, out, err = self.folder.run(*arguments, **extra)
        self.assertEqual((status, err), (0, ""), out)
        return out

    def records(self, *arguments):
        """The csv answer parsed by a csv reader, and the json one by a json parser: the same rows."""
        text = self.answer(*arguments, "--format", "csv")
        self.assertTrue(text.endswith("\r\n"))
        rows = list(csv.reader(io.StringIO(text, newline="")))
        self.assertEqual(rows[0], FIELDS[:len(rows[0])])
        from_json = json.loads(self.answer(*arguments, "--format", "json"))
        if "--list" not in arguments:
            # A comparison or a ranking says what it answers beside its rows.
            self.assertEqual(from_json["salary"], int(arguments[arguments.index("--salary") + 1]))
            self.assertIn(from_json["home"], [row[0] for row in rows[1:]] + [from_json["home"]])
            from_json = from_json["rows"]
        from_csv = [dict(zip(rows[0], (int(v) if f not in ("place", "city", "state") else v
                                       for f, v in zip(rows[0], row)))) for row in rows[1:]]
        self.assertEqual(from_csv, from_json)
        return from_json


class Ranking(WithFile):
    def test_cheapest_first_ties_in_the_files_order(self):
        rows = self.records("--from", "Anniston, Alabama", "--salary", "100000")
        self.assertEqual([(r["place"], r["comparable_salary"]) for r in rows], [
            ("El Paso, Texas", 0),
            ("Birmingham, Alabama", 92569),
            ("Dallas, Texas", 92569),
            ("Anniston, Alabama", 100000),
            ("Auburn-Opelika, Alabama", 106862),
            ("Austin, Texas", 125000),
            ('Winston, "Twin" City, Texas', 150000),
        ])
        self.assertEqual(rows[4], {"place": "Auburn-Opelika, Alabama", "city": "Auburn-Opelika", "state": "Alabama",
                                   "comparable_salary": 106862, "groceries": 3, "housing": 6, "utilities": 1,
                                   "transportation": 8, "health_care": -4})

    def test_a_state_as_to_ranks_its_areas_only(self):
        rows = self.records("--from", "Anniston, Alabama", "--to", "texas", "--salary", "100000")
        self.assertEqual([r["city"] for r in rows], ["El Paso", "Dallas", "Austin", 'Winston, "Twin" City'])

    def test_text_is_aligned_and_plain_when_not_a_terminal(self):
        lines = self.answer("--from", "Anniston, Alabama", "--salary", "100000").splitlines()
        self.assertEqual(lines[0], "Comparable salaries in every area for 100000 $ in Anniston, Alabama, cheapest first:")
        self.assertEqual(lines[1].split("  ")[0].rstrip(), "Place")
        self.assertEqual(lines[3].split(), ["Birmingham,", "Alabama", "92569", "$", "1%", "less", "20%", "less",
                                            "3%", "more", "3%", "less", "5%", "more"])
        self.assertEqual(len({line.index("$") for line in lines[2:]}), 1, "salaries right-aligned")
        self.assertNotIn("\x1b", "\n".join(lines))

    def test_bold_only_in_a_terminal(self):
        leader, follower = pty.openpty()
        env = environment(XDG_DATA_HOME=str(self.folder.path), XDG_DATA_DIRS=str(self.folder.path), TERM="xterm")
        process = subprocess.run([PROGRAM, "--from", "Anniston, Alabama", "--salary", "1"], cwd=self.folder.path,
                                 env=env, stdout=follower, stderr=subprocess.PIPE, timeout=30)
        os.close(follower)
        shown = os.read(leader, 65536).decode("utf-8")
        os.close(leader)
        self.assertEqual(process.returncode, 0)
        self.assertIn("\x1b[1mPlace", shown)


class Comparison(WithFile):
    def test_text_shows_the_windows_results(self):
        self.assertEqual(self.answer("--from", "Anniston, Alabama", "--to", "Auburn-Opelika, Alabama",
                                     "--salary", "100000"),
                         "From Anniston, Alabama, at a salary of 100000 $:\n"
                         "Comparable salary in Auburn-Opelika, Alabama: 106862 $\n"
                         "Price difference:\n"
                         "  Groceries:      3% more\n"
                         "  Housing:        6% more\n"
                         "  Utilities:      1% more\n"
                         "  Transportation: 8% more\n"
                         "  Health Care:    4% less\n")

    def test_machine_formats_write_plain_numbers(self):
        arguments = ("--from", "Anniston", "--to", "Winston", "--salary", "2000000000")
        for form in ("csv", "json"):
            _, out, _ = self.folder.run(*arguments, "--format", form)
            self.assertIn("3000000000", out)

    def test_closed_standard_descriptors(self):
        # The price file must not become standard input or error, and the
        # answer still reaches standard output whole.
        expected = self.answer("--list")
        with tempfile.TemporaryFile() as out:
            env = environment(XDG_DATA_HOME=str(self.folder.path), XDG_DATA_DIRS=str(self.folder.path))
            status = subprocess.run(["sh", "-c", 'exec "$0" --list <&- 2>&-', PROGRAM], cwd=self.folder.path,
                                    env=env, stdout=out, timeout=30).returncode
            out.seek(0)
            self.assertEqual((status, out.read().decode("utf-8")), (0, expected))

    def test_list_prints_places_that_from_and_to_take(self):
        text = self.answer("--list")
        self.assertEqual(text, "Alabama\nAnniston, Alabama\nAuburn-Opelika, Alabama\nBirmingham, Alabama\n\nTexas\n"
                               'Austin, Texas\nDallas, Texas\nEl Paso, Texas\nWinston, "Twin" City, Texas\n')
        listed = self.records("--list")
        self.assertEqual(listed[6], {"place": 'Winston, "Twin" City, Texas', "city": 'Winston, "Twin" City',
                                     "state": "Texas"})
        for line in text.splitlines():
            if ", " in line:
                with self.subTest(line):
                    self.assertEqual(self.records("--from", line, "--to", line, "--salary", "7")[0]["place"], line)


class CommaLocale(WithFile):
    """Its own CTest case, so that a machine where de_DE.UTF-8 can be neither
    found nor made (localedef) shows it SKIPPED instead of running in "C"."""

    # A Coef stored as text reads with the locale's separator: proof that the locale is in force.
    ROWS = SAMPLE + [(9, "Texas", "Waco", "1,5", 0, 0, 0, 0, 0)]

    def setUp(self):
        super().setUp()
        self.extra = {"LC_ALL": "de_DE.UTF-8"}
        if has_locale("de_DE.UTF-8"):
            return
        made = tempfile.TemporaryDirectory()
        self.addCleanup(made.cleanup)
        result = subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8", f"{made.name}/de_DE.UTF-8"],
                                capture_output=True, text=True)
        if not (Path(made.name) / "de_DE.UTF-8").is_dir():
            self.skipTest(f"the locale de_DE.UTF-8 is neither installed nor made by localedef: {result.stderr}")
        self.extra["LOCPATH"] = made.name

    def test_the_locales_comma_reads_figures_and_machine_formats_stay_plain(self):
        rows = {r["city"]: r for r in json.loads(self.answer("--from", "Anniston", "--salary", "100000",
                                                             "--format", "json", **self.extra))["rows"]}
        self.assertEqual(rows["Waco"]["comparable_salary"], 150000)
        arguments = ("--from", "Anniston", "--to", "Winston", "--salary", "2000000000")
        for form in ("csv", "json"):
            self.assertIn("3000000000", self.answer(*arguments, "--format", form, **self.extra))
        self.assertIn("3000000000 $", self.answer(*arguments, **self.extra))


class PlaceMatching(WithFile):
    ROWS = SAMPLE + [(10 + i, "Ohio", f"Spring {i:02}", 1.0, 0, 0, 0, 0, 0) for i in range(12)]

    def test_places(self):
        cases = {
            "exact": ("Austin, Texas", 0, "Austin, Texas"),
            "letter case": ("AUSTIN, texas", 0, "Austin, Texas"),
            "unique prefix": ("aus", 0, "Austin, Texas"),
            "a name that is another's prefix, exactly": ("Spring 01, Ohio", 0, "Spring 01, Ohio"),
            "ambiguous": ("a", 1, "--to 'a' fits 4 places; say which:\n  Alabama\n  Anniston, Alabama\n"
                                  "  Auburn-Opelika, Alabama\n  Austin, Texas\n"),
            "ten candidates at most": ("spring", 1, "  Spring 09, Ohio\n  and 2 more\n"),
            "the one place that contains it": ("paso", 0, "El Paso, Texas"),
            "unknown, with places that contain it": ("sto", 1, "--to 'sto' names no place; places that contain"
                                                               " it:\n  Anniston, Alabama\n  Winston, \"Twin\""
                                                               " City, Texas\n"),
            "unknown": ("Nowhere", 1, "--to 'Nowhere' names no place.\nbrevanta --list shows every place.\n"),
        }
        for name, (typed, status, shown) in cases.items():
            with self.subTest(name):
                got, out, err = self.folder.run("--from", "Anniston", "--to", typed, "--salary", "1",
                                                "--format", "csv")
                self.assertEqual(got, status, err)
                if status == 0:
                    self.assertEqual(list(csv.reader(io.StringIO(out, newline="")))[1][0], shown)
                else:
                    self.assertEqual(out, "")
                    self.assertTrue(err.startswith("brevanta: "), err)
                    self.assertIn(shown, err)
                    self.assertLessEqual(err.count("\n  Spring"), 10)


class HostileNames(WithFile):
    NAMES = {
        "escape sequence": "\x1b[31mRed\x1b]0;title\x07",
        "control character": "Bell\x07\x08",
        "C1 control": "Csi\u009b2J",
        "line breaks": "Line\nBreak\r\u2028",
        "direction controls": "\u202eevil\u202c",
        "right-to-left letters": "\u05e2\u05d9\u05e8",
        # Stored as bytes: 8-bit CSI, OSC, DCS and ST, and bytes that are no UTF-8 at all.
        "8-bit controls": b"Csi\x9b2J Osc\x9d0;t\x9c Dcs\x90q\x9c",
        "not UTF-8": b"Bad\xff\xc3(\xed\xa0\x80\xf4\x90\x80\x80",
    }
    ROWS = [(1, "Home", "Home", 1.0, 0, 0, 0, 0, 0)] + [
        (i + 2, "Bad\x1b[2J\u202e", name, 1.0 + i, 0, 0, 0, 0, 0) for i, name in enumerate(NAMES.values())]

    def assertSafe(self, text):
        for c in text:
            self.assertFalse((ord(c) < 0x20 and c not in "\r\n") or 0x7F <= ord(c) < 0xA0, repr(text))

    def test_nothing_steers_the_terminal(self):
        for form in ("text", "csv", "json"):
            for arguments in (["--list"], ["--from", "Home", "--salary", "1"]):
                with self.subTest(form=form, arguments=arguments):
                    out = self.answer(*arguments, "--format", form)
                    self.assertSafe(out)
                    if form == "json":
                        json.loads(out)
                    if form == "text":
                        # One line per area, and the states' or the headings'; every
                        # name holding direction controls isolated.
                        self.assertEqual(out.count("\n"), len(self.ROWS) + (3 if arguments[0] == "--list" else 2))
                        self.assertNotIn("\u202eevil\u202c,", out)
                        self.assertIn("\u2068\u202eevil\u202c\u2069, \u2068", out)
        _, _, err = self.folder.run("--from", "Home", "--to", "e", "--salary", "1")
        self.assertSafe(err)

    def test_shown_names_are_taken_back(self):
        places = [r["place"] for r in self.records("--list")]
        # Every form shows a name as the window does: balanced, and isolated
        # where it could reorder the text around it.
        self.assertIn("Line\u21b5Break\u21b5\u21b5, \u2068Bad\ufffd[2J\u202e\u202c\u2069", places)
        # A byte that is no UTF-8, or a raw C1 control, shows as U+FFFD, one each.
        self.assertIn("Csi\ufffd2J Osc\ufffd0;t\ufffd Dcs\ufffdq\ufffd, \u2068Bad\ufffd[2J\u202e\u202c\u2069", places)
        self.assertIn("Bad" + "\ufffd" * 2 + "(" + "\ufffd" * 7 + ", \u2068Bad\ufffd[2J\u202e\u202c\u2069", places)
        lines = [line for line in self.answer("--list").splitlines() if ", " in line]
        self.assertEqual(places, lines)
        # Typed as listed, or without the isolation the display adds.
        for place in places:
            for typed in (place, place.replace("\u2068", "").replace("\u2069", "")):
                with self.subTest(typed):
                    self.assertEqual(self.records("--from", "Home", "--to", typed, "--salary", "1")[0]["place"],
                                     place)


class Failures(unittest.TestCase):
    def setUp(self):
        if not PROGRAM:
            self.skipTest("BREVANTA_PROGRAM is not set")

    def test_exit_statuses(self):
        good = ["--from", "Anniston", "--salary", "100000"]
        cases = {
            "an answer": (SAMPLE, good, 0, ""),
            "a place and no salary": (SAMPLE, ["--from", "Anniston"], 1, "--from and --salary go together"),
            "a salary not in digits": (SAMPLE, ["--from", "Anniston", "--salary", "-5"], 1,
                                       "--salary takes whole dollars, in digits only: '-5'"),
            "a salary beyond 32 bits": (SAMPLE, ["--from", "Anniston", "--salary", "5000000000"], 1,
                                        "--salary takes whole dollars from 0 to 2147483647: '5000000000'."),
            "a salary one past the range": (SAMPLE, ["--from", "Anniston", "--salary", "2147483648"], 1,
                                            "--salary takes whole dollars from 0 to 2147483647: '2147483648'."),
            "an unknown format": (SAMPLE, good + ["--format", "xml"], 1, "--format takes text, csv or json"),
            "a list with a place": (SAMPLE, ["--list", "--from", "Anniston"], 1, "--list takes no --from"),
            "a place given twice": (SAMPLE, good + ["--from", "Austin"], 1, "'--from' is given more than once"),
            "no price file": (None, good, 2, 'brevanta: there is no price file "Prices"; looked for it, in this'
                                             " order, at:\n  Prices in the working folder\n  "),
            "a value that does not convert": (SAMPLE + [(9, "Texas", "Waco", "0,9", 0, 0, 0, 0, 0)], good, 2,
                                              "brevanta: '0,9' is not a valid floating point value.\n"),
            "a home that cannot be compared from": ([(100, "Ohio", "Zero", 0.0, 0, 0, 0, 0, 0)] + SAMPLE,
                                                    ["--from", "Zero", "--salary", "1"], 2,
                                                    "brevanta: Floating point division by zero.\n"),
        }
        for name, (rows, arguments, status, message) in cases.items():
            with self.subTest(name):
                folder = Folder(rows)
                try:
                    got, out, err = folder.run(*arguments)
                finally:
                    folder.close()
                self.assertEqual(got, status, err)
                self.assertIn(message, err)
                if status != 0:
                    self.assertEqual(out, "")

    def test_no_price_file_names_each_folder_looked_in(self):
        folder = Folder(None)
        self.addCleanup(folder.close)
        env = environment(XDG_DATA_HOME="/nowhere/home", XDG_DATA_DIRS="/nowhere/a:relative:/nowhere/b")
        result = subprocess.run([PROGRAM, "--from", "Anniston", "--salary", "1"], cwd=folder.path, env=env,
                                capture_output=True, text=True, timeout=30)
        self.assertEqual((result.returncode, result.stdout), (2, ""))
        # Last, the one installed with the program: share/brevanta beside the program's folder.
        beside = Path(PROGRAM).resolve().parents[1] / "share" / "brevanta" / "Prices"
        self.assertEqual(result.stderr, 'brevanta: there is no price file "Prices"; looked for it, in this order,'
                                        " at:\n  Prices in the working folder\n  /nowhere/home/brevanta/Prices\n"
                                        f"  /nowhere/a/brevanta/Prices\n  /nowhere/b/brevanta/Prices\n  {beside}\n")

    def test_no_display_is_needed(self):
        folder = Folder(SAMPLE)
        self.addCleanup(folder.close)
        for platform in (None, "xcb"):
            with self.subTest(platform=platform):
                extra = {"QT_QPA_PLATFORM": platform} if platform else {}
                status, out, err = folder.run("--from", "Anniston", "--salary", "1", **extra)
                self.assertEqual((status, err), (0, ""))
                self.assertIn("Anniston, Alabama", out)


if __name__ == "__main__":
    ctest_main.main(__name__)
