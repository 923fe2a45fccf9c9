#!/usr/bin/env python3
"""Converts the public price statistics into data/prices.csv, the source of "Prices".

    python3 data/convert.py RAW_DIR data/prices.csv

RAW_DIR holds BEA's MARPP_MSA_2008_2023.csv and PARPP_PORT_2008_2023.csv and
AHRQ's meps_ic_esi_premium_cells.json. data/SOURCES.md describes every column.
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
from decimal import Decimal, InvalidOperation
from fractions import Fraction
from pathlib import Path

RPP_YEAR = "2023"
MSA_FILE = "MARPP_MSA_2008_2023.csv"
PORTION_FILE = "PARPP_PORT_2008_2023.csv"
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
# a short history with "*".
MSA_NAME = re.compile(r"^(?P<city>.+), (?P<codes>[A-Z]{2}(?:-[A-Z]{2})*)"
                      r" \(Metropolitan Statistical Area\)(?: \*)*$")


class ConversionError(Exception):
    pass


class BeaTable:
    """One BEA regional table: the RPP_YEAR value of every (GeoFIPS, line)."""

    def __init__(self, path):
        self.path = path
        self.names = {}
        self.values = {}
        with open(path, encoding="utf-8-sig", newline="") as f:
            rows = list(csv.reader(f, skipinitialspace=True))
        if not rows:
            raise ConversionError(f"{path}: empty file")
        header = [h.strip() for h in rows[0]]
        for needed in ("GeoFIPS", "GeoName", "LineCode", "Description", RPP_YEAR):
            if needed not in header:
                raise ConversionError(f"{path}: no column {needed!r} in the header")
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
            self.values[(fips, line)] = (number, row[col[RPP_YEAR]].strip())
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
            raise ConversionError(f"{self.path}:{number}: {RPP_YEAR} value {text!r} is not a number")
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
            raise ConversionError(f"{msas.path}: {name!r} has a zero {RPP_YEAR} value")
        figures = [coefficient_text(lines[ALL_ITEMS]), *category_indices(msas, fips)]
        for code in codes:
            state_fips, state = STATES[code]
            unnumbered.append((state, city, *figures, health[state_fips]))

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
