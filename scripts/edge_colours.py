#!/usr/bin/env python3
"""Writes docs/accessibility.md's tables of edge and focus colours from what
the contrast test measures on the window's pixels, at scale 1 and 2, naming
each colour by the theme's key where the theme holds it.

  scripts/edge_colours.py --write   rewrites the tables
  scripts/edge_colours.py --check   exits 1 if they differ (CTest runs this)

The contrast test's binary is build/default/tests/contrast_test unless
BREVANTA_CONTRAST_TEST names another."""

import json
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DOC = ROOT / "docs" / "accessibility.md"
THEME = ROOT / "app" / "look" / "amethyst-kamri.json"
SCREENS = {1: "1280x900", 2: "1280x900_scale2"}

# The contrast test's boundaries, in the table's order, as the doc names them.
CONTROLS = {
    "SalaryBox": "salary box border",
    "HomeCityList": "home city list's frame",
    "TargetCityList": "target city list's frame",
    "HomeStatePicker": "home state picker's frame",
    "TargetStatePicker": "target state picker's frame",
    "SliderGroove": "slider groove, unfilled part",
    "SliderHandle": "slider handle",
    "RankingFilter": "ranking: filter box border",
    "RankingSortBy": "ranking: \"Sort by\" picker's frame",
    "RankingOrder": "ranking: \"Order\" picker's frame",
    "RankingTable": "ranking: table's frame",
}
STATES = ("unfocused", "hovered", "pressed")
RECORD = re.compile(r"(\w+) at scale [\d.]+, (\w+): (#[0-9a-f]{6}) on (#[0-9a-f]{6}) = [\d.]+$")


def luminance(colour):
    def channel(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (int(colour[i : i + 2], 16) for i in (1, 3, 5))
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def theme_keys():
    """Each colour of the theme by the first key that holds it: frames, then
    roles, then the palette."""
    theme = json.loads(THEME.read_text(encoding="utf-8"))
    names = {}

    def walk(value, path):
        if isinstance(value, dict):
            for key, inner in value.items():
                walk(inner, path + [key])
        elif isinstance(value, str) and re.fullmatch(r"#[0-9a-fA-F]{6}", value):
            names.setdefault(value.lower(), ".".join(path))

    for part in ("frames", "roles", "palette"):
        walk(theme[part], [part])
    return theme, names


def measure():
    """(control, state) -> scale -> the weakest side's (side, edge, next)."""
    binary = os.path.abspath(os.environ.get("BREVANTA_CONTRAST_TEST", ROOT / "build/default/tests/contrast_test"))
    weakest = {}
    with tempfile.TemporaryDirectory() as scratch:
        for scale, screen in SCREENS.items():
            out = Path(scratch) / f"{screen}.json"
            env = dict(os.environ, LC_ALL="C.UTF-8",
                       QT_QPA_PLATFORM=f"offscreen:configfile={ROOT}/tests/screens/{screen}.json")
            run = subprocess.run([binary, f"--gtest_output=json:{out}"], env=env, cwd=scratch,
                                 capture_output=True, text=True)
            if run.returncode != 0:
                sys.exit(f"the contrast test failed at scale {scale}:\n{run.stdout}{run.stderr}")
            for suite in json.loads(out.read_text())["testsuites"]:
                for case in suite["testsuite"]:
                    control = case["name"].split("/")[-1]
                    for key, value in case.items():
                        record = RECORD.match(value) if isinstance(value, str) else None
                        if not record:
                            continue
                        state, side, edge, next_to = record.groups()
                        seen = weakest.setdefault((control, state), {})
                        if scale not in seen or contrast(edge, next_to) < contrast(*seen[scale][1:]):
                            seen[scale] = (side, edge, next_to)
    return weakest


def named(colour, names):
    return f"`{names[colour]}` {colour}" if colour in names else colour


def edges_table(weakest, names):
    rows = ["| edge | drawn | weakest side | edge colour | next to it | ratio at scale 1 | at scale 2 |",
            "|---|---|---|---|---|---|---|"]
    for control, label in CONTROLS.items():
        for state in STATES:
            if (control, state) not in weakest:
                continue
            seen = weakest[(control, state)]
            side, edge, next_to = seen[1]
            at2 = seen[2][1:]
            colours = [named(edge, names), named(next_to, names)]
            for i, (one, two) in enumerate(zip((edge, next_to), at2)):
                if one != two:
                    colours[i] += f" ({two} at 2)"
            rows.append(f"| {label} | {state} | {side} | {colours[0]} | {colours[1]} | "
                        f"{contrast(edge, next_to):.2f} | {contrast(*at2):.2f} |")
    return rows


def focus_table(theme, weakest, names):
    ring = theme["frames"]["focus-border"]
    drawn_edge = weakest[("HomeStatePicker", "unfocused")][1][1]
    replaced = [
        ("the frames' border", theme["frames"]["border"]),
        ("the pickers' and the slider's edge", drawn_edge),
        ("a control's white", theme["frames"]["background"]),
        ("the upper panel", theme["roles"]["upper-panel"]["background"]),
        ("the middle panel", theme["roles"]["middle-panel"]["background"]),
    ]
    rows = [f"The ring, {named(ring, names)}, against what it replaces:", "",
            "| the ring on | its colour | ratio |", "|---|---|---|"]
    for what, colour in replaced:
        rows.append(f"| {what} | {named(colour, names)} | {contrast(ring, colour):.2f} |")
    return rows


def rewrite(text, block, rows):
    begin = f"<!-- {block}: written by scripts/edge_colours.py -->"
    end = f"<!-- end of {block} -->"
    pattern = re.compile(re.escape(begin) + r".*?" + re.escape(end), re.S)
    if not pattern.search(text):
        sys.exit(f"{DOC} has no block {begin!r} ... {end!r}")
    return pattern.sub(lambda _: "\n".join([begin, *rows, end]), text)


def main():
    if sys.argv[1:] not in (["--write"], ["--check"]):
        sys.exit(__doc__)
    theme, names = theme_keys()
    weakest = measure()
    old = DOC.read_text(encoding="utf-8")
    new = rewrite(old, "edges", edges_table(weakest, names))
    new = rewrite(new, "focus", focus_table(theme, weakest, names))
    if sys.argv[1] == "--write":
        DOC.write_text(new, encoding="utf-8")
    elif new != old:
        sys.exit(f"{DOC.relative_to(ROOT)} does not say what the window shows: "
                 "run scripts/edge_colours.py --write and read the difference")


if __name__ == "__main__":
    main()
