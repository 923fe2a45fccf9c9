"""The built "Places" file, and make_database refusing malformed place rows.

CTest passes the built file in BREVANTA_PLACES_FILE and the tool in
BREVANTA_MAKE_DATABASE."""

import contextlib
import csv
import os
import re
import sqlite3
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "data"))
sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

import convert  # noqa: E402
import ctest_main  # noqa: E402
import places_geometry  # noqa: E402

PLACES = os.environ.get("BREVANTA_PLACES_FILE", "")
MAKE_DATABASE = os.environ.get("BREVANTA_MAKE_DATABASE", "")
SOURCE = REPO / "data" / "places"
TABLES = [("States", "states.csv"), ("Areas", "areas.csv"), ("Counties", "counties.csv"),
          ("UnpricedShapes", "unpriced_shapes.csv"), ("Zips", "zips.csv"), ("Names", "names.csv"),
          ("Frame", "frame.csv")]
PORTLAND = "Portland-Vancouver-Hillsboro (OR-WA)"
NEW_YORK = ("New York", "New York-Newark-Jersey City (NY-NJ)")
WASHINGTON_DC = ("District of Columbia", "Washington-Arlington-Alexandria (DC-VA-MD-WV)")


def open_read_only(path):
    return sqlite3.connect(Path(path).resolve().as_uri() + "?mode=ro", uri=True)


def read_csv(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.reader(f))


