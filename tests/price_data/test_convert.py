"""The price data converter, on hand-made raw files and on the real ones."""

import json
import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path
from xml.sax.saxutils import escape

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "data"))
sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

import convert  # noqa: E402
import ctest_main  # noqa: E402

RAW_DIR = REPO.parent / "shared" / "data" / "raw"
DESCRIPTIONS = ["RPPs: All items ", " RPPs: Goods ", " RPPs: Services: Housing ",
                " RPPs: Services: Utilities ", " RPPs: Services: Other "]
US = ("00000", "United States", ["100.000", "99.505", "100.742", "98.645", "100.160"])

# Values for the latest year, 2024: all items, goods, housing, utilities, other
# services. Each 2023 value is 1.000, so reading the wrong year shows.
MSAS = [
    US,
    ("00999", "United States (Nonmetropolitan Portion) *", ["88.222", "95", "70", "90", "95"]),
    ("13820", "Birmingham, AL (Metropolitan Statistical Area)",
     ["92.569", "95.000", "120.000", "98.645", "100.160"]),
    ("14860", "Bridgeport-Stamford-Danbury, CT Metropolitan Statistical Area",
     ["110.000", "104.480", "150.000", "118.374", "105.168"]),
    ("16860", "Chattanooga, TN-GA (Metropolitan Statistical Area)",
     ["92.794", "99.505", "80.594", "110.000", "97.656"]),
    ("17980", "Columbus, GA-AL (Metropolitan Statistical Area)",
     ["89.296", "99.505", "80.594", "98.645", "100.160"]),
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
METRO, MICRO = "Metropolitan Statistical Area", "Micropolitan Statistical Area"
WASHINGTON = "Washington-Arlington-Alexandria, DC-VA-MD-WV"
# The Census list: one row per county; micropolitan and Puerto Rican areas have no BEA figures.
COUNTIES = [
    ("13820", "Birmingham, AL", METRO, "Jefferson County", "Alabama"),
    ("13820", "Birmingham, AL", METRO, "Shelby County", "Alabama"),
    ("14860", "Bridgeport-Stamford-Danbury, CT", METRO, "Western Connecticut Planning Region", "Connecticut"),
    ("16860", "Chattanooga, TN-GA", METRO, "Walker County", "Georgia"),
    ("16860", "Chattanooga, TN-GA", METRO, "Hamilton County", "Tennessee"),
    ("17980", "Columbus, GA-AL", METRO, "Russell County", "Alabama"),
    ("17980", "Columbus, GA-AL", METRO, "Muscogee County", "Georgia"),
    ("21420", "Enid, OK", METRO, "Garfield County", "Oklahoma"),
    ("21460", "Enterprise, AL", MICRO, "Coffee County", "Alabama"),
    ("41980", "San Juan-Bayamón-Caguas, PR", METRO, "San Juan Municipio", "Puerto Rico"),
    ("47900", WASHINGTON, METRO, "District of Columbia", "District of Columbia"),
    ("47900", WASHINGTON, METRO, "Jefferson County", "West Virginia"),
    ("47900", WASHINGTON, METRO, "Montgomery County", "Maryland"),
    ("47900", WASHINGTON, METRO, "Arlington County", "Virginia"),
]
# Single premiums by state FIPS; every state not named costs the U.S. average.
PREMIUMS = {"US": 9000, "01": 8325, "47": 9045, "13": 9135, "40": 9900,
            "11": 9765, "51": 8955, "24": 10000, "54": 8100}

# Worked by hand. Ties: 100 * 97.656 / 100.160 = 97.5 -> 98, 82.632 -> 82.5 -> 82,
# 107.672 -> 107.5 -> 108 (binary floating point gets the last two wrong);
# premiums 8325 / 9000 = 92.5% -> 92, 9045 -> 100.5 -> 100, 9135 -> 101.5 -> 102,
# 9765 -> 108.5 -> 108, 8955 -> 99.5 -> 100. Bridgeport: 104.480 / 99.505 = 1.05,
# 150 / 100.742 = 1.489, 118.374 / 98.645 = 1.2, 105.168 / 100.160 = 1.05.
EXPECTED_CSV = """\
ID,State,City,Coef,Groceries,Housing,Utilities,Transportation,Health Care
1,Alabama,Birmingham,0.92569,-5,19,0,0,-8
2,Alabama,Columbus (GA-AL),0.89296,0,-20,0,0,-8
3,Alabama,Nonmetropolitan areas,0.84267,-4,-50,-9,-1,-8
4,Connecticut,Bridgeport-Stamford-Danbury,1.10000,5,49,20,5,0
5,District of Columbia,Washington-Arlington-Alexandria (DC-VA-MD-WV),1.08641,7,50,6,8,8
6,Georgia,Chattanooga (TN-GA),0.92794,0,-20,12,-2,2
7,Georgia,Columbus (GA-AL),0.89296,0,-20,0,0,2
8,Georgia,Nonmetropolitan areas,0.87019,-2,-40,-2,1,2
9,Maryland,Washington-Arlington-Alexandria (DC-VA-MD-WV),1.08641,7,50,6,8,11
10,Oklahoma,Enid,0.85000,-10,-40,-4,-18,10
11,Tennessee,Chattanooga (TN-GA),0.92794,0,-20,12,-2,0
12,Virginia,Washington-Arlington-Alexandria (DC-VA-MD-WV),1.08641,7,50,6,8,0
13,West Virginia,Washington-Arlington-Alexandria (DC-VA-MD-WV),1.08641,7,50,6,8,-10
"""


def bea_text(table, areas, years="2023,2024"):
    """A table in BEA's bulk-download layout, stray blanks, notes and CRLF included."""
    lines = ["GeoFIPS,GeoName,Region,TableName,LineCode,IndustryClassification,"
             f"Description,Unit,{years}"]
    for line in range(1, 6):
        for fips, name, values in areas:
            lines.append(f' "{fips}","{name}", ,{table},{line},"...","{DESCRIPTIONS[line - 1]}",'
                         f'"Index",1.000,{values[line - 1]}')
    lines += ['"Note: See the included footnote file."', f'"{table}: Regional price parities "',
              '"Last updated: February 19, 2026-- new statistics for 2024."',
              '"U.S. Bureau of Economic Analysis"']
    return "\r\n".join(lines) + "\r\n"


def premium_json(premiums):
    rows = {fips: {"50plus": 1.0, "lt50": None, "total": float(premiums.get(fips, premiums["US"]))}
            for fips in [*convert.STATE_BY_FIPS, "US"]}
    return json.dumps({"private_state_2025": {"single": {"premium": {"rows": rows}},
                                              "family": {"premium": {"rows": {}}}}})


def cell_xml(ref, text, index):
    if isinstance(text, tuple):  # rich text: one run per part
        runs = "".join(f"<r><t>{escape(part)}</t></r>" for part in text)
        return f'<c r="{ref}" t="inlineStr"><is>{runs}</is></c>'
    return f'<c r="{ref}" t="s"><v>{index[text]}</v></c>'


def list1_xlsx(counties):
    """The Census list as a workbook: title rows, a header, one row per county, notes.
    Text sits in the shared-string table; its sheet has a name the reader must look up."""
    header = ["CBSA Code", "Metropolitan Division Code", "CSA Code", ("CBSA ", "Title"),
              "Metropolitan/Micropolitan Statistical Area", "Metropolitan Division Title",
              "CSA Title", "County/County Equivalent", "State Name", "FIPS State Code",
              "FIPS County Code", "Central/Outlying County"]
    rows = [["Table with row headers in column A and column headers in row 3"],
            ["List 1. CORE BASED STATISTICAL AREAS (CBSAs), JULY 2023"], header,
            *[[code, "", "", title, kind, "", "", county, state, "", "", "Central"]
              for code, title, kind, county, state in counties],
            [], ["Note: The Office of Management and Budget's 2020 Standards ..."],
            ["Source: File prepared by U.S. Census Bureau, Population Division"]]
    strings = sorted({text for row in rows for text in row if text and isinstance(text, str)})
    index = {text: i for i, text in enumerate(strings)}
    sheet_rows = "".join(
        f'<row r="{n}">' + "".join(cell_xml(f"{'ABCDEFGHIJKL'[i]}{n}", text, index)
                                   for i, text in enumerate(row) if text) + "</row>"
        for n, row in enumerate(rows, start=1))
    main = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    parts = {
        "xl/workbook.xml": f'<workbook {main} xmlns:r="{rel}"><sheets>'
                           '<sheet name="List 1" sheetId="2" r:id="rId3"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels":
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            f'<Relationship Id="rId1" Type="{rel}/sharedStrings" Target="sharedStrings.xml"/>'
            f'<Relationship Id="rId3" Type="{rel}/worksheet" Target="worksheets/list.xml"/>'
            '</Relationships>',
        "xl/sharedStrings.xml": f'<sst {main}>' + "".join(f"<si><t>{escape(t)}</t></si>" for t in strings)
                                + "</sst>",
        "xl/worksheets/list.xml": f"<worksheet {main}><sheetData>{sheet_rows}</sheetData></worksheet>",
    }
    return parts


class RawFolder:
    """The raw files in a temporary folder, written from editable tables."""

    def __init__(self, msas=MSAS, portions=PORTIONS, premiums=PREMIUMS, counties=COUNTIES):
        self.msas, self.portions, self.premiums = list(msas), list(portions), dict(premiums)
        self.counties = list(counties)
        self.portion_years = "2023,2024"
        self.workbook = None  # bytes that replace the list's workbook

    def write(self, folder):
        folder = Path(folder)
        (folder / convert.MSA_FILE).write_bytes(bea_text("MARPP", self.msas).encode())
        (folder / convert.PORTION_FILE).write_bytes(
            bea_text("PARPP", self.portions, self.portion_years).encode())
        (folder / convert.PREMIUM_FILE).write_text(premium_json(self.premiums))
        with zipfile.ZipFile(folder / convert.DELINEATION_FILE, "w", zipfile.ZIP_DEFLATED) as book:
            for name, text in list1_xlsx(self.counties).items():
                book.writestr(name, '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n' + text)
        if self.workbook is not None:
            (folder / convert.DELINEATION_FILE).write_bytes(self.workbook)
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
            ("Bridgeport-Stamford-Danbury, CT Metropolitan Statistical Area",
             "Bridgeport-Stamford-Danbury", ["CT"]),
        ]
        for name, city, codes in cases:
            with self.subTest(name=name):
                self.assertEqual(convert.parse_msa_name(name), (city, codes))
        for name in ["San Juan-Bayamon-Caguas, PR (Metropolitan Statistical Area)",
                     "Abilene, Tx (Metropolitan Statistical Area)",
                     "Abilene, TX", "Abilene (Metropolitan Statistical Area)"]:
            with self.subTest(name=name), self.assertRaises(convert.ConversionError):
                convert.parse_msa_name(name)

    def test_an_area_that_spans_states_shows_its_state_codes_in_each(self):
        cases = [
            ("one state", "Birmingham", ["AL"], "Birmingham"),
            ("listed first under its second state", "Columbus", ["GA", "AL"], "Columbus (GA-AL)"),
            ("four states", "Washington-Arlington-Alexandria", ["DC", "VA", "MD", "WV"],
             "Washington-Arlington-Alexandria (DC-VA-MD-WV)"),
            ("a slash in the city part", "Louisville/Jefferson County", ["KY", "IN"],
             "Louisville/Jefferson County (KY-IN)"),
        ]
        for label, city, codes, shown in cases:
            with self.subTest(label):
                self.assertEqual(convert.display_name(city, codes), shown)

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
                              ["(NA)", *m[2][2][1:]]))), "MARPP_MSA_2008_2024.csv:4: 2024 value '(NA)'"),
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
            "two areas with one name in a state": (edited(
                msas=lambda m: m.append(("13821", "Birmingham, AL Metropolitan Statistical Area", ["90"] * 5)),
                counties=lambda c: c.append(("13821", "Birmingham, AL", METRO, "Blount County", "Alabama"))),
                "two rows for 'Birmingham' in Alabama"),
            "area not in the list": (edited(counties=lambda c: c.__setitem__(slice(None), [
                county for county in c if county[0] != "21420"])),
                "list1_2023.xlsx has no metropolitan area 21420 ('Enid, OK' in BEA's file)"),
            "title not the list's": (edited(counties=lambda c: c.__setitem__(slice(0, 2), [
                ("13820", "Birmingham-Hoover, AL", METRO, "Jefferson County", "Alabama")])),
                "list1_2023.xlsx names area 13820 'Birmingham-Hoover, AL', BEA 'Birmingham, AL'"),
            "counties outside the title's states": (edited(counties=lambda c: c.__setitem__(3, (
                "16860", "Chattanooga, TN-GA", METRO, "DeKalb County", "Alabama"))),
                "'Chattanooga, TN-GA' has counties in Alabama, Tennessee by list1_2023.xlsx;"
                " its title names Georgia, Tennessee"),
            "listed area without figures": (edited(counties=lambda c: c.append(
                ("99999", "Nowhere, AL", METRO, "Nowhere County", "Alabama"))),
                "no figures for 'Nowhere, AL' (99999) of list1_2023.xlsx"),
            "county row without a code": (edited(counties=lambda c: c.__setitem__(0, (
                "", "Birmingham, AL", METRO, "Jefferson County", "Alabama"))),
                "row 5: a county after the notes"),
            "latest years differ": (edited(), "ends with 2024, "),
            "list not a workbook": (edited(), "list1_2023.xlsx: not a readable .xlsx workbook"),
        }
        cases["latest years differ"][0].portion_years = "2022,2023"
        cases["list not a workbook"][0].workbook = b"PK\x03\x04 cut short"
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
