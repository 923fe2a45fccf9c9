"""The price data converter, on hand-made raw files and on the real ones."""

import json
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "data"))
sys.path.insert(0, str(Path(__file__).resolve().parent))

import convert  # noqa: E402
import ctest_main  # noqa: E402

RAW_DIR = REPO.parent / "shared" / "data" / "raw"
DESCRIPTIONS = ["RPPs: All items ", " RPPs: Goods ", " RPPs: Services: Housing ",
                " RPPs: Services: Utilities ", " RPPs: Services: Other "]
US = ("00000", "United States", ["100.000", "99.505", "100.742", "98.645", "100.160"])

# Values for 2023: all items, goods, housing, utilities, other services. Each
# 2022 value is 1.000, so reading the wrong year shows.
MSAS = [
    US,
    ("00999", "United States (Nonmetropolitan Portion)", ["88.222", "95", "70", "90", "95"]),
    ("13820", "Birmingham-Hoover, AL (Metropolitan Statistical Area)",
     ["92.569", "95.000", "120.000", "98.645", "100.160"]),
    ("16860", "Chattanooga, TN-GA (Metropolitan Statistical Area)",
     ["92.794", "99.505", "80.594", "110.000", "97.656"]),
    ("21420", "Enid, OK (Metropolitan Statistical Area) *",
     ["85.000", "90.000", "60.000", "95.000", "82.632"]),
    ("47900", "Washington-Arlington-Alexandria, DC-VA-MD-WV (Metropolitan Statistical Area)",
     ["108.641", "106.000", "151.000", "105.000", "107.672"]),
]
PORTIONS = [
    US,
    ("01998", "Alabama (Metropolitan Portion)", ["91.436", "96", "80", "99", "99"]),
    ("01999", "Alabama (Nonmetropolitan Portion)", ["84.267", "95.505", "50.371", "90.000", "99.159"]),
    ("10999", "Delaware (Nonmetropolitan Portion)", ["0.000"] * 5),
    ("13999", "Georgia (Nonmetropolitan Portion)", ["87.019", "98.000", "60.445", "97.000", "101.000"]),
]
# Single premiums by state FIPS; every state not named costs the U.S. average.
PREMIUMS = {"US": 9000, "01": 8325, "47": 9045, "13": 9135, "40": 9900,
            "11": 9765, "51": 8955, "24": 10000, "54": 8100}

# Worked by hand. Ties: 100 * 97.656 / 100.160 = 97.5 -> 98, 82.632 -> 82.5 -> 82,
# 107.672 -> 107.5 -> 108 (binary floating point gets the last two wrong);
# premiums 8325 / 9000 = 92.5% -> 92, 9045 -> 100.5 -> 100, 9135 -> 101.5 -> 102,
# 9765 -> 108.5 -> 108, 8955 -> 99.5 -> 100.
EXPECTED_CSV = """\
ID,State,City,Coef,Groceries,Housing,Utilities,Transportation,Health Care
1,Alabama,Birmingham-Hoover,0.92569,-5,19,0,0,-8
2,Alabama,Nonmetropolitan areas,0.84267,-4,-50,-9,-1,-8
3,District of Columbia,Washington-Arlington-Alexandria,1.08641,7,50,6,8,8
4,Georgia,Chattanooga,0.92794,0,-20,12,-2,2
5,Georgia,Nonmetropolitan areas,0.87019,-2,-40,-2,1,2
6,Maryland,Washington-Arlington-Alexandria,1.08641,7,50,6,8,11
7,Oklahoma,Enid,0.85000,-10,-40,-4,-18,10
8,Tennessee,Chattanooga,0.92794,0,-20,12,-2,0
9,Virginia,Washington-Arlington-Alexandria,1.08641,7,50,6,8,0
10,West Virginia,Washington-Arlington-Alexandria,1.08641,7,50,6,8,-10
"""


def bea_text(table, areas):
    """A table in BEA's bulk-download layout, stray blanks, notes and CRLF included."""
    lines = ["GeoFIPS,GeoName,Region,TableName,LineCode,IndustryClassification,"
             "Description,Unit,2022,2023"]
    for line in range(1, 6):
        for fips, name, values in areas:
            lines.append(f' "{fips}","{name}", ,{table},{line},"...","{DESCRIPTIONS[line - 1]}",'
                         f'"Index",1.000,{values[line - 1]}')
    lines += ['"Note: See the included footnote file."', f'"{table}: Regional price parities "',
              '"Last updated: December 12, 2024-- new statistics for 2023."',
              '"U.S. Bureau of Economic Analysis"']
    return "\r\n".join(lines) + "\r\n"


def premium_json(premiums):
    rows = {fips: {"50plus": 1.0, "lt50": None, "total": float(premiums.get(fips, premiums["US"]))}
            for fips in [*convert.STATE_BY_FIPS, "US"]}
    return json.dumps({"private_state_2025": {"single": {"premium": {"rows": rows}},
                                              "family": {"premium": {"rows": {}}}}})


class RawFolder:
    """The three raw files in a temporary folder, written from editable tables."""

    def __init__(self, msas=MSAS, portions=PORTIONS, premiums=PREMIUMS):
        self.msas, self.portions, self.premiums = list(msas), list(portions), dict(premiums)

    def write(self, folder):
        folder = Path(folder)
        (folder / convert.MSA_FILE).write_bytes(bea_text("MARPP", self.msas).encode())
        (folder / convert.PORTION_FILE).write_bytes(bea_text("PARPP", self.portions).encode())
        (folder / convert.PREMIUM_FILE).write_text(premium_json(self.premiums))
        return folder


