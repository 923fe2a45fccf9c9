#!/usr/bin/env python3
"""Converts the public price statistics into data/prices.csv, the source of "Prices".

    python3 data/convert.py RAW_DIR data/prices.csv

RAW_DIR holds BEA's MARPP_MSA_2008_2024.csv and PARPP_PORT_2008_2024.csv, the
Census Bureau's list1_2023.xlsx and AHRQ's meps_ic_esi_premium_cells.json.
data/SOURCES.md describes every column.
Standard library only. The output is the same bytes for the same inputs: exact
decimal arithmetic, rows sorted by (State, City) in code-point order, UTF-8,
"\\n" line endings.
"""

import argparse
import csv
import json
import os
import re
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zipfile
from decimal import Decimal, InvalidOperation
from fractions import Fraction
from pathlib import Path

MSA_FILE = "MARPP_MSA_2008_2024.csv"
PORTION_FILE = "PARPP_PORT_2008_2024.csv"
DELINEATION_FILE = "list1_2023.xlsx"
PREMIUM_FILE = "meps_ic_esi_premium_cells.json"
US_FIPS = "00000"
NONMETRO_CITY = "Nonmetropolitan areas"

ALL_ITEMS, GOODS, HOUSING, UTILITIES, OTHER = 1, 2, 3, 4, 5
LINE_DESCRIPTIONS = {
    ALL_ITEMS: "RPPs: All items",
    GOODS: "RPPs: Goods",
    HOUSING: "RPPs: Services: Housing",
    UTILITIES: "RPPs: Services: Utilities",
    OTHER: "RPPs: Services: Other",
}
# Output columns fed by a BEA line, in column order.
CATEGORY_LINES = (("Groceries", GOODS), ("Housing", HOUSING),
                  ("Utilities", UTILITIES), ("Transportation", OTHER))
COLUMNS = ("ID", "State", "City", "Coef", "Groceries", "Housing", "Utilities",
           "Transportation", "Health Care")

# USPS code -> (state FIPS code, name). BEA names metro areas by USPS code, the
# nonmetropolitan portions and AHRQ's rows by FIPS code.
STATES = {
    "AL": ("01", "Alabama"), "AK": ("02", "Alaska"), "AZ": ("04", "Arizona"),
    "AR": ("05", "Arkansas"), "CA": ("06", "California"), "CO": ("08", "Colorado"),
    "CT": ("09", "Connecticut"), "DE": ("10", "Delaware"),
    "DC": ("11", "District of Columbia"), "FL": ("12", "Florida"),
    "GA": ("13", "Georgia"), "HI": ("15", "Hawaii"), "ID": ("16", "Idaho"),
    "IL": ("17", "Illinois"), "IN": ("18", "Indiana"), "IA": ("19", "Iowa"),
    "KS": ("20", "Kansas"), "KY": ("21", "Kentucky"), "LA": ("22", "Louisiana"),
    "ME": ("23", "Maine"), "MD": ("24", "Maryland"), "MA": ("25", "Massachusetts"),
    "MI": ("26", "Michigan"), "MN": ("27", "Minnesota"), "MS": ("28", "Mississippi"),
    "MO": ("29", "Missouri"), "MT": ("30", "Montana"), "NE": ("31", "Nebraska"),
    "NV": ("32", "Nevada"), "NH": ("33", "New Hampshire"), "NJ": ("34", "New Jersey"),
    "NM": ("35", "New Mexico"), "NY": ("36", "New York"),
    "NC": ("37", "North Carolina"), "ND": ("38", "North Dakota"), "OH": ("39", "Ohio"),
    "OK": ("40", "Oklahoma"), "OR": ("41", "Oregon"), "PA": ("42", "Pennsylvania"),
    "RI": ("44", "Rhode Island"), "SC": ("45", "South Carolina"),
    "SD": ("46", "South Dakota"), "TN": ("47", "Tennessee"), "TX": ("48", "Texas"),
    "UT": ("49", "Utah"), "VT": ("50", "Vermont"), "VA": ("51", "Virginia"),
    "WA": ("53", "Washington"), "WV": ("54", "West Virginia"),
    "WI": ("55", "Wisconsin"), "WY": ("56", "Wyoming"),
}
STATE_BY_FIPS = {fips: name for fips, name in STATES.values()}

# "Chattanooga, TN-GA (Metropolitan Statistical Area) *": BEA marks areas with
# a short history with "*", and writes one title without the parentheses.
MSA_NAME = re.compile(r"^(?P<city>.+), (?P<codes>[A-Z]{2}(?:-[A-Z]{2})*)"
                      r" (?:\(Metropolitan Statistical Area\)|Metropolitan Statistical Area)(?: \*)*$")
