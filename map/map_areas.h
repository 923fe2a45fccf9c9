#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comparison/places.h"
#include "price_store/place_file.h"

namespace brevanta {

// A box in the map's units (tenths of a pixel of its frame), edges included.
struct MapBox {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    bool operator==(const MapBox&) const = default;
};

// A point of the map between its whole units, as a pointer gives one.
struct MapSpot {
    double x = 0, y = 0;
};

// The shapes of a place file ready to draw: every area's and unpriced
// county's shape with its bounding box and a point inside it, and the
// states' outlines. Shape indices run over the areas in the file's order,
// then the unpriced counties. Made once per reading of the shapes.
class MapAreas {
public:
    MapAreas() = default;  // nothing to draw
    explicit MapAreas(MapShapes shapes);

    bool Empty() const { return Count() == 0; }
    std::size_t Count() const { return shapes_.areas.size() + shapes_.unpriced.size(); }
    MapBox Frame() const;
    const MapShape& Shape(std::size_t shape) const;
    // An unpriced county's shape (Sussex County, Delaware), not an area's.
    bool IsCounty(std::size_t shape) const { return shape >= shapes_.areas.size(); }
    // The area's State and City as the place file names them; an unpriced
    // county's state and full name ("Sussex County").
    const std::string& State(std::size_t shape) const;
    const std::string& Name(std::size_t shape) const;
    const std::vector<MapShapes::State>& States() const { return shapes_.states; }

    MapBox Box(std::size_t shape) const { return boxes_[shape]; }
    // A point inside the shape, clear of its edges where it has room: where
    // a mark goes. The middle of the widest run across the shape along a few
    // rows near its middle.
    MapSpot LabelPoint(std::size_t shape) const;
    // The shape that holds `spot` (even-odd, as it is filled), if one does.
    std::optional<std::size_t> ShapeAt(MapSpot spot) const;

    // Each shape's place among `places`: the one with its State and City,
    // byte for byte. None for a county, for an area no place names, and for
    // one that two places name, since its figures could be either's.
    std::vector<std::optional<std::uint32_t>> Match(const Places& places) const;

private:
    MapShapes shapes_;
    std::vector<MapBox> boxes_;
};

// Whether `spot` lies inside `shape`, its rings filled with the even-odd rule.
bool ShapeHolds(const MapShape& shape, MapSpot spot);

}  // namespace brevanta
