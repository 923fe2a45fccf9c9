"""The geometry behind the "Places" data: TopoJSON decoding, which county holds a
point, merging counties into areas along their shared arcs, and the shape text.

Standard library only, and deterministic: the same input gives the same output
on every machine (IEEE double arithmetic, ties broken by index, never by a set's
order).
"""

import heapq
import math
import re

INSIDE, ON_EDGE, OUTSIDE = "inside", "on edge", "outside"
EARTH_RADIUS_METRES = 6371008.8  # the mean radius (IUGG)


class GeometryError(Exception):
    pass


def decode_arcs(topology):
    """Every arc of a quantized TopoJSON topology as absolute integer positions:
    the first position of an arc is absolute, each later one a delta from the one before."""
    if "transform" not in topology:
        raise GeometryError("the topology is not quantized (no transform)")
    arcs = []
    for number, arc in enumerate(topology.get("arcs", [])):
        x = y = 0
        points = []
        for position in arc:
            if len(position) < 2 or not all(isinstance(v, int) for v in position[:2]):
                raise GeometryError(f"arc {number}: position {position!r} is not two integers")
            x += position[0]
            y += position[1]
            points.append((x, y))
        if len(points) < 2:
            raise GeometryError(f"arc {number} has fewer than two positions")
        arcs.append(points)
    return arcs


def transform_of(topology):
    """(scale x, scale y, translate x, translate y) that turn a quantized position into coordinates."""
    transform = topology["transform"]
    (sx, sy), (tx, ty) = transform["scale"], transform["translate"]
    return float(sx), float(sy), float(tx), float(ty)


def oriented(arcs, ref):
    """Arc `ref` as the topology references it: ~ref (a negative index) runs it backwards."""
    return arcs[ref] if ref >= 0 else arcs[~ref][::-1]


def geometry_rings(geometry):
    """The rings of a Polygon or MultiPolygon as lists of arc references, holes included."""
    kind = geometry.get("type")
    if kind == "Polygon":
        return [list(ring) for ring in geometry["arcs"]]
    if kind == "MultiPolygon":
        return [list(ring) for polygon in geometry["arcs"] for ring in polygon]
    raise GeometryError(f"geometry {geometry.get('id')!r} is a {kind}, not a polygon")


def ring_points(arcs, refs):
    """A ring's positions, closed (the last equals the first): its arcs joined end to start."""
    points = list(oriented(arcs, refs[0]))
    for ref in refs[1:]:
        arc = oriented(arcs, ref)
        if arc[0] != points[-1]:
            raise GeometryError(f"arc {ref} does not start where the ring's previous arc ends")
        points.extend(arc[1:])
    if points[0] != points[-1]:
        raise GeometryError("a ring does not close")
    return points


def locate(point, rings):
    """Where `point` lies against a polygon given as closed rings (holes are rings
    inside rings, counted by the even-odd rule). A point on an edge or a vertex is
    ON_EDGE, whatever the side; exact for integer coordinates."""
    px, py = point
    inside = False
    for ring in rings:
        for (ax, ay), (bx, by) in zip(ring, ring[1:]):
            cross = (bx - ax) * (py - ay) - (by - ay) * (px - ax)
            if cross == 0 and min(ax, bx) <= px <= max(ax, bx) and min(ay, by) <= py <= max(ay, by):
                return ON_EDGE
            # Half-open in y, so a ray through a vertex counts the two edges that meet there once.
            if (ay > py) != (by > py) and (cross > 0) == (by > ay):
                inside = not inside
    return INSIDE if inside else OUTSIDE


def segment_distance(point, a, b):
    """Distance from `point` to the segment a-b, in the plane."""
    (px, py), (ax, ay), (bx, by) = point, a, b
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def metres_to_rings(longitude, latitude, rings):
    """Distance in metres from a point to the nearest edge of rings given in degrees,
    measured in an equirectangular plane about the point: close enough within tens of
    kilometres, which is all the nearest-county rule asks of it."""
    scale = math.pi / 180 * EARTH_RADIUS_METRES
    x_scale = scale * math.cos(math.radians(latitude))
    best = math.inf
    for ring in rings:
        plane = [(((lon - longitude + 180) % 360 - 180) * x_scale, (lat - latitude) * scale)
                 for lon, lat in ring]
        for a, b in zip(plane, plane[1:]):
            best = min(best, segment_distance((0.0, 0.0), a, b))
    return best