@unittest.skipUnless(PLACES, "BREVANTA_PLACES_FILE does not name the built Places file")
class BuiltPlaces(unittest.TestCase):
    def setUp(self):
        self.assertTrue(Path(PLACES).is_file(), f"{PLACES} is not built")
        self.db = open_read_only(PLACES)
        self.addCleanup(self.db.close)

    def test_holds_every_committed_row(self):
        for table, name in TABLES:
            with self.subTest(table=table):
                header, *rows = read_csv(SOURCE / name)
                columns = ", ".join(f'"{column}"' for column in header)
                stored = [tuple("" if v is None else str(v) for v in row)
                          for row in self.db.execute(f"SELECT {columns} FROM {table}")]
                self.assertEqual(sorted(stored), sorted(tuple(row) for row in rows))
        self.assertEqual(self.db.execute("PRAGMA foreign_key_check").fetchall(), [])

    def test_every_row_of_prices_is_an_area_with_counties_and_a_shape(self):
        prices = {(row["State"], row["City"]) for row in csv.DictReader(open(REPO / "data" / "prices.csv",
                                                                            encoding="utf-8", newline=""))}
        areas = self.db.execute("SELECT State, City, Shape, (SELECT count(*) FROM Counties c"
                                ' WHERE c."Area State" = a.State AND c."Area City" = a.City) FROM Areas a').fetchall()
        self.assertEqual(len(areas), 485)
        self.assertEqual({(state, city) for state, city, *_ in areas}, prices)
        left, top, width, height = self.db.execute('SELECT "Left", Top, Width, Height FROM Frame').fetchone()
        shapes = [(f"{city}, {state}", shape) for state, city, shape, _ in areas]
        shapes += self.db.execute("SELECT FIPS, Shape FROM UnpricedShapes UNION ALL"
                                  " SELECT State, Shape FROM States WHERE Shape IS NOT NULL").fetchall()
        self.assertEqual(len(shapes), 485 + 1 + 51)
        for name, shape in shapes:
            with self.subTest(shape=name):
                points = [p for ring in places_geometry.parse_shape(shape) for p in ring]
                self.assertTrue(all(left <= x <= left + width and top <= y <= top + height for x, y in points))
        self.assertEqual([name for name, _, _, counties in areas if counties == 0], [])

    def test_every_county_of_the_states_has_an_area_but_sussex_delaware(self):
        rows = self.db.execute('SELECT c.FIPS, s.FIPS, c."Area State", c."No Figures" FROM Counties c'
                               " JOIN States s ON s.State = c.State").fetchall()
        self.assertEqual(len(rows), 3233)
        self.assertEqual([fips for fips, state, *_ in rows if fips[:2] != state], [])
        in_states = [row for row in rows if row[1] in convert.STATE_BY_FIPS]
        self.assertEqual(len(in_states), 3144)
        self.assertEqual([(fips, reason) for fips, _, area, reason in in_states if area is None],
                         [("10005", "state without nonmetropolitan figures")])
        territories = {reason for fips, state, area, reason in rows if state not in convert.STATE_BY_FIPS}
        self.assertEqual(territories, {"territory"})

    def test_zip_codes_lie_in_their_counties(self):
        cases = [
            ("78701", "Travis County", "Texas", "Austin-Round Rock-San Marcos", None, False),
            ("98660", "Clark County", "Washington", PORTLAND, None, False),
            ("19973", "Sussex County", "Delaware", None, "state without nonmetropolitan figures", False),
            ("00901", "San Juan Municipio", "Puerto Rico", None, "territory", False),
            ("60611", "Cook County", "Illinois", "Chicago-Naperville-Elgin (IL-IN)", None, True),  # Lake Michigan
            ("44114", "Cuyahoga County", "Ohio", "Cleveland", None, True),  # Lake Erie
            ("33109", "Miami-Dade County", "Florida", "Miami-Fort Lauderdale-West Palm Beach", None, True),
        ]
        for zip_code, county, state, city, reason, off_shore in cases:
            with self.subTest(zip=zip_code):
                row = self.db.execute('SELECT c."Full Name", c.State, c."Area City", c."No Figures",'
                                      ' z."Metres Outside" > 0 FROM Zips z JOIN Counties c USING (FIPS)'
                                      " WHERE z.ZIP = ?", (zip_code,)).fetchone()
                self.assertEqual(row, (county, state, city, reason, int(off_shore)))
        counts = self.db.execute('SELECT count(*), sum("Metres Outside" > 0), sum(FIPS LIKE \'72%\'),'
                                 " sum(ZIP < '01000') FROM Zips").fetchone()
        self.assertEqual(counts, (33790, 68, 132, 138))  # of 33,791: 04852, Monhegan, lies 16 km out

    def test_names_people_use(self):
        cases = [("New York City", "area", NEW_YORK), ("NYC", "area", NEW_YORK),
                 ("SF", "area", ("California", "San Francisco-Oakland-Fremont")),
                 ("Washington DC", "area", WASHINGTON_DC), ("Washington, DC", "area", WASHINGTON_DC),
                 ("DC", "area", WASHINGTON_DC),
                 ("Brooklyn", "county", "Kings County"), ("Manhattan", "county", "New York County"),
                 ("Queens", "county", "Queens County"), ("The Bronx", "county", "Bronx County"),
                 ("Bronx", "county", "Bronx County"), ("Staten Island", "county", "Richmond County"),
                 ("St.", "word", "Saint"), ("St", "word", "Saint"), ("Ft.", "word", "Fort"), ("Mt.", "word", "Mount")]
        for name, kind, meant in cases:
            with self.subTest(name=name):
                row = self.db.execute('SELECT n."Area State", n."Area City", c."Full Name", c.State, n.Word'
                                      " FROM Names n LEFT JOIN Counties c ON c.FIPS = n.County"
                                      " WHERE n.Name = ? AND n.Kind = ?", (name, kind)).fetchone()
                found = {"area": row[:2], "county": row[2], "word": row[4]}[kind]
                self.assertEqual(found, meant)
                if kind == "county":
                    self.assertEqual(row[3], "New York")

    def test_the_first_state_of_a_title_marks_its_row(self):
        rows = self.db.execute('SELECT State, City, "First In Title" FROM Areas').fetchall()
        code_of = {name: code for code, (_, name) in convert.STATES.items()}
        for state, city, first in rows:
            with self.subTest(state=state, city=city):
                codes = re.fullmatch(r".+ \(([A-Z]{2}(?:-[A-Z]{2})+)\)", city)
                if city == convert.NONMETRO_CITY:
                    self.assertIsNone(first)
                else:
                    self.assertEqual(first, int(not codes or codes.group(1).split("-")[0] == code_of[state]))
        self.assertEqual(sorted((s, f) for s, c, f in rows if c == PORTLAND), [("Oregon", 1), ("Washington", 0)])

    def test_a_city_and_a_county_of_one_name_are_two(self):
        rows = self.db.execute('SELECT FIPS, "Full Name", "Area City" FROM Counties WHERE State = \'Virginia\''
                               " AND Name = 'Richmond' ORDER BY FIPS").fetchall()
        self.assertEqual(rows, [("51159", "Richmond County", convert.NONMETRO_CITY),
                                ("51760", "Richmond city", "Richmond")])


