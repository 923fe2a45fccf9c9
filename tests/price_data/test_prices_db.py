"""The built "Prices" file, and the make_database tool that builds it.

CTest passes the built file in BREVANTA_PRICES_FILE and the tool in
BREVANTA_MAKE_DATABASE."""

import contextlib
import collections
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

PRICES = os.environ.get("BREVANTA_PRICES_FILE", "")
MAKE_DATABASE = os.environ.get("BREVANTA_MAKE_DATABASE", "")
CATEGORIES = ("Groceries", "Housing", "Utilities", "Transportation", "Health Care")


def open_read_only(path):
    return sqlite3.connect(Path(path).resolve().as_uri() + "?mode=ro", uri=True)


@unittest.skipUnless(PRICES, "BREVANTA_PRICES_FILE does not name the built Prices file")
class BuiltPrices(unittest.TestCase):
    def setUp(self):
        self.assertTrue(Path(PRICES).is_file(), f"{PRICES} is not built")
        self.db = open_read_only(PRICES)
        self.addCleanup(self.db.close)

    def test_holds_every_csv_row_with_its_types(self):
        with open(REPO / "data" / "prices.csv", encoding="utf-8", newline="") as f:
            source = list(csv.DictReader(f))
        stored = self.db.execute(
            'SELECT ID, typeof(ID), State, City, Coef, typeof(Coef), Groceries, Housing,'
            ' Utilities, Transportation, "Health Care", typeof(Groceries) || typeof(Housing)'
            ' || typeof(Utilities) || typeof(Transportation) || typeof("Health Care")'
            ' FROM PData ORDER BY ID').fetchall()
        self.assertEqual(len(stored), 485)  # 387 metro areas in 438 metro-state rows, 47 nonmetro
        self.assertEqual(len(stored), len(source))
        for row, text in zip(stored, source):
            with self.subTest(id=text["ID"]):
                self.assertEqual(row[:2], (int(text["ID"]), "integer"))
                self.assertEqual(row[2:4], (text["State"], text["City"]))
                self.assertEqual(row[4:6], (float(text["Coef"]), "real"))
                self.assertEqual(list(row[6:11]), [int(text[c]) for c in CATEGORIES])
                self.assertEqual(row[11], "integer" * 5)

    def test_every_state_and_dc_listed_in_order(self):
        states = [s for (s,) in self.db.execute("SELECT DISTINCT State FROM PData")]
        self.assertEqual(states, sorted(convert.STATE_BY_FIPS.values()))

    def test_figures_are_present_and_plausible(self):
        bad = self.db.execute(
            'SELECT ID FROM PData WHERE State = \'\' OR City = \'\' OR NOT Coef BETWEEN 0.5 AND 2'
            ' OR NOT Groceries BETWEEN -50 AND 200 OR NOT Housing BETWEEN -80 AND 200'
            ' OR NOT Utilities BETWEEN -80 AND 200 OR NOT Transportation BETWEEN -50 AND 200'
            ' OR NOT "Health Care" BETWEEN -50 AND 200').fetchall()
        self.assertEqual(bad, [])

    def test_spot_values_from_the_sources(self):
        # Worked from the raw 2024 values, e.g. Birmingham housing 71.851 / 100.629 -> -29,
        # Alabama premium 8169 / 9025 -> -9.
        cases = [
            ("Alabama", "Birmingham", 0.91644, -3, -29, -15, -3, -9),
            ("Alabama", "Columbus (GA-AL)", 0.89296, -3, -39, -9, -2, -9),
            ("Alabama", "Nonmetropolitan areas", 0.83231, -3, -55, -13, -3, -9),
            ("California", "San Jose-Sunnyvale-Santa Clara", 1.10423, 6, 111, 59, 0, 2),
            ("Connecticut", "Bridgeport-Stamford-Danbury", 1.06864, -2, 50, 49, 3, 11),
            ("Tennessee", "Chattanooga (TN-GA)", 0.91464, -4, -24, -25, -5, -4),
            ("Georgia", "Chattanooga (TN-GA)", 0.91464, -4, -24, -25, -5, -1),
            ("Indiana", "Chicago-Naperville-Elgin (IL-IN)", 1.03595, 8, 11, -15, 0, -7),
            ("Hawaii", "Nonmetropolitan areas", 1.06376, 12, 2, 107, 3, -8),
            ("Oklahoma", "Enid", 0.84269, -6, -49, -24, -5, -10),
        ]
        for state, city, *figures in cases:
            with self.subTest(state=state, city=city):
                rows = self.db.execute(
                    'SELECT Coef, Groceries, Housing, Utilities, Transportation, "Health Care"'
                    ' FROM PData WHERE State = ? AND City = ?', (state, city)).fetchall()
                self.assertEqual(rows, [tuple(figures)])
        for state in ("Delaware", "District of Columbia", "New Jersey", "Rhode Island"):
            with self.subTest(without_nonmetro=state):
                self.assertEqual(self.db.execute("SELECT count(*) FROM PData WHERE State = ?"
                                                 " AND City = 'Nonmetropolitan areas'",
                                                 (state,)).fetchone(), (0,))

    def test_an_area_that_spans_states_is_named_alike_in_each_of_them(self):
        rows = self.db.execute("SELECT State, City FROM PData").fetchall()
        self.assertEqual(len(rows), len(set(rows)))
        codes_by_state = {name: code for code, (_, name) in convert.STATES.items()}
        states_of = collections.defaultdict(set)
        for state, city in rows:
            codes = re.fullmatch(r".+ \(([A-Z]{2}(?:-[A-Z]{2})+)\)", city)
            if codes:
                states_of[city].add(codes_by_state[state])
                self.assertIn(codes_by_state[state], codes.group(1).split("-"), city)
        self.assertEqual(len(states_of), 43)  # the areas that span two or more states
        for city, states in states_of.items():
            with self.subTest(city=city):
                self.assertEqual(sorted(states), sorted(city[city.rindex("(") + 1:-1].split("-")))
        self.assertEqual(states_of["Columbus (GA-AL)"], {"GA", "AL"})

    def test_city_lists_come_from_the_state_index_sorted_by_city(self):
        query = "SELECT * FROM PData WHERE State='Alabama'"
        plan = " ".join(row[-1] for row in self.db.execute("EXPLAIN QUERY PLAN " + query))
        self.assertIn("USING COVERING INDEX PData_State", plan)
        cities = [row[2] for row in self.db.execute(query)]
        self.assertEqual(cities[:2], ["Anniston-Oxford", "Auburn-Opelika"])
        self.assertEqual(cities, sorted(cities))