METRO_TYPE = "Metropolitan Statistical Area"


class ConversionError(Exception):
    pass


class BeaTable:
    """One BEA regional table: the value in its latest year column of every (GeoFIPS, line)."""

    def __init__(self, path):
        self.path = path
        self.names = {}
        self.values = {}
        with open(path, encoding="utf-8-sig", newline="") as f:
            rows = list(csv.reader(f, skipinitialspace=True))
        if not rows:
            raise ConversionError(f"{path}: empty file")
        header = [h.strip() for h in rows[0]]
        for needed in ("GeoFIPS", "GeoName", "LineCode", "Description"):
            if needed not in header:
                raise ConversionError(f"{path}: no column {needed!r} in the header")
        years = [h for h in header if re.fullmatch(r"[12][0-9]{3}", h)]
        if not years:
            raise ConversionError(f"{path}: no year column in the header")
        self.year = max(years)
        col = {name: header.index(name) for name in header}
        in_footer = False
        for number, row in enumerate(rows[1:], start=2):
            if len(row) != len(header):
                # BEA ends each table with a few one-field note lines.
                if len(row) > 1:
                    raise ConversionError(f"{path}:{number}: {len(row)} fields, expected {len(header)}")
                in_footer = True
                continue
            if in_footer:
                raise ConversionError(f"{path}:{number}: data row after the notes")
            fips = row[col["GeoFIPS"]].strip()
            try:
                line = int(row[col["LineCode"]])
            except ValueError:
                raise ConversionError(f"{path}:{number}: bad LineCode {row[col['LineCode']]!r}")
            description = row[col["Description"]].strip()
            if LINE_DESCRIPTIONS.get(line) != description:
                raise ConversionError(f"{path}:{number}: line {line} is {description!r}")
            if (fips, line) in self.values:
                raise ConversionError(f"{path}:{number}: second row for {fips} line {line}")
            self.names[fips] = row[col["GeoName"]].strip()
            self.values[(fips, line)] = (number, row[col[self.year]].strip())
        if not all((US_FIPS, line) in self.values for line in LINE_DESCRIPTIONS):
            raise ConversionError(f"{path}: no complete United States ({US_FIPS}) rows")

    def areas(self):
        return sorted(self.names)

    def value(self, fips, line):
        if (fips, line) not in self.values:
            raise ConversionError(f"{self.path}: no line {line} for {fips} {self.names.get(fips)!r}")
        number, text = self.values[(fips, line)]
        try:
            value = Decimal(text)
        except InvalidOperation:
            value = None
        if value is None or not value.is_finite() or value < 0:
            raise ConversionError(f"{self.path}:{number}: {self.year} value {text!r} is not a number")
        return value

    def all_lines(self, fips):
        return {line: self.value(fips, line) for line in LINE_DESCRIPTIONS}


def relative_index(area, us):
    """round(100 * area / us) - 100 in exact arithmetic; round() of a
    Fraction takes a tie to the even neighbour."""
    if area <= 0 or us <= 0:
        raise ConversionError(f"cannot compare {area} with {us}")
    return round(100 * Fraction(area) / Fraction(us)) - 100


def coefficient_text(all_items):
    """RPP all items / 100 written with exactly the source's digits (92.569 -> 0.92569)."""
    return format(all_items.scaleb(-2), "f")


def parse_msa_name(name):
    """BEA's MSA title -> (city, [USPS codes])."""
    match = MSA_NAME.match(name)
    if not match:
        raise ConversionError(f"unrecognised metropolitan area name {name!r}")
    codes = match.group("codes").split("-")
    for code in codes:
        if code not in STATES:
            raise ConversionError(f"unknown state code {code!r} in {name!r}")
    return match.group("city"), codes


def display_name(city, codes):
    """The City of an area's rows. An area that spans states carries its title's state
    codes in every state it is listed under, so Alabama's "Columbus (GA-AL)" is not
    taken for an Alabama town and the area reads the same in each of its states."""
    return city if len(codes) == 1 else f"{city} ({'-'.join(codes)})"


SHEET = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
OFFICE_REL = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
PACKAGE_REL = "{http://schemas.openxmlformats.org/package/2006/relationships}"


