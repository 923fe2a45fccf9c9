"""The built program typed in a terminal: --help (with an example of each of
the terminal's answers), --version and a wrong command line are answered
without a display, without Qt and open no window; a command line with no
option of the terminal's goes to the window's program, whose Qt takes its
own options and which refuses whatever is left.

CTest passes the program in BREVANTA_PROGRAM and the project's version in
BREVANTA_VERSION. Every run has no display at all (no DISPLAY, no
WAYLAND_DISPLAY, no QT_QPA_PLATFORM), so a run that tried to open a window
would end with Qt's "could not connect to display" abort."""

import os
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
import ctest_main  # noqa: E402

PROGRAM = os.environ.get("BREVANTA_PROGRAM", "")
VERSION = os.environ.get("BREVANTA_VERSION", "")


def no_display():
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["LC_ALL"] = "C.UTF-8"
    return env


def run(*arguments):
    return subprocess.run([PROGRAM, *arguments], env=no_display(), capture_output=True, text=True,
                          timeout=20)


class Terminal(unittest.TestCase):
    def setUp(self):
        if not PROGRAM:
            self.skipTest("BREVANTA_PROGRAM is not set")

    def test_help_prints_usage_and_where_prices_are_found(self):
        for spelling in ("--help", "-h", "-?", "-help"):
            with self.subTest(spelling=spelling):
                result = run(spelling)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertTrue(result.stdout.startswith("Usage: "), result.stdout)
                for text in ("--version", '"Prices"', "XDG_DATA_DIRS", "-platform", "brevanta(1)",
                             "--from", "--to", "--salary", "--format", "--list", "--top", "--sort",
                             "--dearest-first", '"Austin, TX"', "health-care",
                             'brevanta --from "Austin, TX" --to', "--dearest-first --format csv\n"):
                    self.assertIn(text, result.stdout)

    def test_version_prints_the_projects_version(self):
        for spelling in ("--version", "-v"):
            with self.subTest(spelling=spelling):
                result = run(spelling)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertEqual(result.stdout.splitlines()[0], f"Brevanta {VERSION}")
                self.assertEqual(result.stdout.splitlines()[1],
                                 "Figures: BEA 2024 Regional Price Parities (released February 19, 2026) and AHRQ"
                                 " MEPS-IC 2025 employer health-insurance premiums by state.")

    def test_the_manual_names_the_same_sources(self):
        manual = os.environ.get("BREVANTA_MANUAL", "")
        if not manual:
            self.skipTest("BREVANTA_MANUAL is not set")
        sources = run("--version").stdout.splitlines()[1]
        self.assertIn(sources + "\n", Path(manual).read_text(encoding="utf-8"))

    def test_a_wrong_command_line_is_an_error_with_status_1(self):
        # Any of the terminal's options makes the whole command line the terminal's.
        cases = {
            "unknown long option": (["--bogus", "--version"], "Unknown option 'bogus'."),
            "unknown short option": (["--list", "-x"], "Unknown option 'x'."),
            "a file argument": (["--list", "prices.db"], "Unexpected argument 'prices.db'"),
            "an option's missing value": (["--from"], "Missing value after '--from'."),
            "a value for a flag": (["--version=2"], "Unexpected value after '--version'."),
            "Qt's option in a ranking": (["--from", "Anniston", "--salary", "1", "--reverse"],
                                         "Unknown option 'reverse'."),
            "Qt's platform with a list": (["-platform", "offscreen", "--list"], "Unknown option 'platform'."),
            "Qt's style, assigned": (["--help", "-style=Fusion"], "Unknown option 'style'."),
        }
        for name, (arguments, message) in cases.items():
            with self.subTest(name):
                result = run(*arguments)
                self.assertEqual((result.returncode, result.stdout), (1, ""), result.stderr)
                self.assertTrue(result.stderr.startswith(f"{Path(PROGRAM).name}: {message}"), result.stderr)
                self.assertIn(f"Try '{Path(PROGRAM).name} --help'", result.stderr)

    def test_option_values_in_both_forms(self):
        for arguments in (["--format", "xml", "--list"], ["--format=xml", "--list"], ["-format=xml", "--list"]):
            with self.subTest(arguments):
                result = run(*arguments)
                self.assertEqual(result.returncode, 1)
                self.assertIn("--format takes text, csv or json, not 'xml'.", result.stderr)
        # A value is the next argument, whatever it looks like.
        result = run("--from", "--list", "--salary", "-1")
        self.assertEqual(result.returncode, 1)
        self.assertIn("--salary takes whole dollars, in digits only: '-1'", result.stderr)

    def test_help_and_version_fail_where_their_text_cannot_be_written(self):
        for arguments in (["--help"], ["--version"]):
            for output, name in (("/dev/full", "a full device"), (None, "a closed standard output")):
                with self.subTest(arguments=arguments, output=name):
                    redirect = f">{output}" if output else ">&-"
                    result = subprocess.run(["sh", "-c", f'exec "$0" "$@" {redirect}', PROGRAM, *arguments],
                                            env=no_display(), capture_output=True, text=True, timeout=20)
                    self.assertEqual(result.returncode, 2, result.stderr)
                    self.assertIn("could not be written in full", result.stderr)

    def test_links_no_qt_library(self):
        libraries = subprocess.run(["ldd", PROGRAM], capture_output=True, text=True, check=True).stdout
        self.assertIn("libsqlite3", libraries)
        self.assertNotIn("libQt", libraries)

    def test_the_window_refuses_what_qt_leaves(self):
        # No option of the terminal's: the window's program starts, Qt takes
        # -platform and its value, and what is left ends it before any window.
        cases = {
            "an argument": (["stray"], "Unexpected argument 'stray': the program takes no file."),
            "an unknown option": (["--bogus"], "Unknown option 'bogus'."),
        }
        for name, (arguments, message) in cases.items():
            with self.subTest(name):
                result = run("-platform", "offscreen", *arguments)
                self.assertEqual((result.returncode, result.stdout), (1, ""), result.stderr)
                self.assertIn(f"{Path(PROGRAM).name}: {message}\n", result.stderr)

    def test_qt_options_reach_qt(self):
        # Without -platform offscreen, Qt would abort for want of a display.
        # The window then runs (its error box waits for a "Prices" that no
        # scratch folder holds) until it is stopped.
        with tempfile.TemporaryDirectory() as folder:
            env = {**no_display(), "XDG_DATA_HOME": folder, "XDG_DATA_DIRS": folder}
            process = subprocess.Popen(
                [PROGRAM, "-platform", "offscreen", "-style=Fusion", "--reverse", "-qwindowtitle", "Title"],
                cwd=folder, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            time.sleep(2)
            running = process.poll() is None
            process.kill()
            _, stderr = process.communicate()
            self.assertTrue(running, f"ended with {process.returncode}: {stderr}")


if __name__ == "__main__":
    ctest_main.main(__name__)