def boundary_refs(rings):
    """The arc references of a group of polygons that lie on the group's outline:
    arcs used once. An arc that two members share is inside the group and dropped."""
    uses = {}
    for ring in rings:
        for ref in ring:
            index = ref if ref >= 0 else ~ref
            uses.setdefault(index, []).append(ref)
    return sorted((refs[0] for refs in uses.values() if len(refs) == 1),
                  key=lambda ref: (ref if ref >= 0 else ~ref, ref < 0))


def stitch(refs, arcs):
    """Joins arc references into closed rings, each a list of references in order:
    every ring starts with its lowest arc and takes, at a node where several outline
    arcs start, the lowest unused one."""
    starting = {}
    for ref in refs:
        starting.setdefault(oriented(arcs, ref)[0], []).append(ref)
    used = set()
    rings = []
    for first in refs:
        if first in used:
            continue
        ring = [first]
        used.add(first)
        start, end = oriented(arcs, first)[0], oriented(arcs, first)[-1]
        while end != start:
            following = next((ref for ref in starting.get(end, []) if ref not in used), None)
            if following is None:
                raise GeometryError(f"the outline through arc {first} does not close")
            ring.append(following)
            used.add(following)
            end = oriented(arcs, following)[-1]
        rings.append(ring)
    return rings


def triangle_area(a, b, c):
    return abs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1])) / 2


def simplify(points, min_area):
    """Visvalingam-Whyatt: drops the point whose triangle with its neighbours is
    smallest until every one left spans at least `min_area`; the two ends stay, so
    arcs that meet at a node still meet after."""
    count = len(points)
    if count <= 2:
        return list(points)
    previous = list(range(-1, count - 1))
    following = list(range(1, count + 1))
    area = [math.inf] * count
    heap = []
    for i in range(1, count - 1):
        area[i] = triangle_area(points[i - 1], points[i], points[i + 1])
        heap.append((area[i], i))
    heapq.heapify(heap)
    removed = [False] * count
    floor = 0.0
    while heap:
        value, i = heapq.heappop(heap)
        if removed[i] or value != area[i]:
            continue
        if value >= min_area:
            break
        # A point's area never falls below one already removed, so the order stays stable.
        floor = max(floor, value)
        removed[i] = True
        before, after = previous[i], following[i]
        following[before], previous[after] = after, before
        for j in (before, after):
            if 0 < j < count - 1:
                area[j] = max(floor, triangle_area(points[previous[j]], points[j], points[following[j]]))
                heapq.heappush(heap, (area[j], j))
    return [p for p, gone in zip(points, removed) if not gone]


def dedupe(points):
    """Drops each position that repeats the one before it."""
    kept = [points[0]]
    for p in points[1:]:
        if p != kept[-1]:
            kept.append(p)
    return kept


def ring_area(points):
    """Twice the signed area of a closed ring (shoelace)."""
    return sum(ax * by - bx * ay for (ax, ay), (bx, by) in zip(points, points[1:]))


# A shape: rings separated by ";", each ring points separated by " ", a point "x,y"
# in integers: the first point absolute, each later one relative to the point before.
# Rings close by themselves; the first point is not repeated.
INTEGER = r"(?:0|-?[1-9][0-9]*)"
POINT = f"{INTEGER},{INTEGER}"
RING = f"{POINT}(?: {POINT}){{2,}}"
SHAPE = re.compile(f"{RING}(?:;{RING})*")


def encode_shape(rings):
    """The shape text of closed integer rings (each ring's last point equals its first)."""
    texts = []
    for ring in rings:
        points = ring[:-1]
        if len(points) < 3 or ring[0] != ring[-1]:
            raise GeometryError("a ring needs three points and must close")
        steps = [f"{points[0][0]},{points[0][1]}"]
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            if (ax, ay) == (bx, by):
                raise GeometryError("a ring repeats a point")
            steps.append(f"{bx - ax},{by - ay}")
        texts.append(" ".join(steps))
    if not texts:
        raise GeometryError("a shape needs a ring")
    return ";".join(texts)


def parse_shape(text):
    """The closed integer rings of a shape text; refuses anything outside the grammar."""
    if not SHAPE.fullmatch(text):
        raise GeometryError(f"not a shape: {text[:40]!r}")
    rings = []
    for ring_text in text.split(";"):
        x = y = 0
        ring = []
        for number, point in enumerate(ring_text.split(" ")):
            dx, dy = (int(v) for v in point.split(","))
            if number and dx == 0 and dy == 0:
                raise GeometryError(f"a ring repeats a point: {ring_text[:40]!r}")
            x, y = (dx, dy) if number == 0 else (x + dx, y + dy)
            ring.append((x, y))
        rings.append(ring + ring[:1])
    return rings