def run_converter(raw_dir, output):
    return subprocess.run([sys.executable, str(REPO / "data" / "convert.py"), str(raw_dir), str(output)],
                          capture_output=True, text=True)


class ConvertTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.dir = Path(self.temp.name)

    def tearDown(self):
        self.temp.cleanup()

    def test_writes_every_area_under_every_state_it_names(self):
        raw = RawFolder().write(self.dir)
        output = self.dir / "prices.csv"
        result = run_converter(raw, output)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(output.read_bytes(), EXPECTED_CSV.encode())

    def test_same_inputs_give_the_same_bytes(self):
        raw = RawFolder().write(self.dir)
        first, second = self.dir / "first.csv", self.dir / "second.csv"
        for output in (first, second):
            self.assertEqual(run_converter(raw, output).returncode, 0)
        self.assertEqual(first.read_bytes(), second.read_bytes())

    def test_metro_area_names(self):
        cases = [
            ("Abilene, TX (Metropolitan Statistical Area)", "Abilene", ["TX"]),
            ("Enid, OK (Metropolitan Statistical Area) *", "Enid", ["OK"]),
            ("Louisville/Jefferson County, KY-IN (Metropolitan Statistical Area)",
             "Louisville/Jefferson County", ["KY", "IN"]),
            ("Coeur d'Alene, ID (Metropolitan Statistical Area)", "Coeur d'Alene", ["ID"]),
            ("Washington-Arlington-Alexandria, DC-VA-MD-WV (Metropolitan Statistical Area)",
             "Washington-Arlington-Alexandria", ["DC", "VA", "MD", "WV"]),
        ]
        for name, city, codes in cases:
            with self.subTest(name=name):
                self.assertEqual(convert.parse_msa_name(name), (city, codes))
        for name in ["San Juan-Bayamon-Caguas, PR (Metropolitan Statistical Area)",
                     "Abilene, Tx (Metropolitan Statistical Area)",
                     "Abilene, TX", "Abilene (Metropolitan Statistical Area)"]:
            with self.subTest(name=name), self.assertRaises(convert.ConversionError):
                convert.parse_msa_name(name)

    def test_state_codes_name_51_distinct_states(self):
        self.assertEqual(len(convert.STATES), 51)
        self.assertEqual(len(convert.STATE_BY_FIPS), 51)
        self.assertEqual(len(set(convert.STATE_BY_FIPS.values())), 51)
        self.assertEqual(convert.STATES["DC"], ("11", "District of Columbia"))
        self.assertEqual(convert.STATES["WV"], ("54", "West Virginia"))

    def test_exact_rounding_and_coefficient_text(self):
        from decimal import Decimal as D
        for area, us, index in [("97.656", "100.160", -2), ("82.632", "100.160", -18),
                                ("107.672", "100.160", 8), ("100.5", "100", 0),
                                ("101.5", "100", 2), ("50.371", "100.742", -50)]:
            with self.subTest(area=area, us=us):
                self.assertEqual(convert.relative_index(D(area), D(us)), index)
        for value, text in [("92.569", "0.92569"), ("100.000", "1.00000"), ("104.5", "1.045"),
                            ("0.001", "0.00001")]:
            with self.subTest(value=value):
                self.assertEqual(convert.coefficient_text(D(value)), text)

    def test_refuses_raw_data_it_cannot_map(self):
        def edited(**changes):
            raw = RawFolder()
            for name, change in changes.items():
                change(getattr(raw, name))
            return raw

        cases = {
            "not available": (edited(msas=lambda m: m.__setitem__(2, (m[2][0], m[2][1],
                              ["(NA)", *m[2][2][1:]]))), "MARPP_MSA_2008_2023.csv:4"),
            "nonmetro partly zero": (edited(portions=lambda p: p.__setitem__(4, (p[4][0], p[4][1],
                                     ["87.019", "0.000", "60.445", "97.000", "101.000"]))),
                                     "Georgia nonmetropolitan portion is partly zero"),
            "unknown state code": (edited(msas=lambda m: m.append(
                ("41980", "San Juan-Bayamon-Caguas, PR (Metropolitan Statistical Area)", ["90"] * 5))),
                "unknown state code 'PR'"),
            "state name mismatch": (edited(portions=lambda p: p.__setitem__(2, (
                "01999", "Alabamma (Nonmetropolitan Portion)", ["90"] * 5))), "unexpected area 01999"),
            "missing premium": (edited(premiums=lambda p: p.__setitem__("47", 0)),
                                "no single premium for '47'"),
        }
        for label, (raw, message) in cases.items():
            with self.subTest(label), tempfile.TemporaryDirectory() as folder:
                raw.write(folder)
                output = Path(folder) / "prices.csv"
                result = run_converter(folder, output)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
                self.assertFalse(output.exists())


class ReproduceCommitted(unittest.TestCase):
    @unittest.skipUnless((RAW_DIR / convert.MSA_FILE).is_file(),
                         f"the raw statistics are not at {RAW_DIR}; cannot regenerate data/prices.csv")
    def test_regenerating_gives_the_committed_csv(self):
        with tempfile.TemporaryDirectory() as folder:
            output = Path(folder) / "prices.csv"
            result = run_converter(RAW_DIR, output)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertTrue(output.read_bytes() == (REPO / "data" / "prices.csv").read_bytes(),
                            "data/prices.csv differs from what convert.py makes of the raw files")


if __name__ == "__main__":
    ctest_main.main(__name__)
