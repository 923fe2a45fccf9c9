"""What `cmake --install` puts on the machine: the desktop entry, the AppStream
metainfo and the icons, installed into a scratch DESTDIR and checked with the
freedesktop.org validators (Debian desktop-file-utils and appstream); the
installed `brevanta`, which answers in the terminal with no Qt library and
starts the installed window's program for any other command line; and an
install under a prefix of its own, which finds its "Prices" from its own folder.

CTest passes the build in BREVANTA_BUILD_DIR, the install prefix in
BREVANTA_PREFIX, where "Prices" is installed under it in BREVANTA_DATA_DIR, the
application id in BREVANTA_APP_ID, the version in BREVANTA_VERSION and the icon
sizes, separated by commas, in BREVANTA_ICON_SIZES."""

import configparser
import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
import ctest_main  # noqa: E402

BUILD_DIR = os.environ.get("BREVANTA_BUILD_DIR", "")
PREFIX = os.environ.get("BREVANTA_PREFIX", "/usr/local")
DATA_DIR = os.environ.get("BREVANTA_DATA_DIR", "share/brevanta")
APP_ID = os.environ.get("BREVANTA_APP_ID", "")
VERSION = os.environ.get("BREVANTA_VERSION", "")
ICON_SIZES = [int(s) for s in os.environ.get("BREVANTA_ICON_SIZES", "").split(",") if s]
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def tool(name):
    found = shutil.which(name)
    if not found:
        raise AssertionError(f"{name} is missing: run scripts/setup.sh")
    return found


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != PNG_SIGNATURE or head[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG file")
    return struct.unpack(">II", head[16:24])


class Installed(unittest.TestCase):
    """Installs the build once per test class into its own scratch DESTDIR."""

    @classmethod
    def setUpClass(cls):
        if not BUILD_DIR or not APP_ID:
            raise unittest.SkipTest("BREVANTA_BUILD_DIR and BREVANTA_APP_ID are not set")
        cls.destdir = Path(tempfile.mkdtemp(prefix="brevanta-install-"))
        cls.addClassCleanup(shutil.rmtree, cls.destdir)
        result = subprocess.run(["cmake", "--install", BUILD_DIR],
                                env={**os.environ, "DESTDIR": str(cls.destdir)},
                                capture_output=True, text=True)
        if result.returncode != 0:
            raise AssertionError(f"cmake --install failed:\n{result.stdout}{result.stderr}")
        cls.share = cls.staged(PREFIX) / "share"
        cls.desktop_file = cls.share / "applications" / f"{APP_ID}.desktop"
        cls.metainfo_file = cls.share / "metainfo" / f"{APP_ID}.metainfo.xml"

    @classmethod
    def staged(cls, installed_path):
        """Where an installed absolute path lies inside the scratch DESTDIR."""
        return cls.destdir / Path(installed_path).relative_to("/")

    def desktop_entry(self):
        parser = configparser.ConfigParser(interpolation=None, delimiters=("=",))
        parser.optionxform = str
        parser.read(self.desktop_file, encoding="utf-8")
        return parser["Desktop Entry"]


class DesktopEntry(Installed):
    def test_passes_desktop_file_validate_without_a_remark(self):
        result = subprocess.run([tool("desktop-file-validate"), str(self.desktop_file)],
                                capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))

    def test_starts_the_installed_program_beside_its_prices(self):
        entry = self.desktop_entry()
        program = self.staged(entry["Exec"].split()[0])
        self.assertTrue(os.access(program, os.X_OK), f"{program} is not an installed program")
        self.assertTrue((self.staged(entry["Path"]) / "Prices").is_file(),
                        f"Path={entry['Path']} holds no \"Prices\"")

    def test_names_the_installed_icon_and_a_finance_category(self):
        entry = self.desktop_entry()
        self.assertEqual(entry["Icon"], APP_ID)
        self.assertTrue({"Office", "Finance"} <= set(filter(None, entry["Categories"].split(";"))))


class Metainfo(Installed):
    def test_passes_appstreamcli_validate_pedantic(self):
        # Remarks of the "info" kind pass (the validator does not know the
        # reserved top-level domain .example); every other remark fails.
        result = subprocess.run(
            [tool("appstreamcli"), "validate", "--no-net", "--pedantic", "--no-color",
             str(self.metainfo_file)],
            capture_output=True, text=True)
        remarks = [line for line in result.stdout.splitlines() if line[:3] in ("E: ", "W: ", "P: ")]
        self.assertEqual((result.returncode, remarks), (0, []), result.stdout + result.stderr)

    def test_agrees_with_the_installed_entry_icon_and_version(self):
        root = ET.parse(self.metainfo_file).getroot()
        self.assertEqual(root.findtext("id"), APP_ID)
        launchable = root.find("launchable[@type='desktop-id']").text
        self.assertTrue((self.share / "applications" / launchable).is_file(), launchable)
        icon = root.find("icon[@type='stock']").text
        self.assertTrue(list((self.share / "icons" / "hicolor").glob(f"*/apps/{icon}.png")), icon)
        self.assertEqual([r.get("version") for r in root.iter("release")], [VERSION])
        categories = {c.text for c in root.iter("category")}
        self.assertEqual(categories, set(filter(None, self.desktop_entry()["Categories"].split(";"))))
        self.assertIsNotNone(root.find("content_rating[@type='oars-1.1']"))


