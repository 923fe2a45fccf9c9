#!/usr/bin/env python3
"""Converts the public county, ZIP code and map files into data/places/*.csv, the
source of "Places".

    python3 data/convert_places.py RAW_DIR data/places

RAW_DIR holds the Census Bureau's county shapes as TopoJSON (counties-10m.json,
counties-albers-10m.json, states-albers-10m.json), its ZCTA points
(zcta_2021_centroids.tsv) and List 1 (list1_2023.xlsx), and the price statistics
that convert.py reads, whose rows are the areas. data/SOURCES.md describes every
table. names.csv in the output folder is kept by hand and left alone.
Standard library only. The output is the same bytes for the same inputs.
"""

import argparse
import csv
import json
import math
import os
import re
import sys
import tempfile
from pathlib import Path

import convert
import places_geometry as geometry
import places_map

COUNTIES_FILE = "counties-10m.json"
ALBERS_FILE = "counties-albers-10m.json"
STATES_ALBERS_FILE = "states-albers-10m.json"
ZCTA_FILE = "zcta_2021_centroids.tsv"
OUTPUT_FILES = ("states.csv", "areas.csv", "counties.csv", "unpriced_shapes.csv", "zips.csv", "frame.csv")

NEAREST_LIMIT_METRES = 10_000
TERRITORY = "territory"
NO_NONMETRO_FIGURES = "state without nonmetropolitan figures"

# Census Bureau's kinds of county equivalents (the words after the name in its
# county names: "2020 FIPS Codes for Counties and County Equivalent Entities",
# census.gov/library/reference/code-lists/ansi.html, with the 2019 split of
# Valdez-Cordova into Chugach and Copper River). Every county that List 1 names
# must agree with these rules; the others take their kind from them alone.
ALASKA_KINDS = {
    "02013": "Borough", "02016": "Census Area", "02020": "Municipality", "02050": "Census Area",
    "02060": "Borough", "02063": "Census Area", "02066": "Census Area", "02068": "Borough",
    "02070": "Census Area", "02090": "Borough", "02100": "Borough", "02105": "Census Area",
    "02110": "City and Borough", "02122": "Borough", "02130": "Borough", "02150": "Borough",
    "02158": "Census Area", "02164": "Borough", "02170": "Borough", "02180": "Census Area",
    "02185": "Borough", "02188": "Borough", "02195": "Borough", "02198": "Census Area",
    "02220": "City and Borough", "02230": "Municipality", "02240": "Census Area",
    "02275": "City and Borough", "02282": "City and Borough", "02290": "Census Area",
}
STATE_KINDS = {"09": "Planning Region", "22": "Parish", "60": "District", "69": "Municipality",
               "72": "Municipio", "78": "Island"}
# Baltimore and St. Louis are independent cities outside any county; Virginia's
# independent cities have county codes from 510 up.
INDEPENDENT_CITIES = ("24510", "29510")
VIRGINIA_CITIES_FROM = "51510"
# County equivalents whose Census name is the name alone.
SELF_NAMED = {"11001": "federal district", "32510": "city", "66010": "territory"}

LIST_TITLE = re.compile(r"^(?P<city>.+), (?P<codes>[A-Z]{2}(?:-[A-Z]{2})*)$")


class ConversionError(Exception):
    pass


def county_kind(fips):
    """The kind of a county equivalent by the rules above, and whether its name carries it."""
    if fips in SELF_NAMED:
        return SELF_NAMED[fips], False
    if fips[:2] == "02":
        if fips not in ALASKA_KINDS:
            raise ConversionError(f"no kind for Alaska's county equivalent {fips}")
        return ALASKA_KINDS[fips], True
    if fips in INDEPENDENT_CITIES or (fips[:2] == "51" and fips >= VIRGINIA_CITIES_FROM):
        return "city", True
    return STATE_KINDS.get(fips[:2], "County"), True


