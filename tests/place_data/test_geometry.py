"""The place data's geometry: TopoJSON decoding, point in polygon, nearest county,
merging counties along shared arcs, simplifying, and the shape text."""

import math
import sys
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "data"))
sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

import ctest_main  # noqa: E402
import places_geometry as g  # noqa: E402

# Two unit squares side by side, A (0..2) and B (2..4), each 2 high, quantized at
# scale 0.5: arc 0 is their shared edge (2,0)-(2,2), arc 1 A's other three sides,
# arc 2 B's other three. Positions are deltas after the first, as TopoJSON stores them.
SIDE_BY_SIDE = {
    "transform": {"scale": [0.5, 0.5], "translate": [10, 20]},
    "arcs": [[[4, 0], [0, 4]], [[4, 4], [-4, 0], [0, -4], [4, 0]], [[4, 0], [4, 0], [0, 4], [-4, 0]]],
    "objects": {"counties": {"type": "GeometryCollection", "geometries": [
        {"type": "Polygon", "id": "A", "arcs": [[0, 1]]},
        {"type": "Polygon", "id": "B", "arcs": [[2, ~0]]},
    ]}},
}
# A square 0..10 with a square hole 4..6, drawn as closed rings.
SQUARE_WITH_HOLE = [[(0, 0), (10, 0), (10, 10), (0, 10), (0, 0)],
                    [(4, 4), (4, 6), (6, 6), (6, 4), (4, 4)]]


class Decoding(unittest.TestCase):
    def test_arcs_are_delta_encoded_and_references_can_run_backwards(self):
        arcs = g.decode_arcs(SIDE_BY_SIDE)
        self.assertEqual(arcs[0], [(4, 0), (4, 4)])
        self.assertEqual(arcs[2], [(4, 0), (8, 0), (8, 4), (4, 4)])
        self.assertEqual(g.oriented(arcs, ~0), [(4, 4), (4, 0)])
        self.assertEqual(g.transform_of(SIDE_BY_SIDE), (0.5, 0.5, 10.0, 20.0))
        rings = g.geometry_rings(SIDE_BY_SIDE["objects"]["counties"]["geometries"][1])
        self.assertEqual(g.ring_points(arcs, rings[0]), [(4, 0), (8, 0), (8, 4), (4, 4), (4, 0)])

    def test_malformed_topologies_are_refused(self):
        cases = {
            "not quantized": ({"arcs": [[[0, 0], [1, 1]]]}, "not quantized"),
            "a position of floats": ({"transform": {}, "arcs": [[[0, 0], [0.5, 1]]]}, "is not two integers"),
            "an arc of one position": ({"transform": {}, "arcs": [[[0, 0]]]}, "fewer than two positions"),
        }
        for name, (topology, message) in cases.items():
            with self.subTest(name), self.assertRaisesRegex(g.GeometryError, message):
                g.decode_arcs(topology)
        arcs = g.decode_arcs(SIDE_BY_SIDE)
        for name, refs, message in [("arcs that do not meet", [1, ~2], "does not start where"),
                                    ("a ring left open", [0], "does not close")]:
            with self.subTest(name), self.assertRaisesRegex(g.GeometryError, message):
                g.ring_points(arcs, refs)
        with self.assertRaisesRegex(g.GeometryError, "is a LineString"):
            g.geometry_rings({"type": "LineString", "id": "x", "arcs": [0]})


class PointInPolygon(unittest.TestCase):
    def test_where_a_point_lies(self):
        cases = [
            ("inside", (2, 2), g.INSIDE),
            ("outside to the right", (11, 5), g.OUTSIDE),
            ("outside level with a vertex", (-1, 10), g.OUTSIDE),
            ("inside level with two vertices", (2, 4), g.INSIDE),
            ("on an outer vertex", (10, 10), g.ON_EDGE),
            ("on a horizontal edge", (5, 0), g.ON_EDGE),
            ("on a vertical edge", (0, 7), g.ON_EDGE),
            ("in the hole", (5, 5), g.OUTSIDE),
            ("on the hole's edge", (4, 5), g.ON_EDGE),
            ("on the hole's vertex", (6, 6), g.ON_EDGE),
            ("between hole and edge", (8, 5), g.INSIDE),
        ]
        for name, point, where in cases:
            with self.subTest(name):
                self.assertEqual(g.locate(point, SQUARE_WITH_HOLE), where)

    def test_diagonal_edges_and_vertices(self):
        triangle = [[(0, 0), (8, 4), (0, 8), (0, 0)]]
        cases = [
            ("on the slope", (4, 2), g.ON_EDGE),
            ("on the falling slope", (4, 6), g.ON_EDGE),
            ("just inside the slope", (4, 2.5), g.INSIDE),
            ("just outside the slope", (4, 1.5), g.OUTSIDE),
            ("on the tip", (8, 4), g.ON_EDGE),
            ("level with the tip, beyond it", (9, 4), g.OUTSIDE),
            ("level with the tip, inside", (7, 4), g.INSIDE),
            ("past the slope's end on its line", (10, 5), g.OUTSIDE),
        ]
        for name, point, where in cases:
            with self.subTest(name):
                self.assertEqual(g.locate(point, triangle), where)


