"""The map of "Places": projected counties merged into one shape per group along
their shared arcs, each arc simplified once, so that neighbouring shapes share
exactly the same boundary."""

import places_geometry as geometry

# Visvalingam's least triangle, in square pixels of the 975 x 610 frame: it drops
# bends that cover less than a square pixel, which leaves about 140 KB of shapes
# for the whole map.
SIMPLIFY_AREA = 1.0
UNITS_PER_PIXEL = 10
NOMINAL_FRAME = (975 * UNITS_PER_PIXEL, 610 * UNITS_PER_PIXEL)


def pixel_arcs(topology):
    """Every arc of a projected topology in pixels of its frame."""
    sx, sy, tx, ty = geometry.transform_of(topology)
    return [[(x * sx + tx, y * sy + ty) for x, y in arc] for arc in geometry.decode_arcs(topology)]


class MapShapes:
    """Shapes of groups of counties from a projected topology; `counties` maps FIPS to geometry."""

    def __init__(self, topology, counties):
        self.arcs = geometry.decode_arcs(topology)
        self.pixels = pixel_arcs(topology)
        self.simple = [geometry.dedupe([(round(x * UNITS_PER_PIXEL), round(y * UNITS_PER_PIXEL))
                                        for x, y in geometry.simplify(arc, SIMPLIFY_AREA)]) for arc in self.pixels]
        self.counties = {fips: geometry.geometry_rings(g) for fips, g in counties.items()}

    def outline(self, counties):
        return geometry.stitch(geometry.boundary_refs(
            [ring for fips in counties for ring in self.counties[fips]]), self.arcs)

    def shape(self, counties, label):
        """The shape text of the merged counties; rings that simplification leaves
        with fewer than three points, or no area, are dropped."""
        rings = []
        for refs in self.outline(counties):
            points = geometry.dedupe(geometry.ring_points(self.simple, refs))
            if len(points) >= 4 and geometry.ring_area(points) != 0:
                rings.append(points)
        if not rings:
            raise geometry.GeometryError(f"{label}: no ring of its shape survives simplification")
        return geometry.encode_shape(rings)

    def area_in_pixels(self, counties):
        """The unsimplified area that the merged counties cover, in square pixels."""
        return abs(sum(geometry.ring_area(geometry.ring_points(self.pixels, refs))
                       for refs in self.outline(counties))) / 2


def check_state_outlines(map_shapes, topology, states, label):
    """Each state that the counties make up covers the area of that state's own shape
    in `topology` (FIPS -> geometry in `states`), within 1% and a square pixel: the
    two files are simplified apart, and DC differs by a third of one."""
    pixels = pixel_arcs(topology)
    for fips, geometry_ in sorted(states.items()):
        counties = [c for c in map_shapes.counties if c[:2] == fips]
        theirs = abs(sum(geometry.ring_area(geometry.ring_points(pixels, refs))
                         for refs in geometry.geometry_rings(geometry_))) / 2
        ours = map_shapes.area_in_pixels(counties) if counties else 0
        if abs(ours - theirs) > 0.01 * theirs + 1:
            raise geometry.GeometryError(f"{label}: state {fips} covers {theirs:.1f} square pixels,"
                                         f" its counties {ours:.1f}")


def frame_of(shapes):
    """(left, top, width, height) of the nominal frame, grown to hold every point of the shape texts."""
    xs, ys = [0, NOMINAL_FRAME[0]], [0, NOMINAL_FRAME[1]]
    for text in shapes:
        for ring in geometry.parse_shape(text):
            xs.extend(x for x, _ in ring)
            ys.extend(y for _, y in ring)
    return min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys)
