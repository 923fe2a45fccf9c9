"""The place data converter: its rules on hand-made inputs, and the committed files
regenerated from the real ones."""

import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "data"))
sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

import convert  # noqa: E402
import convert_places  # noqa: E402
import ctest_main  # noqa: E402

RAW_DIR = REPO.parent / "shared" / "data" / "raw"
METRO, MICRO = convert.METRO_TYPE, "Micropolitan Statistical Area"
AUSTIN = ("Texas", "Austin-Round Rock-San Marcos")
PORTLAND_WA = ("Washington", "Portland-Vancouver-Hillsboro (OR-WA)")
NONMETRO_TX = ("Texas", convert.NONMETRO_CITY)
STATES = {"10": "Delaware", "41": "Oregon", "48": "Texas", "51": "Virginia", "53": "Washington",
          "72": "Puerto Rico"}


def counties_topology(names):
    """A topology whose counties have ids and names only, which is all build_counties reads."""
    return {"objects": {"counties": {"geometries": [
        {"type": "Polygon", "id": fips, "arcs": [], "properties": {"name": name}} for fips, name in names.items()]}}}


def square_topology():
    """Counties 48001 (longitude -100 to -99) and 48003 (-99 to -98), latitude 30 to 31,
    quantized in thousandths of a degree."""
    return {
        "transform": {"scale": [0.001, 0.001], "translate": [-100, 30]},
        "arcs": [[[1000, 0], [0, 1000]], [[1000, 1000], [-1000, 0], [0, -1000], [1000, 0]],
                 [[1000, 0], [1000, 0], [0, 1000], [-1000, 0]]],
        "objects": {"counties": {"geometries": [
            {"type": "Polygon", "id": "48001", "arcs": [[0, 1]]},
            {"type": "Polygon", "id": "48003", "arcs": [[2, ~0]]}]}},
    }


class CountyRules(unittest.TestCase):
    def test_kinds_follow_the_census_names(self):
        cases = [
            ("51760", "city", True, "a Virginia county code from 510 is an independent city"),
            ("51159", "County", True, "Richmond County, Virginia"),
            ("24510", "city", True, "Baltimore city"),
            ("29189", "County", True, "St. Louis County, beside St. Louis city"),
            ("22071", "Parish", True, "Orleans Parish"),
            ("02230", "Municipality", True, "Skagway"),
            ("02016", "Census Area", True, "Aleutians West"),
            ("02282", "City and Borough", True, "Yakutat"),
            ("09110", "Planning Region", True, "Connecticut's Capitol region"),
            ("72127", "Municipio", True, "San Juan, Puerto Rico"),
            ("78010", "Island", True, "St. Croix"),
            ("11001", "federal district", False, "the District of Columbia names itself"),
            ("32510", "city", False, "Carson City names itself"),
        ]
        for fips, kind, named, reason in cases:
            with self.subTest(reason):
                self.assertEqual(convert_places.county_kind(fips), (kind, named))
        with self.assertRaisesRegex(convert_places.ConversionError, "no kind for Alaska's county equivalent 02999"):
            convert_places.county_kind("02999")

    def test_each_county_gets_the_area_of_its_own_state(self):
        names = {"48453": "Travis", "48001": "Anderson", "53011": "Clark", "10005": "Sussex",
                 "72127": "San Juan", "51760": "Richmond", "51159": "Richmond"}
        listed = {
            "48453": ("12420", "Austin-Round Rock-San Marcos, TX", METRO, "Travis County"),
            "48001": ("37300", "Palestine, TX", MICRO, "Anderson County"),
            "53011": ("38900", "Portland-Vancouver-Hillsboro, OR-WA", METRO, "Clark County"),
            "72127": ("41980", "San Juan-Bayamón-Caguas, PR", METRO, "San Juan Municipio"),
        }
        areas = {AUSTIN, PORTLAND_WA, NONMETRO_TX, ("Virginia", convert.NONMETRO_CITY)}
        rows = convert_places.build_counties(counties_topology(names), listed, STATES, areas, "counties")
        self.assertEqual(rows, [
            ("10005", "Delaware", "Sussex", "County", "Sussex County", None, convert_places.NO_NONMETRO_FIGURES),
            ("48001", "Texas", "Anderson", "County", "Anderson County", NONMETRO_TX, None),
            ("48453", "Texas", "Travis", "County", "Travis County", AUSTIN, None),
            ("51159", "Virginia", "Richmond", "County", "Richmond County", ("Virginia", convert.NONMETRO_CITY), None),
            ("51760", "Virginia", "Richmond", "city", "Richmond city", ("Virginia", convert.NONMETRO_CITY), None),
            ("53011", "Washington", "Clark", "County", "Clark County", PORTLAND_WA, None),
            ("72127", "Puerto Rico", "San Juan", "Municipio", "San Juan Municipio", None, convert_places.TERRITORY),
        ])

    def test_a_county_that_fits_no_rule_stops_the_conversion(self):
        travis = ("12420", "Austin-Round Rock-San Marcos, TX", METRO, "Travis County")
        cases = [
            ("a kind List 1 does not give", {"48453": "Travis"}, {"48453": travis[:3] + ("Travis Parish",)},
             "the kind rules give 'Travis County', List 1 'Travis Parish'"),
            ("a title without the county's state", {"53011": "Clark"},
             {"53011": ("38900", "Portland-Hillsboro, OR", METRO, "Clark County")}, "whose title names no Washington"),
            ("an area with no prices", {"48453": "Travis"},
             {"48453": ("12420", "Austin-Round Rock, TX", METRO, "Travis County")},
             "no row ('Texas', 'Austin-Round Rock')"),
            ("a county in no known state", {"99001": "Nowhere"}, {}, "county '99001' 'Nowhere' is in no known state"),
        ]
        for name, names, listed, message in cases:
            with self.subTest(name), self.assertRaisesRegex(convert_places.ConversionError, re.escape(message)):
                convert_places.build_counties(counties_topology(names), listed, STATES, {AUSTIN, PORTLAND_WA}, "c")


