#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "price_store/query_limits.h"

namespace brevanta {

// An area as "Prices" names it: its row's State and City.
struct PlaceArea {
    std::string state, city;
    bool operator==(const PlaceArea&) const = default;
};

// A county or county equivalent, by its 5-digit FIPS code, and the area of
// "Prices" it lies in; none where it has no price figures, `noFigures` saying
// why ("territory", or "state without nonmetropolitan figures").
struct County {
    std::string fips, state, name, kind;
    std::string fullName;  // as the Census Bureau writes it: "Travis County", "Carson City"
    std::optional<PlaceArea> area;
    std::string noFigures;
};

// A name people use for an area or a county, or a word written two ways
// inside names ("St." and "Saint"), with where it comes from.
struct NameUsed {
    enum class Kind { Area, County, Word };
    std::string name;
    Kind kind = Kind::Area;
    std::optional<PlaceArea> area;  // Kind::Area
    std::string county;             // Kind::County: its FIPS code
    std::string word;               // Kind::Word: the other way to write `name`
    std::string sourceOrReason;
};

// What finding places by what people type needs from the place file.
struct Gazetteer {
    std::vector<County> counties;  // in FIPS order
    std::vector<NameUsed> names;
    // Each area of a metropolitan area listed under several states: whether
    // its state is the first its title names, the row a person means who
    // names the area without a state. Nonmetropolitan areas are not here.
    struct TitleState {
        PlaceArea area;
        bool first = false;
    };
    std::vector<TitleState> titleStates;
    // Every ZIP code and the FIPS code of its county, in the file's order,
    // where asked for (ReadGazetteer's `withZips`); `metresOutside` as in ZipPlace.
    struct Zip {
        std::array<char, 5> zip{}, fips{};
        std::int32_t metresOutside = 0;
    };
    std::vector<Zip> zips;
};

// A ZIP code (a ZIP Code Tabulation Area) and the county holding its point;
// `metresOutside` > 0 where the point lies off the county's simplified shape
// (on water), that far from it.
struct ZipPlace {
    std::string zip;
    County county;
    std::int32_t metresOutside = 0;
};

// A map's shapes, in tenths of a pixel of its frame, x to the right and y
// down; each shape's rings filled with the even-odd rule.
struct MapPoint {
    std::int32_t x = 0, y = 0;
};
using MapRing = std::vector<MapPoint>;
struct MapShape {
    std::vector<MapRing> rings;
};
struct MapShapes {
    std::int32_t left = 0, top = 0, width = 0, height = 0;  // the frame
    struct Area {
        PlaceArea area;
        MapShape shape;
    };
    std::vector<Area> areas;  // in the file's order
    struct State {
        std::string state;
        MapShape shape;
    };
    std::vector<State> states;
    // The counties on the map that have no price figures (Sussex County, Delaware).
    struct Unpriced {
        County county;
        MapShape shape;
    };
    std::vector<Unpriced> unpriced;
};

// The place file "Places", found as "Prices" is: where counties, ZIP codes
// and the names people use lie among the areas of the shipped price file, and
// a shape for each area. Opened read-only with the price file's guards and
// bounds for each question, under the deadline of the answer that asks; a
// path that names no file gives no answers and no error, so that the program
// works as it did without one. Every failure throws Error naming the place file.
class PlaceFile {
public:
    // `path` empty or naming nothing: no place file.
    explicit PlaceFile(std::string path, QueryLimits limits = {});
    const std::string& Path() const { return path_; }
    bool Exists() const;

    // With `withZips`, every ZIP code too (33,790 of them, 0.5 MiB): for
    // what finds places many times over one reading, as a filter does.
    Gazetteer ReadGazetteer(const Deadline& deadline, bool withZips = false) const;
    // `zip` is five ASCII digits; none where the file holds no such ZIP code.
    std::optional<ZipPlace> FindZip(std::string_view zip, const Deadline& deadline) const;
    // Fails on a shape that is not one (see data/SOURCES.md), or beyond MaxMapPoints.
    MapShapes ReadShapes(const Deadline& deadline) const;

private:
    std::string path_;
    QueryLimits limits_;
};

// A shape's text read strictly (data/SOURCES.md): rings of three points or
// more, ";" between rings, each point "x,y" in decimal integers, the first
// absolute and the rest relative to the point before. None for anything else,
// or where a coordinate leaves ±10^7 or the points pass `maxPoints`.
std::optional<MapShape> ParseShape(std::string_view text, std::size_t maxPoints);

}  // namespace brevanta