def read_topology(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as error:
        raise ConversionError(f"{path}: not readable TopoJSON ({error})")


def named_geometries(topology, name, path):
    """id -> geometry of one object of a topology; ids are unique."""
    try:
        geometries = topology["objects"][name]["geometries"]
    except (KeyError, TypeError):
        raise ConversionError(f"{path}: no object {name!r}")
    found = {}
    for geometry_ in geometries:
        key = geometry_.get("id")
        if not isinstance(key, str) or key in found:
            raise ConversionError(f"{path}: {name} has a missing or repeated id {key!r}")
        found[key] = geometry_
    return found


def read_listed_counties(path):
    """County FIPS -> (CBSA code, title, type, county name) for every county of Census's List 1."""
    rows = convert.read_first_sheet(path)
    starts = [i for i, (_, cells) in enumerate(rows) if cells.get("A") == "CBSA Code"]
    if not starts:
        raise ConversionError(f"{path}: no header row beginning with 'CBSA Code'")
    header = {text: column for column, text in rows[starts[0]][1].items()}
    names = ("CBSA Code", "CBSA Title", "Metropolitan/Micropolitan Statistical Area",
             "County/County Equivalent", "FIPS State Code", "FIPS County Code")
    for name in names:
        if name not in header:
            raise ConversionError(f"{path}: no column {name!r} in the header")
    code_at, title_at, type_at, county_at, state_at, place_at = (header[name] for name in names)
    counties = {}
    for number, cells in rows[starts[0] + 1:]:
        if not re.fullmatch(r"[0-9]{5}", cells.get(code_at, "")):
            continue  # the blank and note rows at the end
        fips = cells.get(state_at, "") + cells.get(place_at, "")
        if not re.fullmatch(r"[0-9]{5}", fips) or fips in counties:
            raise ConversionError(f"{path}: row {number}: county code {fips!r} is malformed or repeated")
        counties[fips] = (cells[code_at], cells.get(title_at, ""), cells.get(type_at), cells.get(county_at, ""))
    return counties


def read_zctas(path):
    """(ZCTA, latitude, longitude) of every row of the ZCTA points, in the file's order."""
    zctas = []
    seen = set()
    try:
        with open(path, encoding="utf-8", newline="") as f:
            rows = list(csv.reader(f, delimiter="\t"))
    except (OSError, UnicodeDecodeError) as error:
        raise ConversionError(f"{path}: cannot be read ({error})")
    if not rows or rows[0] != ["zcta", "latitude", "longitude"]:
        raise ConversionError(f"{path}: the header is not zcta, latitude, longitude")
    for number, row in enumerate(rows[1:], start=2):
        try:
            zcta, latitude, longitude = row[0], float(row[1]), float(row[2])
        except (ValueError, IndexError):
            raise ConversionError(f"{path}:{number}: not a ZCTA and two numbers: {row!r}")
        if (len(row) != 3 or not re.fullmatch(r"[0-9]{5}", zcta) or zcta in seen
                or not -90 <= latitude <= 90 or not -180 <= longitude <= 180):
            raise ConversionError(f"{path}:{number}: malformed or repeated ZCTA {row!r}")
        seen.add(zcta)
        zctas.append((zcta, latitude, longitude))
    return zctas


def read_states(topology, path):
    """State FIPS -> name, as the county shapes write it; the 50 states and DC as "Prices" does."""
    states = {key: g.get("properties", {}).get("name") for key, g in named_geometries(topology, "states", path).items()}
    for fips, name in convert.STATE_BY_FIPS.items():
        if states.get(fips) != name:
            raise ConversionError(f"{path}: state {fips} is {states.get(fips)!r}, not {name!r}")
    return states


def build_counties(topology, listed, states, area_keys, path):
    """One row per county equivalent: (FIPS, State, Name, Kind, Full Name, area or None, reason or None)."""
    rows = []
    for fips, geometry_ in sorted(named_geometries(topology, "counties", path).items()):
        name = geometry_.get("properties", {}).get("name")
        if not re.fullmatch(r"[0-9]{5}", fips) or fips[:2] not in states or not name:
            raise ConversionError(f"{path}: county {fips!r} {name!r} is in no known state")
        state = states[fips[:2]]
        kind, named = county_kind(fips)
        full_name = f"{name} {kind}" if named else name
        if fips in listed and listed[fips][3] != full_name:
            raise ConversionError(f"{fips}: the kind rules give {full_name!r}, List 1 {listed[fips][3]!r}")
        area, reason = None, None
        if fips[:2] not in convert.STATE_BY_FIPS:
            reason = TERRITORY
        elif fips in listed and listed[fips][2] == convert.METRO_TYPE:
            match = LIST_TITLE.match(listed[fips][1])
            codes = match.group("codes").split("-") if match else []
            if convert.STATE_BY_FIPS[fips[:2]] not in {convert.STATES.get(c, ("", ""))[1] for c in codes}:
                raise ConversionError(f"{fips} {full_name} lies in {listed[fips][1]!r}, whose title names"
                                      f" no {state}")
            area = (state, convert.display_name(match.group("city"), codes))
            if area not in area_keys:
                raise ConversionError(f"{fips} {full_name}: no row {area!r} in the prices")
        elif (state, convert.NONMETRO_CITY) in area_keys:
            area = (state, convert.NONMETRO_CITY)
        else:
            reason = NO_NONMETRO_FIGURES
        rows.append((fips, state, name, kind, full_name, area, reason))
    return rows


def first_in_title(listed):
    """(State, City) of every metropolitan row -> whether its state leads the area's title."""
    first = {}
    for code, title, kind, _ in listed.values():
        match = LIST_TITLE.match(title)
        if kind != convert.METRO_TYPE or not match:
            continue
        codes = match.group("codes").split("-")
        for place in codes:
            if place in convert.STATES:
                first[(convert.STATES[place][1], convert.display_name(match.group("city"), codes))] = place == codes[0]
    return first


class CountyLocator:
    """Finds the county that holds a longitude and latitude in the county shapes."""

    CELL = 256  # quantized units: about a degree of longitude by a quarter of latitude

    def __init__(self, topology, path):
        arcs = geometry.decode_arcs(topology)
        self.sx, self.sy, self.tx, self.ty = geometry.transform_of(topology)
        self.rings = {}
        self.boxes = {}
        self.cells = {}
        for fips, geometry_ in sorted(named_geometries(topology, "counties", path).items()):
            rings = [geometry.ring_points(arcs, refs) for refs in geometry.geometry_rings(geometry_)]
            xs = [x for ring in rings for x, _ in ring]
            ys = [y for ring in rings for _, y in ring]
            self.rings[fips] = rings
            self.boxes[fips] = (min(xs), min(ys), max(xs), max(ys))
            for cx in range(min(xs) // self.CELL, max(xs) // self.CELL + 1):
                for cy in range(min(ys) // self.CELL, max(ys) // self.CELL + 1):
                    self.cells.setdefault((cx, cy), []).append(fips)

    def containing(self, longitude, latitude):
        """The counties whose shape holds the point, on an edge included, lowest FIPS first."""
        x, y = (longitude - self.tx) / self.sx, (latitude - self.ty) / self.sy
        found = []
        for fips in self.cells.get((math.floor(x) // self.CELL, math.floor(y) // self.CELL), []):
            x0, y0, x1, y1 = self.boxes[fips]
            if x0 <= x <= x1 and y0 <= y <= y1 and geometry.locate((x, y), self.rings[fips]) != geometry.OUTSIDE:
                found.append(fips)
        return found

    def nearest(self, longitude, latitude, limit):
        """(metres, FIPS) of the nearest county within `limit` metres, or None."""
        margin_y = limit / (math.pi / 180 * geometry.EARTH_RADIUS_METRES) / self.sy
        margin_x = margin_y * self.sy / self.sx / max(math.cos(math.radians(latitude)), 0.01)
        x, y = (longitude - self.tx) / self.sx, (latitude - self.ty) / self.sy
        best = None
        for fips, (x0, y0, x1, y1) in self.boxes.items():
            if x0 - margin_x <= x <= x1 + margin_x and y0 - margin_y <= y <= y1 + margin_y:
                degrees = [[(qx * self.sx + self.tx, qy * self.sy + self.ty) for qx, qy in ring]
                           for ring in self.rings[fips]]
                metres = geometry.metres_to_rings(longitude, latitude, degrees)
                if metres <= limit and (best is None or metres < best[0]):
                    best = (metres, fips)
        return best


def place_zctas(zctas, locator):
    """(ZIP rows (ZCTA, FIPS, metres outside), ZCTAs left out, ZCTAs on a shared edge)."""
    rows, left_out, on_edges = [], [], []
    for zcta, latitude, longitude in sorted(zctas):
        found = locator.containing(longitude, latitude)
        if len(found) > 1:
            on_edges.append(zcta)
        if found:
            rows.append((zcta, found[0], 0))
            continue
        nearest = locator.nearest(longitude, latitude, NEAREST_LIMIT_METRES)
        if nearest is None:
            left_out.append(zcta)
        else:
            rows.append((zcta, nearest[1], max(1, math.ceil(nearest[0]))))
    return rows, left_out, on_edges


def build_tables(raw_dir):
    """Every output table as (file name, header, rows), and a summary for the log."""
    raw_dir = Path(raw_dir)
    prices = convert.build_rows(raw_dir)
    area_keys = [(row[1], row[2]) for row in prices]
    listed = read_listed_counties(raw_dir / convert.DELINEATION_FILE)
    lonlat = read_topology(raw_dir / COUNTIES_FILE)
    states = read_states(lonlat, raw_dir / COUNTIES_FILE)
    counties = build_counties(lonlat, listed, states, set(area_keys), raw_dir / COUNTIES_FILE)
    first = first_in_title(listed)

    members = {key: [] for key in area_keys}
    unpriced = []
    for fips, _, _, _, _, area, reason in counties:
        if area is not None:
            members[area].append(fips)
        elif reason == NO_NONMETRO_FIGURES:
            unpriced.append(fips)
    for key, fipses in members.items():
        if not fipses:
            raise ConversionError(f"no county lies in {key[1]!r}, {key[0]}")
        if key[1] != convert.NONMETRO_CITY and key not in first:
            raise ConversionError(f"List 1 has no title for {key[1]!r}, {key[0]}")

    albers_path, states_path = raw_dir / ALBERS_FILE, raw_dir / STATES_ALBERS_FILE
    albers = read_topology(albers_path)
    map_shapes = places_map.MapShapes(albers, named_geometries(albers, "counties", albers_path))
    on_map = {fips for fips, *_ in counties if fips[:2] in convert.STATE_BY_FIPS}
    if set(map_shapes.counties) != on_map:
        raise ConversionError(f"{albers_path}: its counties are not those of the 50 states and DC in {COUNTIES_FILE}")
    state_outlines = read_topology(states_path)
    places_map.check_state_outlines(map_shapes, state_outlines,
                                    named_geometries(state_outlines, "states", states_path), states_path)

    by_state = {}
    for fips in sorted(on_map):
        by_state.setdefault(fips[:2], []).append(fips)
    state_rows = sorted((name, fips, map_shapes.shape(by_state[fips], name) if fips in by_state else None)
                        for fips, name in states.items())
    area_rows = [(state, city, None if city == convert.NONMETRO_CITY else int(first[(state, city)]),
                  map_shapes.shape(members[(state, city)], f"{city}, {state}")) for state, city in area_keys]
    unpriced_rows = [(fips, map_shapes.shape([fips], fips)) for fips in unpriced]

    locator = CountyLocator(lonlat, raw_dir / COUNTIES_FILE)
    zip_rows, left_out, on_edges = place_zctas(read_zctas(raw_dir / ZCTA_FILE), locator)
    frame = places_map.frame_of([row[-1] for row in [*state_rows, *area_rows, *unpriced_rows] if row[-1]])
    county_rows = [(fips, state, name, kind, full_name, *(area or (None, None)), reason)
                   for fips, state, name, kind, full_name, area, reason in counties]
    tables = [
        ("states.csv", ("State", "FIPS", "Shape"), state_rows),
        ("areas.csv", ("State", "City", "First In Title", "Shape"), area_rows),
        ("counties.csv", ("FIPS", "State", "Name", "Kind", "Full Name", "Area State", "Area City", "No Figures"),
         county_rows),
        ("unpriced_shapes.csv", ("FIPS", "Shape"), unpriced_rows),
        ("zips.csv", ("ZIP", "FIPS", "Metres Outside"), zip_rows),
        ("frame.csv", ("ID", "Left", "Top", "Width", "Height"), [(1, *frame)]),
    ]
    state_of = {fips: state for fips, state, *_ in counties}
    summary = {
        "counties": len(counties), "zips": len(zip_rows),
        "nearest": sum(1 for row in zip_rows if row[2] > 0), "left out": left_out, "on edges": on_edges,
        "puerto rico": sum(1 for row in zip_rows if row[1][:2] == "72"),
        "shape bytes": sum(len(row[-1] or "") for row in [*state_rows, *area_rows, *unpriced_rows]),
        "unpriced": [f"{fips} {state_of[fips]}" for fips in unpriced],
    }
    return tables, summary


def write_tables(tables, out_dir):
    """Writes every table under a temporary name first, then moves them all into place."""
    out_dir = Path(out_dir)
    written = []
    try:
        for name, header, rows in tables:
            fd, temp = tempfile.mkstemp(prefix=name + ".", suffix=".tmp", dir=out_dir)
            written.append((temp, out_dir / name))
            with os.fdopen(fd, "w", encoding="utf-8", newline="") as f:
                writer = csv.writer(f, lineterminator="\n")
                writer.writerow(header)
                writer.writerows(["" if value is None else value for value in row] for row in rows)
            os.chmod(temp, 0o644)
        for temp, target in written:
            os.replace(temp, target)
    except BaseException:
        for temp, _ in written:
            if os.path.exists(temp):
                os.unlink(temp)
        raise


def main(argv=None):
    parser = argparse.ArgumentParser(description="Writes the place data CSVs from Census files.")
    parser.add_argument("raw_dir", help="folder holding the Census and BEA files")
    parser.add_argument("output_dir", help="folder to write the CSVs into, e.g. data/places")
    args = parser.parse_args(argv)
    if not Path(args.output_dir).is_dir():
        print(f"convert_places.py: {args.output_dir} is not a folder", file=sys.stderr)
        return 1
    try:
        tables, summary = build_tables(args.raw_dir)
        write_tables(tables, args.output_dir)
    except (ConversionError, convert.ConversionError, geometry.GeometryError, OSError) as error:
        print(f"convert_places.py: {error}", file=sys.stderr)
        return 1
    print(f"convert_places.py: {summary['counties']} counties; {summary['zips']} ZIP codes placed,"
          f" {summary['nearest']} of them in the nearest county within {NEAREST_LIMIT_METRES} m,"
          f" {summary['puerto rico']} in Puerto Rico; {len(summary['left out'])} left out"
          f" ({' '.join(summary['left out'])}); {len(summary['on edges'])} on a shared edge"
          f" ({' '.join(summary['on edges'])}); no figures for {', '.join(summary['unpriced'])};"
          f" {summary['shape bytes']} bytes of shapes; wrote {args.output_dir}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