class ZipPlacement(unittest.TestCase):
    def test_inside_on_an_edge_near_and_too_far(self):
        locator = convert_places.CountyLocator(square_topology(), "squares")
        # 0.05 degree of longitude at 30.5 N is 4.79 km; 0.2 degree is 19 km.
        zctas = [("00001", 30.5, -99.5), ("00002", 30.5, -99.0), ("00003", 30.5, -97.95),
                 ("00004", 30.5, -97.8), ("00005", 31.0, -99.5)]
        rows, left_out, on_edges = convert_places.place_zctas(zctas, locator)
        self.assertEqual([row[:2] for row in rows], [("00001", "48001"), ("00002", "48001"),
                                                     ("00003", "48003"), ("00005", "48001")])
        self.assertEqual([rows[0][2], rows[1][2], rows[3][2]], [0, 0, 0])
        self.assertAlmostEqual(rows[2][2], 4792, delta=5)
        self.assertEqual(left_out, ["00004"])
        self.assertEqual(on_edges, ["00002"])


class Failures(unittest.TestCase):
    def test_missing_inputs_write_nothing(self):
        with tempfile.TemporaryDirectory() as folder:
            result = subprocess.run([sys.executable, "-B", str(REPO / "data" / "convert_places.py"), folder, folder],
                                    capture_output=True, text=True)
            self.assertEqual(result.returncode, 1)
            self.assertIn("convert_places.py: ", result.stderr)
            self.assertIn("MARPP_MSA_2008_2024.csv", result.stderr)
            self.assertEqual(list(Path(folder).iterdir()), [])


class ReproduceCommitted(unittest.TestCase):
    @unittest.skipUnless((RAW_DIR / convert_places.ZCTA_FILE).is_file(),
                         f"the raw files are not at {RAW_DIR}; cannot regenerate data/places")
    def test_regenerating_gives_the_committed_files(self):
        with tempfile.TemporaryDirectory() as folder:
            result = subprocess.run([sys.executable, "-B", str(REPO / "data" / "convert_places.py"), str(RAW_DIR),
                                     folder], capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(sorted(p.name for p in Path(folder).iterdir()), sorted(convert_places.OUTPUT_FILES))
            for name in convert_places.OUTPUT_FILES:
                with self.subTest(name):
                    made = (Path(folder) / name).read_bytes()
                    self.assertTrue(made == (REPO / "data" / "places" / name).read_bytes(),
                                    f"data/places/{name} differs from what convert_places.py makes of the raw files")


if __name__ == "__main__":
    ctest_main.main(__name__)