class Distance(unittest.TestCase):
    def test_to_a_segment(self):
        cases = [("across the middle", (1, 3), 3.0), ("past an end", (-3, 4), 5.0),
                 ("on it", (1, 0), 0.0), ("a segment of one point", (3, 4), 5.0, (0, 0))]
        for name, point, distance, *end in cases:
            with self.subTest(name):
                self.assertAlmostEqual(g.segment_distance(point, (0, 0), end[0] if end else (2, 0)), distance)

    def test_metres_shrink_with_longitude_and_cross_the_antimeridian(self):
        degree = math.pi / 180 * g.EARTH_RADIUS_METRES  # about 111.2 km
        meridian = [[(10.0, 50.0), (10.0, 70.0)]]
        across = [[(-179.99, 50.0), (-179.99, 52.0)]]
        cases = [
            ("0.01 degree east at 60 N", (10.01, 60.0), meridian, 0.01 * degree * 0.5),
            ("0.01 degree north of an end", (10.0, 70.01), meridian, 0.01 * degree),
            ("over the antimeridian", (179.99, 51.0), across, 0.02 * degree * math.cos(math.radians(51))),
        ]
        for name, (lon, lat), rings, metres in cases:
            with self.subTest(name):
                self.assertAlmostEqual(g.metres_to_rings(lon, lat, rings), metres, delta=metres * 1e-3)


class Merging(unittest.TestCase):
    def setUp(self):
        self.arcs = g.decode_arcs(SIDE_BY_SIDE)
        self.rings = {geo["id"]: g.geometry_rings(geo) for geo in SIDE_BY_SIDE["objects"]["counties"]["geometries"]}

    def outline(self, *ids):
        refs = g.boundary_refs([ring for i in ids for ring in self.rings[i]])
        return [g.ring_points(self.arcs, ring) for ring in g.stitch(refs, self.arcs)]

    def test_a_shared_arc_leaves_the_outline(self):
        cases = [
            ("one county keeps its ring", ("A",), [[(4, 0), (4, 4), (0, 4), (0, 0), (4, 0)]]),
            ("two neighbours lose their shared edge", ("A", "B"),
             [[(4, 4), (0, 4), (0, 0), (4, 0), (8, 0), (8, 4), (4, 4)]]),
        ]
        for name, ids, rings in cases:
            with self.subTest(name):
                self.assertEqual(self.outline(*ids), rings)

    def test_stitching_holes_corners_and_gaps(self):
        # Arc 0: an outer square, closed; arc 1: a hole inside it, reversed by the
        # outer county and forwards by the inner one; arcs 2 and 3: two squares
        # that meet at the corner (4, 4).
        arcs = [[(0, 0), (0, 8), (8, 8), (8, 0), (0, 0)], [(2, 2), (4, 2), (4, 4), (2, 4), (2, 2)],
                [(4, 4), (4, 6), (6, 6), (6, 4), (4, 4)], [(4, 4), (4, 2), (2, 2), (2, 4), (4, 4)]]
        cases = [
            ("a county with a hole", [[0, ~1]], [[0], [~1]]),
            ("the hole filled by its own county", [[0, ~1], [1]], [[0]]),
            ("two squares meeting at a corner", [[2], [3]], [[2], [3]]),
        ]
        for name, rings, stitched in cases:
            with self.subTest(name):
                self.assertEqual(g.stitch(g.boundary_refs(rings), arcs), stitched)
        with self.assertRaisesRegex(g.GeometryError, "does not close"):
            g.stitch([0], [[(0, 0), (1, 0)]])

    def test_simplify_keeps_the_ends_and_the_bends_that_matter(self):
        cases = [
            ("a flat bump goes", [(0, 0), (5, 0.1), (10, 0)], 1.0, [(0, 0), (10, 0)]),
            ("a tall bend stays", [(0, 0), (5, 5), (10, 0)], 1.0, [(0, 0), (5, 5), (10, 0)]),
            ("a closed arc keeps its node", [(0, 0), (0.1, 0.1), (0.2, 0), (0, 0)], 1.0, [(0, 0), (0, 0)]),
            ("two points are left alone", [(0, 0), (1, 1)], 100.0, [(0, 0), (1, 1)]),
            ("a threshold of 0 keeps all", [(0, 0), (5, 0.1), (10, 0)], 0.0, [(0, 0), (5, 0.1), (10, 0)]),
        ]
        for name, points, area, kept in cases:
            with self.subTest(name):
                self.assertEqual(g.simplify(points, area), kept)


class ShapeText(unittest.TestCase):
    def test_round_trip(self):
        rings = [[(10, 20), (15, 20), (15, -4), (10, 20)], [(0, 0), (3, 0), (0, 3), (0, 0)]]
        text = g.encode_shape(rings)
        self.assertEqual(text, "10,20 5,0 0,-24;0,0 3,0 -3,3")
        self.assertEqual(g.parse_shape(text), rings)

    def test_only_the_grammar_parses(self):
        cases = {
            "empty": "", "two points": "0,0 1,1", "a leading zero": "01,0 1,1 2,2", "minus zero": "-0,0 1,1 2,2",
            "a plus sign": "+1,0 1,1 2,2", "a space in a point": "0, 0 1,1 2,2", "two spaces": "0,0  1,1 2,2",
            "a trailing separator": "0,0 1,1 2,2;", "an empty ring": "0,0 1,1 2,2;;0,0 1,1 2,2",
            "a decimal": "0.5,0 1,1 2,2", "a repeated point": "0,0 1,1 0,0 2,2", "a letter": "0,0 1,1 2,2z",
            "a line break": "0,0 1,1 2,2\n",
        }
        for name, text in cases.items():
            with self.subTest(name), self.assertRaises(g.GeometryError):
                g.parse_shape(text)

    def test_rings_that_cannot_be_written(self):
        for name, rings in [("no ring", []), ("two points", [[(0, 0), (1, 1), (0, 0)]]),
                            ("open", [[(0, 0), (1, 0), (1, 1), (0, 1)]]),
                            ("a repeated point", [[(0, 0), (1, 0), (1, 0), (1, 1), (0, 0)]])]:
            with self.subTest(name), self.assertRaises(g.GeometryError):
                g.encode_shape(rings)


if __name__ == "__main__":
    ctest_main.main(__name__)
