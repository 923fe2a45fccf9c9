#include "map/map_areas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace brevanta {
namespace {

MapBox BoxOf(const MapShape& shape) {
    MapBox box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const MapRing& ring : shape.rings)
        for (const MapPoint& p : ring) {
            box.left = std::min(box.left, p.x);
            box.top = std::min(box.top, p.y);
            box.right = std::max(box.right, p.x);
            box.bottom = std::max(box.bottom, p.y);
        }
    return shape.rings.empty() ? MapBox{} : box;
}

// Where the shape's edges cross the row `y`, left to right; between the
// first and second, the third and fourth, … lies the inside.
void Crossings(const MapShape& shape, double y, std::vector<double>& xs) {
    xs.clear();
    for (const MapRing& ring : shape.rings)
        for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const MapPoint& p = ring[i];
            const MapPoint& q = ring[j];
            if ((p.y < y) == (q.y < y)) continue;
            xs.push_back(p.x + (y - p.y) * (q.x - p.x) / static_cast<double>(q.y - p.y));
        }
    std::sort(xs.begin(), xs.end());
}

MapSpot LabelOf(const MapShape& shape, const MapBox& box) {
    // Half a unit off the whole rows, which every point lies on, so no row meets a point.
    constexpr int kRows = 9;
    std::vector<double> xs;
    MapSpot best{box.left + box.Width() / 2.0, box.top + box.Height() / 2.0};
    double widest = -1, bestOff = 0;
    for (int k = 1; k <= kRows; ++k) {
        const double y = box.top + std::floor(box.Height() * k / (kRows + 1.0)) + 0.5;
        if (y > box.bottom) continue;
        Crossings(shape, y, xs);
        const double off = std::abs(k - (kRows + 1) / 2.0);
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            const double width = xs[i + 1] - xs[i];
            // Equal runs: the one nearer the middle row.
            if (width > widest || (width == widest && off < bestOff)) {
                widest = width;
                bestOff = off;
                best = {(xs[i] + xs[i + 1]) / 2, y};
            }
        }
    }
    return best;
}

struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <typename Value>
using NameMap = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

constexpr std::uint32_t kNone = UINT32_MAX;
constexpr std::uint32_t kTwo = UINT32_MAX - 1;  // two places or more name the shape

}  // namespace

MapAreas::MapAreas(MapShapes shapes) : shapes_(std::move(shapes)) {
    boxes_.reserve(Count());
    for (std::size_t i = 0; i < Count(); ++i)
        boxes_.push_back(BoxOf(Shape(i)));
}

// Found when asked: a map draws two marks, and the points of all its shapes cost more than the rest of it.
MapSpot MapAreas::LabelPoint(std::size_t shape) const { return LabelOf(Shape(shape), boxes_[shape]); }

MapBox MapAreas::Frame() const {
    return {shapes_.left, shapes_.top, shapes_.left + shapes_.width, shapes_.top + shapes_.height};
}

const MapShape& MapAreas::Shape(std::size_t shape) const {
    return IsCounty(shape) ? shapes_.unpriced[shape - shapes_.areas.size()].shape : shapes_.areas[shape].shape;
}

const std::string& MapAreas::State(std::size_t shape) const {
    return IsCounty(shape) ? shapes_.unpriced[shape - shapes_.areas.size()].county.state
                           : shapes_.areas[shape].area.state;
}

const std::string& MapAreas::Name(std::size_t shape) const {
    return IsCounty(shape) ? shapes_.unpriced[shape - shapes_.areas.size()].county.fullName
                           : shapes_.areas[shape].area.city;
}

bool ShapeHolds(const MapShape& shape, MapSpot spot) {
    bool inside = false;
    for (const MapRing& ring : shape.rings)
        for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const MapPoint& p = ring[i];
            const MapPoint& q = ring[j];
            if ((p.y > spot.y) == (q.y > spot.y)) continue;
            const double x = p.x + (spot.y - p.y) * (q.x - p.x) / static_cast<double>(q.y - p.y);
            if (spot.x < x) inside = !inside;
        }
    return inside;
}

std::optional<std::size_t> MapAreas::ShapeAt(MapSpot spot) const {
    for (std::size_t i = 0; i < Count(); ++i) {
        const MapBox& b = boxes_[i];
        if (spot.x < b.left || spot.x > b.right || spot.y < b.top || spot.y > b.bottom) continue;
        if (ShapeHolds(Shape(i), spot)) return i;
    }
    return std::nullopt;
}

std::vector<std::optional<std::uint32_t>> MapAreas::Match(const Places& places) const {
    // The areas by state, then city; a file of a million places looks up
    // each place's state once, and a city only where its state has shapes.
    NameMap<NameMap<std::vector<std::uint32_t>>> byState;
    for (std::uint32_t i = 0; i < shapes_.areas.size(); ++i)
        byState[shapes_.areas[i].area.state][shapes_.areas[i].area.city].push_back(i);
    std::vector<const NameMap<std::vector<std::uint32_t>>*> cities(places.States().size(), nullptr);
    for (std::size_t s = 0; s < cities.size(); ++s)
        if (const auto found = byState.find(std::string_view(places.States()[s])); found != byState.end())
            cities[s] = &found->second;
    std::vector<std::uint32_t> owner(Count(), kNone);
    for (std::uint32_t place = 0; place < places.size(); ++place) {
        const auto* inState = cities[places.StateOf(place)];
        if (inState == nullptr) continue;
        const auto found = inState->find(places.City(place));
        if (found == inState->end()) continue;
        for (const std::uint32_t shape : found->second)
            owner[shape] = owner[shape] == kNone ? place : kTwo;
    }
    std::vector<std::optional<std::uint32_t>> match(Count());
    for (std::size_t shape = 0; shape < Count(); ++shape)
        if (owner[shape] != kNone && owner[shape] != kTwo) match[shape] = owner[shape];
    return match;
}

}  // namespace brevanta