SQUARE = '"0,0 10,0 0,10"'
FIXTURE = {
    "states.csv": f"State,FIPS,Shape\nDelaware,10,{SQUARE}\nTexas,48,{SQUARE}\nPuerto Rico,72,\n",
    "areas.csv": f"State,City,First In Title,Shape\nTexas,Austin,1,{SQUARE}\nTexas,Nonmetropolitan areas,,{SQUARE}\n",
    "counties.csv": "FIPS,State,Name,Kind,Full Name,Area State,Area City,No Figures\n"
                    "10005,Delaware,Sussex,County,Sussex County,,,state without nonmetropolitan figures\n"
                    "48453,Texas,Travis,County,Travis County,Texas,Austin,\n"
                    "72127,Puerto Rico,San Juan,Municipio,San Juan Municipio,,,territory\n",
    "unpriced_shapes.csv": f"FIPS,Shape\n10005,{SQUARE}\n",
    "zips.csv": "ZIP,FIPS,Metres Outside\n78701,48453,0\n",
    "names.csv": "Name,Kind,Area State,Area City,County,Word,Source or Reason\nTravis,county,,,48453,,its name\n",
    "frame.csv": "ID,Left,Top,Width,Height\n1,0,0,9750,6100\n",
}


@unittest.skipUnless(MAKE_DATABASE, "BREVANTA_MAKE_DATABASE does not name the make_database tool")
class MakePlaces(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.addCleanup(self.temp.cleanup)
        self.dir = Path(self.temp.name)
        self.output = self.dir / "Places"

    def build(self, extra=None):
        for name, text in FIXTURE.items():
            (self.dir / name).write_text(text + (extra[1] + "\n" if extra and extra[0] == name else ""))
        return subprocess.run([MAKE_DATABASE, str(SOURCE / "schema.sql"), str(self.output),
                               *(f"{table}={self.dir / name}" for table, name in TABLES)],
                              capture_output=True, text=True)

    def test_empty_fields_are_null_where_a_column_allows_it(self):
        result = self.build()
        self.assertEqual(result.returncode, 0, result.stderr)
        with contextlib.closing(open_read_only(self.output)) as db:
            self.assertEqual(db.execute('SELECT FIPS, "Area State", "No Figures" FROM Counties'
                                        " ORDER BY FIPS").fetchall(),
                             [("10005", None, "state without nonmetropolitan figures"), ("48453", "Texas", None),
                              ("72127", None, "territory")])
            self.assertEqual(db.execute('SELECT City, "First In Title" FROM Areas ORDER BY City').fetchall(),
                             [("Austin", 1), ("Nonmetropolitan areas", None)])
            self.assertEqual(db.execute("SELECT Shape IS NULL FROM States WHERE State = 'Puerto Rico'").fetchone(),
                             (1,))

    def test_malformed_row_names_its_file_and_line_and_keeps_the_old_file(self):
        self.assertEqual(self.build().returncode, 0)
        previous = self.output.read_bytes()
        cases = [
            ("counties.csv", "48001,Texas,Anderson,County,Anderson County,,,", "an_area_or_a_reason"),
            ("counties.csv", "48001,Texas,Anderson,County,Anderson County,,,state without nonmetropolitan figures",
             "no_figures_reason"),
            ("counties.csv", "48001,Texas,Anderson,County,Anderson County,,,territory", "no_figures_reason"),
            ("counties.csv", "48001,Texas,Anderson,County,Anderson County,Texas,Dallas,",
             "FOREIGN KEY constraint failed"),
            ("counties.csv", "10001,Delaware,Kent,County,Kent County,Texas,Austin,", "area_in_its_own_state"),
            ("counties.csv", "48001,Texas,Anderson,Borough,Anderson County,Texas,Austin,",
             "full_name_is_name_and_kind"),
            ("counties.csv", "48001,Texas,Anderson,Shire,Anderson Shire,Texas,Austin,", "county_kind_is_known"),
            ("counties.csv", "4801,Texas,Anderson,County,Anderson County,Texas,Austin,", "county_fips_is_five_digits"),
            ("areas.csv", f"Texas,Dallas,2,{SQUARE}", "first_in_title_is_a_flag"),
            ("areas.csv", f"Texas,Nonmetropolitan areas 2,,{SQUARE}", "only_metro_areas_have_titles"),
            ("areas.csv", 'Texas,Dallas,1,"0,0 10,0 0,10z"', "area_shape_is_a_shape"),
            ("areas.csv", "Texas,Dallas,1,", "area_shape_is_a_shape"),
            ("areas.csv", f"Ohio,Akron,1,{SQUARE}", "FOREIGN KEY constraint failed"),
            ("states.csv", "Ohio,39,", "state_on_the_map"),
            ("states.csv", f"Guam,66,{SQUARE}", "state_on_the_map"),
            ("zips.csv", "7870,48453,0", "zip_is_five_digits"),
            ("zips.csv", "78702,48999,0", "FOREIGN KEY constraint failed"),
            ("zips.csv", "78702,48453,10001", "metres_outside_range"),
            ("zips.csv", "78702,48453,", "metres_outside_range"),
            ("zips.csv", "78701,48453,0", "UNIQUE constraint failed"),
            ("names.csv", "Austin,area,Texas,Austin,48453,,two things", "alias_names_one_thing"),
            ("names.csv", "Austin,county,Texas,Austin,,,an area called a county", "alias_names_one_thing"),
            ("names.csv", "Saint,word,,,,St.,", "alias_has_a_source"),
            ("unpriced_shapes.csv", f"99999,{SQUARE}", "FOREIGN KEY constraint failed"),
            ("frame.csv", "2,0,0,10,10", "one_frame"),
            ("frame.csv", "1,0,0,10,10", "UNIQUE constraint failed"),
        ]
        for name, row, message in cases:
            with self.subTest(row=row):
                result = self.build((name, row))
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(f"{name}:{FIXTURE[name].count(chr(10)) + 1}: ", result.stderr)
                self.assertIn(message, result.stderr)
                self.assertEqual(self.output.read_bytes(), previous)
                self.assertEqual(sorted(p.name for p in self.dir.iterdir()), sorted(["Places", *FIXTURE]))

    def test_a_pair_without_a_table_is_a_usage_error(self):
        for pair in ["states.csv", "=states.csv", "States="]:
            with self.subTest(pair=pair):
                result = subprocess.run([MAKE_DATABASE, str(SOURCE / "schema.sql"), str(self.output), pair],
                                        capture_output=True, text=True)
                self.assertEqual(result.returncode, 2)
                self.assertIn("is not TABLE=FILE.csv", result.stderr)
                self.assertFalse(self.output.exists())


if __name__ == "__main__":
    ctest_main.main(__name__)
