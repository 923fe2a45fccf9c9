"""The built program answering places as people name them, from the built
"Prices" and "Places" in its working folder: big cities, counties, ZIP codes
and the names people use, the one line standard error says of a choice, and
a text answer that names what it compared. CTest passes the program in
BREVANTA_PROGRAM and the built files in BREVANTA_PRICES_FILE and
BREVANTA_PLACES_FILE."""

import json
import os
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
import ctest_main  # noqa: E402
from test_answers import PROGRAM, SAMPLE, Folder  # noqa: E402

PRICES = os.environ.get("BREVANTA_PRICES_FILE", "")
PLACES = os.environ.get("BREVANTA_PLACES_FILE", "")

NEW_YORK = "New York-Newark-Jersey City (NY-NJ), New York"
AUSTIN = "Austin-Round Rock-San Marcos, Texas"
SUSSEX = ("brevanta: --from '19973' is in Sussex County, Delaware, which lies in Delaware's nonmetropolitan part,"
          " for which BEA publishes no figures.\n")

# What --from takes: the home it names (None: none), and standard error whole.
CASES = {
    "a big city of two states": ("Boston", "Boston-Cambridge-Newton (MA-NH), Massachusetts",
                                 "brevanta: --from 'Boston' is Boston-Cambridge-Newton (MA-NH), Massachusetts, the first"
                                 " state of its title; the area is also listed as 'Boston-Cambridge-Newton (MA-NH), New"
                                 " Hampshire'.\n"),
    "an abbreviation": ("nyc", NEW_YORK, ""),
    "the city of an area": ("New York City", NEW_YORK, ""),
    "a borough": ("Brooklyn", NEW_YORK, f"brevanta: --from 'Brooklyn' is Kings County, New York: {NEW_YORK}.\n"),
    "two letters": ("SF", "San Francisco-Oakland-Fremont, California", ""),
    "saint in full": ("Saint Louis", "St. Louis (MO-IL), Missouri",
                      "brevanta: --from 'Saint Louis' is St. Louis (MO-IL), Missouri, the first state of its title;"
                      " the area is also listed as 'St. Louis (MO-IL), Illinois'.\n"),
    "st and a code": ("St Louis, MO", "St. Louis (MO-IL), Missouri", ""),
    "a county": ("Travis County", AUSTIN, f"brevanta: --from 'Travis County' is Travis County, Texas: {AUSTIN}.\n"),
    "a ZIP code": ("78701", AUSTIN, f"brevanta: --from '78701' is in Travis County, Texas: {AUSTIN}.\n"),
    "a ZIP code in an area's second state": (
        "98660", "Portland-Vancouver-Hillsboro (OR-WA), Washington",
        "brevanta: --from '98660' is in Clark County, Washington: Portland-Vancouver-Hillsboro (OR-WA), Washington.\n"),
    "the one name that contains it": ("Honolulu", "Urban Honolulu, Hawaii",
                                      "brevanta: --from 'Honolulu' is Urban Honolulu, Hawaii, the one place whose name"
                                      " contains it.\n"),
    "two areas": ("Portland", None, "brevanta: --from 'Portland' fits 2 places; say which:\n"
                                    "  Portland-South Portland, Maine\n  Portland-Vancouver-Hillsboro (OR-WA), Oregon\n"
                                    "brevanta --list shows every place.\n"),
    "a whole part before a start": ("Charlotte", "Charlotte-Concord-Gastonia (NC-SC), North Carolina",
                                    "brevanta: --from 'Charlotte' is Charlotte-Concord-Gastonia (NC-SC), North Carolina,"
                                    " the first state of its title; the area is also listed as 'Charlotte-Concord-"
                                    "Gastonia (NC-SC), South Carolina'; for another reading, type 'Charlottesville,"
                                    " Virginia'.\n"),
    "no figures": ("19973", None, SUSSEX),
    "the price file's own name first": ("Manhattan", "Manhattan, Kansas",
                                        "brevanta: --from 'Manhattan' is Manhattan, Kansas; for another reading, type"
                                        " 'New York County, New York'.\n"),
    "a spelling as --list prints it": ("Manhattan, Kansas", "Manhattan, Kansas", ""),
}


class ShippedFolder(unittest.TestCase):
    """A working folder holding copies of the built "Prices" and "Places"."""

    def setUp(self):
        if not (PROGRAM and PRICES and PLACES):
            self.skipTest("BREVANTA_PROGRAM, BREVANTA_PRICES_FILE or BREVANTA_PLACES_FILE is not set")
        self.folder = Folder(None)
        self.addCleanup(self.folder.close)
        shutil.copy(PRICES, self.folder.path / "Prices")
        shutil.copy(PLACES, self.folder.path / "Places")


class PeoplesNames(ShippedFolder):
    def test_what_from_takes_and_what_it_says(self):
        for name, (typed, home, said) in CASES.items():
            with self.subTest(name):
                status, out, err = self.folder.run("--from", typed, "--to", AUSTIN, "--salary", "100000",
                                                   "--format", "json")
                self.assertEqual((status, err), (0 if home else 1, said))
                if home:
                    self.assertEqual(json.loads(out)["home"], home)

    def test_a_postal_code_keeps_its_meaning(self):
        status, out, err = self.folder.run("--from", "Boston, MA", "--to", "LA", "--salary", "1", "--format", "json")
        self.assertEqual(status, 0, err)
        self.assertEqual({row["state"] for row in json.loads(out)["rows"]}, {"Louisiana"})
        self.assertTrue(err.startswith("brevanta: --to 'LA' is taken as the state Louisiana;"), err)

    def test_every_text_answer_names_home_target_and_salary(self):
        cases = {
            "a comparison": (["--to", "Honolulu"],
                             ["From Boston-Cambridge-Newton (MA-NH), Massachusetts, at a salary of 100000 $:",
                              "Comparable salary in Urban Honolulu, Hawaii: "]),
            "a state's areas": (["--to", "TX"], ["Comparable salaries in Texas for 100000 $ in Boston-Cambridge-Newton"
                                                 " (MA-NH), Massachusetts, cheapest first:"]),
            "every area": ([], ["Comparable salaries in every area for 100000 $ in Boston-Cambridge-Newton (MA-NH),"
                                " Massachusetts, cheapest first:"]),
        }
        for name, (to, starts) in cases.items():
            with self.subTest(name):
                status, out, err = self.folder.run("--from", "Boston", *to, "--salary", "100000")
                self.assertEqual(status, 0, err)
                for line, start in zip(out.splitlines(), starts):
                    self.assertTrue(line.startswith(start), line)


class OtherFiles(unittest.TestCase):
    def setUp(self):
        if not (PROGRAM and PLACES):
            self.skipTest("BREVANTA_PROGRAM or BREVANTA_PLACES_FILE is not set")

    def test_another_price_file_or_no_place_file(self):
        cases = {
            "an area not in this price file": (True, "brevanta: --from '78701' is in Travis County, Texas, whose area"
                                                     f" {AUSTIN} is not in this price file.\n"),
            "no place file": (False, "brevanta: --from '78701' names no place.\nbrevanta --list shows every place.\n"
                                     "ZIP codes, counties and the names people use need the place file \"Places\","
                                     " which was not found.\n"),
        }
        for name, (with_places, said) in cases.items():
            with self.subTest(name):
                folder = Folder(SAMPLE)
                self.addCleanup(folder.close)
                if with_places:
                    shutil.copy(PLACES, folder.path / "Places")
                self.assertEqual(folder.run("--from", "78701", "--salary", "1"), (1, "", said))


if __name__ == "__main__":
    ctest_main.main(__name__)