def read_first_sheet(path):
    """The first worksheet of an .xlsx workbook: (row number, {column letters: text}) per row."""
    try:
        with zipfile.ZipFile(path) as book:
            rels = ElementTree.fromstring(book.read("xl/_rels/workbook.xml.rels"))
            targets = {rel.get("Id"): rel for rel in rels.iter(f"{PACKAGE_REL}Relationship")}
            sheet = ElementTree.fromstring(book.read("xl/workbook.xml")).find(f"{SHEET}sheets/{SHEET}sheet")
            part = targets[sheet.get(f"{OFFICE_REL}id")].get("Target")
            strings = []
            for rel in targets.values():
                if rel.get("Type", "").endswith("/sharedStrings"):
                    table = ElementTree.fromstring(book.read(part_name(rel.get("Target"))))
                    # Text runs only: phonetic guides (rPh) hold a second reading of the same text.
                    strings = ["".join(t.text or "" for t in [*item.findall(f"{SHEET}t"),
                                                              *item.findall(f"{SHEET}r/{SHEET}t")])
                               for item in table.iter(f"{SHEET}si")]
            data = ElementTree.fromstring(book.read(part_name(part)))
    except (OSError, zipfile.BadZipFile, KeyError, AttributeError, ElementTree.ParseError) as error:
        raise ConversionError(f"{path}: not a readable .xlsx workbook ({error})")
    rows = []
    for row in data.iter(f"{SHEET}row"):
        cells = {}
        for cell in row.iter(f"{SHEET}c"):
            column = re.match(r"[A-Z]*", cell.get("r", "")).group()
            kind, value = cell.get("t"), cell.findtext(f"{SHEET}v")
            if kind == "inlineStr":
                value = "".join(t.text or "" for t in cell.iter(f"{SHEET}t"))
            elif kind == "s" and value is not None:
                if not value.isdigit() or int(value) >= len(strings):
                    raise ConversionError(f"{path}: cell {cell.get('r')} names no shared string")
                value = strings[int(value)]
            if column and value:
                cells[column] = value
        rows.append((row.get("r"), cells))
    return rows


def part_name(target):
    """A relationship target of the workbook as a name inside the package."""
    return target.lstrip("/") if target.startswith("/") else "xl/" + target


def read_delineation(path):
    """CBSA code -> (title, set of state names) for every metropolitan statistical area
    of the Census Bureau's List 1: one row per county, then a few note rows."""
    rows = read_first_sheet(path)
    starts = [i for i, (_, cells) in enumerate(rows) if cells.get("A") == "CBSA Code"]
    if not starts:
        raise ConversionError(f"{path}: no header row beginning with 'CBSA Code'")
    header = {text: column for column, text in rows[starts[0]][1].items()}
    names = ("CBSA Code", "CBSA Title", "Metropolitan/Micropolitan Statistical Area", "State Name")
    for name in names:
        if name not in header:
            raise ConversionError(f"{path}: no column {name!r} in the header")
    code_at, title_at, kind_at, state_at = (header[name] for name in names)
    areas = {}
    in_notes = False
    for number, cells in rows[starts[0] + 1:]:
        code = cells.get(code_at, "")
        if not re.fullmatch(r"[0-9]{5}", code):
            in_notes = True
            continue
        if in_notes:
            raise ConversionError(f"{path}: row {number}: a county after the notes")
        if cells.get(kind_at) != METRO_TYPE:
            continue
        title, counties_in = areas.setdefault(code, (cells.get(title_at, ""), set()))
        if cells.get(title_at) != title or not cells.get(state_at):
            raise ConversionError(f"{path}: row {number}: area {code} is not {title!r} in a named state")
        counties_in.add(cells[state_at])
    if not areas:
        raise ConversionError(f"{path}: no metropolitan statistical area")
    return areas


def check_delineation(delineation, msas):
    """Every BEA area is a metropolitan area of the list, with the same title and the same
    states, and every listed area in the states has BEA figures."""
    titles = {}
    for fips in msas.areas():
        if fips != US_FIPS and not msas.names[fips].startswith("United States"):
            city, codes = parse_msa_name(msas.names[fips])
            titles[fips] = (f"{city}, {'-'.join(codes)}", {STATES[code][1] for code in codes})
    for fips, (title, states) in titles.items():
        if fips not in delineation:
            raise ConversionError(f"{DELINEATION_FILE} has no metropolitan area {fips}"
                                  f" ({title!r} in BEA's file)")
        listed_title, listed_states = delineation[fips]
        if listed_title != title:
            raise ConversionError(f"{DELINEATION_FILE} names area {fips} {listed_title!r}, BEA {title!r}")
        if listed_states != states:
            raise ConversionError(f"{title!r} has counties in {', '.join(sorted(listed_states))}"
                                  f" by {DELINEATION_FILE}; its title names {', '.join(sorted(states))}")
    all_states = set(STATE_BY_FIPS.values())
    for code, (title, states) in sorted(delineation.items()):
        if code not in titles and states <= all_states:
            raise ConversionError(f"{msas.path}: no figures for {title!r} ({code}) of {DELINEATION_FILE}")


