"""The built program typed in a terminal: --help (with an example of each of
the terminal's answers), --version and a wrong command line are answered
without a display, without Qt and open no window; a command line with no
option of the terminal's goes to the window's program, whose Qt takes its
own options and which refuses whatever is left, and which says so in its own
words where there is no display. The options' table agrees with --help, the
bash completion and the manual page.

CTest passes the program in BREVANTA_PROGRAM, the project's version in
BREVANTA_VERSION and the built manual page in BREVANTA_MANUAL. Every run has
no display at all (no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM), so a
run that tried to open a window needs -platform offscreen."""

import os
import re
import subprocess
import sys
import tempfile
import threading
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
import ctest_main  # noqa: E402

PROGRAM = os.environ.get("BREVANTA_PROGRAM", "")
VERSION = os.environ.get("BREVANTA_VERSION", "")


COMPLETION = Path(__file__).resolve().parents[2] / "app" / "completion" / "brevanta"
# What the window's program says instead of Qt's abort, after its name.
NO_DISPLAY = ": no display for the window (DISPLAY and WAYLAND_DISPLAY are not set).\n"
NO_PLATFORM = ": Qt could not start a platform for the window; its reason is above.\n"
IN_THE_TERMINAL = ("It answers in the terminal with no display, as in:\n"
                   '  brevanta --from "Austin, TX" --salary 100000\n  brevanta --list\nbrevanta --help says more.\n')


def no_display(**extra):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")}
    env["LC_ALL"] = "C.UTF-8"
    env.update(extra)
    return env


