#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comparison/engine.h"
#include "map/map_areas.h"
#include "types/decimal_separator.h"

// The ranking as a map, for the window and the terminal alike: which figure
// colours each area, on what scale, in what colour, and the words that go
// with each area and with the legend. No Qt.
namespace brevanta {

// A diverging scale around the home: the neutral class holds an equal figure
// alone, and each side kSide classes `step` per cent wide, the outermost
// holding everything from Bound() on.
struct MapScale {
    static constexpr int kSide = 5;
    static constexpr int kClasses = 2 * kSide + 1;
    std::int64_t step = 2;

    std::int64_t Bound() const { return step * (kSide - 1); }
    // -kSide (cheapest) … 0 (equal) … kSide (dearest).
    int ClassOf(long double figure) const;
};

// The scale for these figures: the least of a ladder of round steps (2, 3,
// 4, 5, 6, 8, 10, 12, 15, 20, 25, 30, 40, 50, 75, 100, …) whose bound holds
// nine figures in ten by their size, so that the classes share the areas.
MapScale ScaleFor(std::vector<long double> figures);

struct MapColour {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const MapColour&) const = default;
};
// A class's colour: ColorBrewer's PuOr of 11 classes (www.ColorBrewer.org,
// Cynthia A. Brewer, Penn State), safe for the common colour blindnesses and
// in grey: purples cheaper, oranges dearer, a near-white equal.
MapColour ClassColour(int mapClass);
// What is on no side of the scale: an area with no price figures, hatched;
// an area the list leaves out, flat.
inline constexpr MapColour kUnpricedColour{0xec, 0xec, 0xec};
inline constexpr MapColour kUnpricedHatch{0x8c, 0x8c, 0x8c};
inline constexpr MapColour kDimmedColour{0xd9, 0xd6, 0xdd};
inline constexpr MapColour kStateBorder{0x4d, 0x4d, 0x4d};
// The home's and the target's marks: dark on a light halo, seen on any class.
inline constexpr MapColour kMarkColour{0x1a, 0x1a, 0x1a};
inline constexpr MapColour kHaloColour{0xff, 0xff, 0xff};
// The marks around their point, in units of their size, y down: a house
// for the home; a ring with a dot for the target.
inline constexpr std::array<MapSpot, 7> kHomeMark{
    {{0, -1}, {1, 0}, {0.7, 0}, {0.7, 0.9}, {-0.7, 0.9}, {-0.7, 0}, {-1, 0}}};
inline constexpr double kTargetDot = 0.35;
// The map's lines and marks, in the frame's pixels.
struct MapSizes {
    static constexpr double kMark = 7;  // a mark's half width
    static constexpr double kMarkLine = 2.2, kMarkHalo = 5;
    // A marked area's outline, dark on a light halo.
    static constexpr double kOutline = 2, kOutlineHalo = 4.4;
    // Each area outlined in its own colour, so that no seam shows between neighbours.
    static constexpr double kSeam = 0.35;
    static constexpr double kBorder = 0.6;  // the states'
};
// "#rrggbb".
std::string ColourText(MapColour colour);

// A place's figure as the map colours it, a whole number of per cent: a
// category's percentage, or (no category) its comparable salary against
// `salary`, rounded half to even; 0 for all at a salary of 0, where every
// comparable salary is 0.
long double MapFigure(const Ranking& ranking, std::size_t place, std::optional<std::size_t> category,
                      std::int32_t salary);

// What the map shows of a ranking.
struct MapRequest {
    std::optional<std::size_t> category;  // what colours the areas; none: the comparable salary
    std::int32_t salary = 0;              // the ranking's
    std::optional<std::uint32_t> home, target;
    // By place: whether it is shown in full; the others are dimmed. Empty: every place.
    std::vector<bool> shown;
    DecimalSeparator separator{"."};
};

// Every place of one state shown, the rest dimmed: MapRequest::shown.
std::vector<bool> ShownState(const Places& places, std::uint32_t state);

// What the legend says, beside the classes' colours.
struct MapLegend {
    std::string title;  // "Housing, % vs. Anniston-Oxford, Alabama"
    // Under the classes, each at a place counted in classes from the
    // cheapest's left edge: "≤ −40%" under the first, "−30%" between the
    // second and third, …, "0" under the middle, …, "≥ +40%".
    struct Tick {
        double at = 0;
        std::string text;
    };
    std::vector<Tick> ticks;
    std::string cheaper = "cheaper", dearer = "dearer";
    // The keys the map needs: only what it shows.
    bool unpriced = false, dimmed = false, home = false, target = false;
    std::string unshaped;  // "3 areas have no shape on the map", or empty
    // All of it as one sentence, for a screen reader.
    std::string Sentence() const;
};

// How each shape of a MapAreas is drawn for one ranking, and its words. It
// keeps copies of what it shows: the places and ranking it was made from may go.
class MapPicture {
public:
    enum class Fill : std::uint8_t { Scale, Dimmed, Unpriced };

    MapPicture() = default;  // no ranking: every area unpriced
    MapPicture(const MapAreas& areas, const Places& places, const Ranking& ranking, const MapRequest& request);

    std::size_t Count() const { return shapes_.size(); }
    const MapScale& Scale() const { return scale_; }
    Fill FillOf(std::size_t shape) const { return shapes_[shape].fill; }
    // The class of a Fill::Scale shape.
    int ClassOf(std::size_t shape) const { return shapes_[shape].mapClass; }
    MapColour ColourOf(std::size_t shape) const;
    std::optional<std::uint32_t> PlaceOf(std::size_t shape) const;
    // The first shape of a place, if it has one.
    std::optional<std::size_t> ShapeOf(std::uint32_t place) const;
    bool IsHome(std::size_t shape) const { return shapes_[shape].home; }
    bool IsTarget(std::size_t shape) const { return shapes_[shape].target; }
    // Ranked places with no shape of their own.
    std::size_t Unshaped() const { return unshaped_; }

    // The place or county and, a line each, its figures: a tool tip's words.
    std::string Title(std::size_t shape) const;
    // One line, as a screen reader should say it: "Austin-Round Rock-San
    // Marcos, Texas, comparable salary 108766 dollars, Housing 4% more".
    std::string Spoken(std::size_t shape) const;
    const MapLegend& Legend() const { return legend_; }

private:
    struct Shape {
        Fill fill = Fill::Unpriced;
        std::int8_t mapClass = 0;
        bool ranked = false, home = false, target = false;
        std::uint32_t place = UINT32_MAX;
        std::string name;                           // "City, State" as shown
        long double figure = 0, salaryPercent = 0;  // the coloured figure; the salary's against the home's
        std::int64_t salary = 0;
        std::array<std::int64_t, CategoryCount> percent{};
    };
    std::string FigureText(const Shape& shape) const;

    std::vector<Shape> shapes_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> byPlace_;  // (place, its first shape), by place
    MapScale scale_;
    MapLegend legend_;
    std::optional<std::size_t> category_;
    DecimalSeparator separator_{"."};
    std::size_t unshaped_ = 0;
};

}  // namespace brevanta