def read_premiums(path):
    """State FIPS (and "US") -> AHRQ's average total single premium, private sector, 2025."""
    with open(path, encoding="utf-8") as f:
        cells = json.load(f, parse_float=Decimal, parse_int=Decimal)
    try:
        rows = cells["private_state_2025"]["single"]["premium"]["rows"]
    except (KeyError, TypeError):
        raise ConversionError(f"{path}: no private_state_2025 single premium table")
    premiums = {}
    for key in ["US", *sorted(STATE_BY_FIPS)]:
        total = rows.get(key, {}).get("total")
        if not isinstance(total, Decimal) or total <= 0:
            raise ConversionError(f"{path}: no single premium for {key!r}")
        premiums[key] = total
    return premiums


def category_indices(table, fips):
    return [relative_index(table.value(fips, line), table.value(US_FIPS, line))
            for _, line in CATEGORY_LINES]


def build_rows(raw_dir):
    """The output rows, sorted and numbered, each a tuple in COLUMNS order."""
    raw_dir = Path(raw_dir)
    msas = BeaTable(raw_dir / MSA_FILE)
    portions = BeaTable(raw_dir / PORTION_FILE)
    if portions.year != msas.year:
        raise ConversionError(f"{msas.path} ends with {msas.year}, {portions.path} with {portions.year}")
    check_delineation(read_delineation(raw_dir / DELINEATION_FILE), msas)
    premiums = read_premiums(raw_dir / PREMIUM_FILE)
    health = {fips: relative_index(premiums[fips], premiums["US"]) for fips in STATE_BY_FIPS}

    unnumbered = []
    for fips in msas.areas():
        name = msas.names[fips]
        if fips == US_FIPS or name.startswith("United States"):
            continue
        city, codes = parse_msa_name(name)
        lines = msas.all_lines(fips)
        if any(v == 0 for v in lines.values()):
            raise ConversionError(f"{msas.path}: {name!r} has a zero {msas.year} value")
        figures = [coefficient_text(lines[ALL_ITEMS]), *category_indices(msas, fips)]
        for code in codes:
            state_fips, state = STATES[code]
            unnumbered.append((state, display_name(city, codes), *figures, health[state_fips]))

    nonmetro_seen = set()
    for fips in portions.areas():
        if fips.startswith("00") or not fips.endswith("999"):
            continue
        state = STATE_BY_FIPS.get(fips[:2])
        if state is None or portions.names[fips] != f"{state} (Nonmetropolitan Portion)":
            raise ConversionError(f"{portions.path}: unexpected area {fips} {portions.names[fips]!r}")
        lines = portions.all_lines(fips)
        zeros = sum(1 for v in lines.values() if v == 0)
        if zeros == len(lines):
            continue  # the state has no nonmetropolitan area
        if zeros:
            raise ConversionError(f"{portions.path}: {state} nonmetropolitan portion is partly zero")
        nonmetro_seen.add(state)
        unnumbered.append((state, NONMETRO_CITY, coefficient_text(lines[ALL_ITEMS]),
                           *category_indices(portions, fips), health[fips[:2]]))

    unnumbered.sort(key=lambda row: (row[0], row[1]))
    for before, after in zip(unnumbered, unnumbered[1:]):
        if before[:2] == after[:2]:
            raise ConversionError(f"two rows for {after[1]!r} in {after[0]}")
    return [(number, *row) for number, row in enumerate(unnumbered, start=1)]


def write_csv(rows, output):
    output = Path(output)
    fd, temp = tempfile.mkstemp(prefix=output.name + ".", suffix=".tmp", dir=output.parent)
    try:
        with os.fdopen(fd, "w", encoding="utf-8", newline="") as f:
            writer = csv.writer(f, lineterminator="\n")
            writer.writerow(COLUMNS)
            writer.writerows(rows)
        os.chmod(temp, 0o644)
        os.replace(temp, output)
    except BaseException:
        os.unlink(temp)
        raise


def main(argv=None):
    parser = argparse.ArgumentParser(description="Writes the price data CSV from BEA and AHRQ files.")
    parser.add_argument("raw_dir", help="folder holding the BEA and AHRQ files")
    parser.add_argument("output", help="CSV file to write, e.g. data/prices.csv")
    args = parser.parse_args(argv)
    try:
        rows = build_rows(args.raw_dir)
        write_csv(rows, args.output)
    except (ConversionError, OSError) as error:
        print(f"convert.py: {error}", file=sys.stderr)
        return 1
    states = {row[1] for row in rows}
    print(f"convert.py: wrote {len(rows)} rows for {len(states)} states to {args.output}",
          file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