def run(*arguments, argv0=None, cwd=None, **extra):
    return subprocess.run([argv0 or PROGRAM, *arguments], executable=PROGRAM, env=no_display(**extra), cwd=cwd,
                          capture_output=True, encoding="utf-8", timeout=20)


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
            "unknown long option": (["--bogus", "--version"], "Unknown option '--bogus'."),
            "unknown short option": (["--list", "-x"], "Unknown option '-x'."),
            "a typo beside an option": (["--list", "--formt=csv"], "Unknown option '--formt'; did you mean --format?"),
            "an option's spelling after --": (["--list", "--", "--help"], "Unexpected argument '--help'"),
            "a file argument": (["--list", "prices.db"], "Unexpected argument 'prices.db'"),
            "an option's missing value": (["--from"], "Missing value after '--from'."),
            "a value for a flag": (["--version=2"], "Unexpected value after '--version'."),
            "Qt's option in a ranking": (["--from", "Anniston", "--salary", "1", "--reverse"],
                                         "Unknown option '--reverse'."),
            "Qt's platform with a list": (["-platform", "offscreen", "--list"], "Unknown option '-platform'."),
            "Qt's style, assigned": (["--help", "-style=Fusion"], "Unknown option '-style'."),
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
            "an unknown option": (["--bogus"], "Unknown option '--bogus'."),
        }
        for name, (arguments, message) in cases.items():
            with self.subTest(name):
                result = run("-platform", "offscreen", *arguments)
                self.assertEqual((result.returncode, result.stdout), (1, ""), result.stderr)
                self.assertIn(f"{Path(PROGRAM).name}: {message}\n", result.stderr)

    def test_qt_options_reach_qt(self):
        # The window then runs until it is stopped: its error box, for a
        # "Prices" that no scratch folder holds, shows that it got past Qt's
        # options and its own refusal. Qt's log of the accessible objects it
        # makes is what the offscreen platform says of a box being shown.
        with tempfile.TemporaryDirectory() as folder:
            env = no_display(XDG_DATA_HOME=folder, XDG_DATA_DIRS=folder,
                             QT_LOGGING_RULES="qt.accessibility.cache.debug=true")
            process = subprocess.Popen(
                [PROGRAM, "-platform", "offscreen", "-style=Fusion", "--reverse", "-qwindowtitle", "Title"],
                cwd=folder, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, encoding="utf-8")
            # A bound for a window that never shows its box, not a wait for it.
            bound = threading.Timer(30, process.kill)
            bound.start()
            try:
                said = []
                for line in process.stderr:
                    said.append(line)
                    if 'name="unable to open database file."' in line:
                        break
                running = process.poll() is None
            finally:
                bound.cancel()
                process.kill()
                process.communicate()
            self.assertTrue(running, f"ended with {process.returncode}: {''.join(said)[-2000:]}")

    def test_without_a_display_the_window_says_so_in_its_own_words(self):
        # No core and no signal: the status is 1, the program's own.
        name = Path(PROGRAM).name
        try_help = f"Try '{name} --help' for more information.\n"
        cases = {
            "no command line": ([], {}, name + NO_DISPLAY + IN_THE_TERMINAL),
            "a typo": (["--lis"], {}, f"{name}: Unknown option '--lis'; did you mean --list?\n" + try_help),
            "a typo in capitals": (["--LIST"], {}, f"{name}: Unknown option '--LIST'; did you mean --list?\n" + try_help),
            "Qt's options and no display": (["-style", "Fusion", "--reverse"], {}, name + NO_DISPLAY + IN_THE_TERMINAL),
            "a platform Qt does not have": (["-platform", "bogus"], {}, name + NO_PLATFORM + IN_THE_TERMINAL),
            "a display that does not answer": ([], {"DISPLAY": ":4711"}, name + NO_PLATFORM + IN_THE_TERMINAL),
        }
        for case, (arguments, extra, ending) in cases.items():
            with self.subTest(case), tempfile.TemporaryDirectory() as folder:
                result = run(*arguments, cwd=folder, **extra)
                self.assertEqual((result.returncode, result.stdout), (1, ""), result.stderr)
                self.assertTrue(result.stderr.endswith(ending), result.stderr)
                self.assertNotIn("This application failed to start", result.stderr)
                self.assertEqual(list(Path(folder).iterdir()), [])

    def test_what_was_typed_is_shown_with_its_control_characters_visible(self):
        name = "bre\x1b[2Jvanta"
        shown = "bre\ufffd[2Jvanta"
        cases = {
            "an unknown option": ((), ["--list", "--\x1b[31mx\x07"], "Unknown option '--\ufffd[31mx\ufffd'."),
            "an argument": ((), ["--list", "\x1b]0;title\x07"],
                            "Unexpected argument '\ufffd]0;title\ufffd': the program takes no file."),
            "a format": ((), ["--list", "--format", "\x1b[2J"], "--format takes text, csv or json, not '\ufffd[2J'."),
            "the window's leftover": ((), ["-platform", "offscreen", "\x1b[31mstray"],
                                      "Unexpected argument '\ufffd[31mstray': the program takes no file."),
            "the program's name": ((name,), ["--bogus", "--list"], "Unknown option '--bogus'."),
        }
        for case, (argv0, arguments, message) in cases.items():
            with self.subTest(case):
                result = run(*arguments, argv0=argv0[0] if argv0 else None)
                program = shown if argv0 else Path(PROGRAM).name
                self.assertEqual(result.returncode, 1, result.stderr)
                said = result.stderr[result.stderr.find(f"{program}: "):]  # after any note of Qt's
                self.assertEqual(said, f"{program}: {message}\nTry '{program} --help' for more information.\n")
        usage = run("--help", argv0=name).stdout.splitlines()[0]
        self.assertEqual(usage, f"Usage: {shown} [options]")

    def help_options(self):
        """--help's option list: each option's spellings and argument, and its words."""
        help_text = run("--help").stdout
        listed = help_text.split("\nOptions:\n", 1)[1].split("\n\n", 1)[0]
        options = {}
        for line in listed.splitlines():
            if line.startswith("  -"):
                head, words = re.match(r"  (\S.*?)(?:  +(.*))?$", line).groups()
                options[head] = words or ""
            else:
                options[head] += " " + line.strip()
        return options

    def offered(self, *words):
        """What the bash completion offers for the last word, as bash asks it on Tab."""
        script = ('source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _brevanta;'
                  ' printf "%s\\n" "${COMPREPLY[@]}"')
        result = subprocess.run(["bash", "-c", script, "_", str(COMPLETION), "brevanta", *words],
                                env=no_display(PATH=f"{Path(PROGRAM).parent}:{os.environ['PATH']}"),
                                capture_output=True, text=True, timeout=20)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        return [line for line in result.stdout.splitlines() if line]

    def test_help_the_completion_and_the_manual_name_the_same_options(self):
        options = self.help_options()
        complete = run("--complete-options").stdout.splitlines()
        long_names = [head.split(", ")[-1].split(" ")[0] for head in options]
        self.assertEqual(list(dict.fromkeys(line.split("=")[0] for line in complete)), long_names)
        for head, words in options.items():
            with self.subTest(head):
                option = head.split(", ")[-1].split(" ")[0]
                values = [line.split("=", 1)[1] for line in complete if line.startswith(option + "=")]
                self.assertEqual(" <" in head, bool(values), "a value in --help and in the completion's list")
                for value in filter(None, values):
                    self.assertIn(value, words)
                if values:
                    self.assertEqual(self.offered(option, ""), [value for value in values if value])
        self.assertEqual(self.offered("--"), long_names)

        manual = os.environ.get("BREVANTA_MANUAL", "")
        if not manual:
            self.skipTest("BREVANTA_MANUAL is not set")
        section = Path(manual).read_text(encoding="utf-8").split("\n.SH OPTIONS\n", 1)[1].split("\n.SH ", 1)[0]
        tags = set()
        for tag in re.findall(r"^\.TP\n(.*)$", section, re.MULTILINE):
            words = tag.split(" ", 1)[1].replace("\\-", "-").replace('"', "")
            tags.add(re.sub(r"\s+,", ",", " ".join(words.split())))
        self.assertEqual(tags, {re.sub(r"<(\w+)>", r"\1", head) for head in options})


if __name__ == "__main__":
    ctest_main.main(__name__)