class Programs(Installed):
    def brevanta(self, *arguments):
        folder = Path(tempfile.mkdtemp(prefix="brevanta-run-"))
        self.addCleanup(shutil.rmtree, folder)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(LC_ALL="C.UTF-8", XDG_DATA_HOME=str(folder), XDG_DATA_DIRS=str(self.share))
        return subprocess.run([str(self.staged(PREFIX) / "bin" / "brevanta"), *arguments], cwd=folder, env=env,
                              capture_output=True, text=True, timeout=30)

    def test_the_terminal_answers_from_the_installed_prices_with_no_qt(self):
        result = self.brevanta("--list")
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertIn(", ", result.stdout)
        needed = subprocess.run(["readelf", "-dW", str(self.staged(PREFIX) / "bin" / "brevanta")],
                                capture_output=True, text=True, check=True).stdout
        self.assertNotIn("libQt", needed)

    def test_any_other_command_line_reaches_the_installed_window(self):
        # Qt takes -platform; the window's program refuses what is left.
        result = self.brevanta("-platform", "offscreen", "stray")
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("brevanta: Unexpected argument 'stray'", result.stderr)

    def test_the_bash_completion_is_installed_and_offers_installed_places(self):
        completion = self.share / "bash-completion" / "completions" / "brevanta"
        folder = Path(tempfile.mkdtemp(prefix="brevanta-run-"))
        self.addCleanup(shutil.rmtree, folder)
        env = {**os.environ, "LC_ALL": "C.UTF-8", "XDG_DATA_HOME": str(folder), "XDG_DATA_DIRS": str(self.share),
               "PATH": f"{self.staged(PREFIX) / 'bin'}:{os.environ['PATH']}"}
        script = ('source "$1"; COMP_WORDS=(brevanta --from Austin); COMP_CWORD=2; _brevanta;'
                  ' printf "%s\\n" "${COMPREPLY[@]}"')
        result = subprocess.run(["bash", "-c", script, "_", str(completion)], cwd=folder, env=env,
                                capture_output=True, text=True, timeout=30)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        offered = subprocess.run(["bash", "-c", f"printf %s {result.stdout.strip()}"], capture_output=True,
                                 text=True).stdout
        self.assertEqual(offered, "Austin-Round Rock-San Marcos, Texas")


class Relocated(unittest.TestCase):
    """Installed with `cmake --install --prefix` under a scratch prefix, as
    under /opt/brevanta, and started from an empty folder whose XDG data
    folders are empty too: only the program's own folder leads to its file."""

    @classmethod
    def setUpClass(cls):
        if not BUILD_DIR:
            raise unittest.SkipTest("BREVANTA_BUILD_DIR is not set")
        cls.prefix = Path(tempfile.mkdtemp(prefix="brevanta-prefix-"))
        cls.addClassCleanup(shutil.rmtree, cls.prefix)
        result = subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", str(cls.prefix)],
                                capture_output=True, text=True)
        if result.returncode != 0:
            raise AssertionError(f"cmake --install failed:\n{result.stdout}{result.stderr}")
        # A file of the test's own in place of the installed one: what --list prints shows which file it read.
        cls.prices = cls.prefix / DATA_DIR / "Prices"
        cls.prices.unlink()
        with sqlite3.connect(cls.prices) as db:
            db.execute("CREATE TABLE PData (ID INTEGER PRIMARY KEY, State TEXT, City TEXT, Coef REAL,"
                       ' Groceries INTEGER, Housing INTEGER, Utilities INTEGER, Transportation INTEGER,'
                       ' "Health Care" INTEGER)')
            db.executemany("INSERT INTO PData VALUES (?, ?, ?, 1.0, 0, 0, 0, 0, 0)",
                           [(1, "Ohio", "Dayton"), (2, "Utah", "Ogden")])
        db.close()

    def brevanta(self, *arguments):
        folder = Path(tempfile.mkdtemp(prefix="brevanta-run-"))
        self.addCleanup(shutil.rmtree, folder)
        for empty in ("home", "dirs"):
            (folder / empty).mkdir()
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(LC_ALL="C.UTF-8", XDG_DATA_HOME=str(folder / "home"), XDG_DATA_DIRS=str(folder / "dirs"))
        return subprocess.run([str(self.prefix / "bin" / "brevanta"), *arguments], cwd=folder, env=env,
                              capture_output=True, text=True, timeout=30)

    def test_the_terminal_reads_the_file_installed_with_it(self):
        result = self.brevanta("--list")
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual([line for line in result.stdout.splitlines() if ", " in line],
                         ["Dayton, Ohio", "Ogden, Utah"])

    def test_without_it_the_terminal_names_where_it_looked_last(self):
        moved = self.prices.with_name("Prices.away")
        self.prices.rename(moved)
        self.addCleanup(moved.rename, self.prices)
        result = self.brevanta("--list")
        self.assertEqual((result.returncode, result.stdout), (2, ""))
        self.assertTrue(result.stderr.endswith(f"/dirs/brevanta/Prices\n  {self.prices}\n"), result.stderr)


class Icons(Installed):
    def test_every_size_is_installed_at_that_size(self):
        self.assertTrue(ICON_SIZES, "BREVANTA_ICON_SIZES is empty")
        hicolor = self.share / "icons" / "hicolor"
        self.assertEqual(sorted(p.name for p in hicolor.iterdir()),
                         sorted(f"{s}x{s}" for s in ICON_SIZES))
        for size in ICON_SIZES:
            with self.subTest(size=size):
                icon = hicolor / f"{size}x{size}" / "apps" / f"{APP_ID}.png"
                self.assertEqual(png_size(icon), (size, size))


if __name__ == "__main__":
    ctest_main.main(__name__)
