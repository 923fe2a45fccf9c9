"""The built program typed in a terminal: --help (with an example of each of
the terminal's answers), --version and a wrong command line are answered
without a display and open no window; Qt's own options reach Qt.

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
                             "--from", "--to", "--salary", "--format", "--list",
                             'brevanta --from "Anniston-Oxford, Alabama" --to', "--salary 100000 --format csv\n"):
                    self.assertIn(text, result.stdout)

    def test_version_prints_the_projects_version(self):
        for spelling in ("--version", "-v"):
            with self.subTest(spelling=spelling):
                result = run(spelling)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (0, f"Brevanta {VERSION}\n", ""))

    def test_a_wrong_command_line_is_an_error_with_status_1(self):
        cases = {
            "unknown long option": (["--bogus"], "Unknown option 'bogus'."),
            "unknown short option": (["-x"], "Unknown option 'x'."),
            "a file argument": (["prices.db"], "Unexpected argument 'prices.db'"),
            "Qt's option without its value": (["-platform"], "Missing value after '-platform'."),
            "a value for a flag": (["--version=2"], "Unexpected value after '--version'."),
        }
        for name, (arguments, message) in cases.items():
            with self.subTest(name):
                result = run(*arguments)
                self.assertEqual((result.returncode, result.stdout), (1, ""), result.stderr)
                self.assertTrue(result.stderr.startswith(f"{Path(PROGRAM).name}: {message}"), result.stderr)
                self.assertIn(f"Try '{Path(PROGRAM).name} --help'", result.stderr)

    def test_qt_options_in_the_forms_qt_reads_and_no_other(self):
        # How Qt 6.4 takes each of its options out of argv (QCoreApplication,
        # QGuiApplication, QApplication, the xcb platform): "flag", the value as
        # the "next" argument, or that or "assigned" after "=".
        forms = {"qmljsdebugger": "assigned", "platform": "next", "platformpluginpath": "next",
                 "platformtheme": "next", "qwindowgeometry": "next", "qwindowtitle": "next", "qwindowicon": "next",
                 "geometry": "next", "title": "next", "icon": "next", "plugin": "next", "reverse": "flag",
                 "testability": "flag", "style": "assigned", "session": "next", "stylesheet": "assigned",
                 "widgetcount": "flag", "qdevel": "flag", "qdebug": "flag", "display": "next", "name": "next",
                 "visual": "next", "nograb": "flag", "dograb": "flag"}
        accepted, refused = [], [["-sync"], ["--platform=xcb", "-platform", "xcb"]]
        for name, form in forms.items():
            for dashes in ("-", "--"):
                if form == "flag":
                    accepted.append([dashes + name])
                    refused.append([dashes + name + "=1"])
                else:
                    accepted.append([dashes + name, "value"])
                    (accepted if form == "assigned" else refused).append([dashes + name + "=value"])
        # A value is the next argument, whatever it looks like, as Qt takes it.
        accepted.append(["-qwindowtitle", "--platform=xcb"])
        for arguments in accepted:
            with self.subTest(accepted=arguments):
                result = run(*arguments, "--version")
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (0, f"Brevanta {VERSION}\n", ""))
        for arguments in refused:
            with self.subTest(refused=arguments):
                result = run(*arguments, "--version")
                self.assertEqual((result.returncode, result.stdout), (1, ""), result.stderr)
                self.assertTrue(result.stderr.startswith(
                    f"{Path(PROGRAM).name}: Unknown option '{arguments[0].lstrip('-')}'."), result.stderr)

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