HEADER = 'ID,State,City,Coef,Groceries,Housing,Utilities,Transportation,"Health Care"\r\n'
GOOD_ROW = "1,Alabama,Birmingham-Hoover,0.92569,-4,-28,-8,-1,-9\r\n"


@unittest.skipUnless(MAKE_DATABASE, "BREVANTA_MAKE_DATABASE does not name the make_database tool")
class MakePrices(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.addCleanup(self.temp.cleanup)
        self.dir = Path(self.temp.name)
        self.output = self.dir / "Prices"

    def build(self, csv_text):
        source = self.dir / "prices.csv"
        source.write_bytes(csv_text.encode())
        return subprocess.run([MAKE_DATABASE, str(REPO / "data" / "schema.sql"), str(self.output),
                               f"PData={source}"], capture_output=True, text=True)

    def test_reads_quoted_fields(self):
        result = self.build(HEADER + GOOD_ROW + '2,"New ""York""","Albany, ""NY""\nEast",'
                            '"1.0",0,"10",-99,400,0\r\n3,Ohio,Akron,0.9,1,2,3,4,5')
        self.assertEqual(result.returncode, 0, result.stderr)
        with contextlib.closing(open_read_only(self.output)) as db:
            rows = db.execute("SELECT ID, State, City, Coef, typeof(Coef), Housing FROM PData"
                              " ORDER BY ID").fetchall()
        self.assertEqual(rows, [(1, "Alabama", "Birmingham-Hoover", 0.92569, "real", -28),
                                (2, 'New "York"', 'Albany, "NY"\nEast', 1.0, "real", 10),
                                (3, "Ohio", "Akron", 0.9, "real", 2)])

    def test_malformed_row_names_its_line_and_keeps_the_old_file(self):
        # The quoted line break puts the malformed row on line 5.
        rows = HEADER + GOOD_ROW + '5,Ohio,"Two\nLines",0.9,0,0,0,0,0\r\n'
        self.assertEqual(self.build(rows).returncode, 0)
        previous = self.output.read_bytes()
        cases = [
            ("2,Ohio,Akron,abc,0,0,0,0,0", "coef_range"),
            ("2,Ohio,Akron,0,0,0,0,0,0", "coef_range"),
            ("2,Ohio,Akron,0.9,3.5,0,0,0,0", "groceries_range"),
            ("2,Ohio,Akron,0.9,0,,0,0,0", "housing_range"),
            ("2,Ohio,Akron,0.9,0,0,-100,0,0", "utilities_range"),
            ("2,Ohio,Akron,0.9,0,0,0,0x10,0", "transportation_range"),
            ("2,Ohio,Akron,0.9,0,0,0,0,401", "health_care_range"),
            ("2,Ohio,,0.9,0,0,0,0,0", "city_is_a_name"),
            ("2, Ohio,Akron,0.9,0,0,0,0,0", "state_is_a_name"),
            ("1,Ohio,Akron,0.9,0,0,0,0,0", "UNIQUE constraint failed"),
            ("x,Ohio,Akron,0.9,0,0,0,0,0", "datatype mismatch"),
            ("2,Ohio,Akron,0.9,0,0,0,0", "8 fields, expected 9"),
            ('2,Ohio,"Akron,0.9,0,0,0,0,0', "quoted field is not closed"),
            ('2,Ohio,"Akron"x,0.9,0,0,0,0,0', "text after a closing quote"),
        ]
        for row, message in cases:
            with self.subTest(row=row):
                result = self.build(rows + row + "\r\n")
                self.assertNotEqual(result.returncode, 0)
                self.assertIn("prices.csv:5: ", result.stderr)
                self.assertIn(message, result.stderr)
                self.assertEqual(self.output.read_bytes(), previous)
                self.assertEqual(sorted(p.name for p in self.dir.iterdir()), ["Prices", "prices.csv"])

    def test_unknown_column_or_no_rows_fails_without_a_file(self):
        for text, message in [(HEADER.replace("Coef", "Coeff") + GOOD_ROW, "no column named Coeff"),
                              (HEADER, "no rows")]:
            with self.subTest(message=message):
                result = self.build(text)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message, result.stderr)
                self.assertFalse(self.output.exists())


if __name__ == "__main__":
    ctest_main.main(__name__)
