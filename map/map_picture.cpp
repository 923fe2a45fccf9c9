/*
 * Works out, for one ranking, how the shapes of a map are filled and what is said about them.
 * MapPicture's constructor does nearly all of it in a fixed order: shapes are matched to places,
 * their figures gathered, the scale fitted to those figures, the classes taken from the scale, and
 * the legend worded last. The accessors then read the stored results, so nothing is recomputed
 * when a shape is drawn or spoken.
 */
#include "map/map_picture.h"

#include <algorithm>
#include <cmath>

#include "shown_text/shown_text.h"
#include "types/categories.h"

namespace brevanta {
namespace {

// Must stay ascending: ScaleFor takes the first step that fits, the front when there are no
// figures and the back when none fits. The bound is four steps, so the ladder reaches from 8% to
// 40000%.
constexpr std::array<std::int64_t, 24> kSteps{2,  3,  4,  5,   6,   8,   10,  12,  15,   20,   25,   30,
                                              40, 50, 75, 100, 150, 200, 250, 500, 1000, 2500, 5000, 10000};

// Indexed by class plus kSide: class -5 reads the first entry, class 0 the sixth, class 5 the
// last.
constexpr std::array<MapColour, MapScale::kClasses> kPuOr{{
    {0x2d, 0x00, 0x4b},
    {0x54, 0x27, 0x88},
    {0x80, 0x73, 0xac},
    {0xb2, 0xab, 0xd2},
    {0xd8, 0xda, 0xeb},
    {0xf7, 0xf7, 0xf7},
    {0xfe, 0xe0, 0xb6},
    {0xfd, 0xb8, 0x63},
    {0xe0, 0x82, 0x14},
    {0xb3, 0x58, 0x06},
    {0x7f, 0x3b, 0x08},
}};

constexpr std::string_view kMinus = "\u2212";  // −

// A whole number of per cent as the legend writes it: "+10%", "−10%", "0".
std::string Signed(std::int64_t value) {
    if (value == 0) return "0";
    // The values passed in are multiples of a step, at most 40000 in size, so negating one cannot
    // overflow.
    return std::string(value > 0 ? "+" : kMinus) + std::to_string(value > 0 ? value : -value) + "%";
}

// A category's name as its column's header reads: "Housing".
std::string CategoryName(std::size_t category) {
    std::string label = Categories[category].label;
    if (!label.empty() && label.back() == ':') label.pop_back();
    return label;
}

// "50000 $" is read aloud as "50000 dollars", as the window's announcements say it.
std::string Dollars(std::string money) {
    if (money.ends_with(" $")) money.resize(money.size() - 2);
    return money + " dollars";
}

// A figure as PercentText writes it; none beyond 64 bits, where no text would be exact.
std::optional<std::string> PercentOf(long double figure) {
    // Written as a negated "less than" so that a NaN gives none as well. The cast below would be
    // undefined for a figure outside 64 bits.
    if (!(std::fabs(figure) < 0x1p63L)) return std::nullopt;
    return PercentText(static_cast<std::int64_t>(figure));
}

std::string MarkText(bool home, bool target) {
    if (home && target) return " (home, target)";
    if (home) return " (home)";
    if (target) return " (target)";
    return {};
}

}  // namespace

// Class k holds sizes from (k - 1) steps up to, but not including, k steps. With a step of 10, a
// figure of 4 is class 1, 10 is class 2, -39 is class -4 and 40 is class 5.
int MapScale::ClassOf(long double figure) const {
    if (figure == 0) return 0;
    const long double size = std::fabs(figure);
    // The bound is tested before the division, so the quotient cast to int stays below 4; a step
    // of 0 never divides.
    const int k = size >= static_cast<long double>(Bound()) || step <= 0 ? kSide : static_cast<int>(size / step) + 1;
    return figure > 0 ? k : -k;
}

MapScale ScaleFor(std::vector<long double> figures) {
    if (figures.empty()) return MapScale{kSteps.front()};
    for (long double& f : figures)
        f = std::fabs(f);
    // The least size that nine figures in ten do not pass.
    const std::size_t at = (figures.size() * 9 + 9) / 10 - 1;
    // One position is all that is needed, so a full sort is spared. Ten figures give index 8, the
    // ninth smallest; a single figure gives index 0.
    std::nth_element(figures.begin(), figures.begin() + static_cast<std::ptrdiff_t>(at), figures.end());
    const long double ninth = figures[at];
    // If that figure is 35, step 8 reaches 32 and fails, and step 10 reaches 40 and is taken.
    for (const std::int64_t step : kSteps)
        if (static_cast<long double>(step * (MapScale::kSide - 1)) >= ninth) return MapScale{step};
    return MapScale{kSteps.back()};
}

// Clamped before indexing, so a class beyond the scale takes the end colour: -7 reads the same
// entry as -5.
MapColour ClassColour(int mapClass) {
    return kPuOr[static_cast<std::size_t>(std::clamp(mapClass, -MapScale::kSide, MapScale::kSide) + MapScale::kSide)];
}

std::string ColourText(MapColour colour) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "#";
    for (const std::uint8_t c : {colour.r, colour.g, colour.b}) {
        // High half of the byte first: 0x2d gives "2", then "d".
        text += kDigits[c >> 4];
        text += kDigits[c & 15];
    }
    return text;
}

long double MapFigure(const Ranking& ranking, std::size_t place, std::optional<std::size_t> category,
                      std::int32_t salary) {
    if (category) return static_cast<long double>(ranking.Percent(place, *category));
    if (salary == 0) return 0;
    const long double kept = static_cast<long double>(ranking.Salary(place));
    // Worked in long double, so the product by 100 cannot overflow an integer. A salary of 50000
    // against 54250 gives 8.5, which rounds to 8 in the default rounding mode.
    return std::nearbyint((kept - salary) * 100 / salary);
}

// A state without places gives flags that are all false, which dims the whole map; it is not the
// empty vector that MapRequest reads as "show all".
std::vector<bool> ShownState(const Places& places, std::uint32_t state) {
    std::vector<bool> shown(places.size());
    for (std::size_t place = 0; place < places.size(); ++place)
        shown[place] = places.StateOf(place) == state;
    return shown;
}

std::string MapLegend::Sentence() const {
    // A default legend has no ticks, and front() and back() below need at least one.
    if (ticks.empty()) return title;
    std::string sentence =
        title + ": " + ticks.front().text + " " + cheaper + " to " + ticks.back().text + " " + dearer + ", 0 equal.";
    if (unpriced) sentence += " Hatched: no price figures.";
    if (dimmed) sentence += " Pale: left out.";
    if (!unshaped.empty()) sentence += " " + unshaped + ".";
    return sentence;
}

MapPicture::MapPicture(const MapAreas& areas, const Places& places, const Ranking& ranking, const MapRequest& request)
    : category_(request.category), separator_(request.separator) {
    const std::vector<std::optional<std::uint32_t>> match = areas.Match(places);
    std::vector<bool> ranked(places.size());
    for (const std::uint32_t place : ranking.Order())
        if (place < ranked.size()) ranked[place] = true;
    shapes_.resize(areas.Count());
    std::vector<long double> figures;
    for (std::size_t i = 0; i < areas.Count(); ++i) {
        Shape& s = shapes_[i];
        // Such a shape keeps its defaults: Fill::Unpriced and a place of UINT32_MAX, which the
        // methods below test for. Its name comes from the map, as there is no place to ask.
        if (!match[i]) {
            s.name = ShownName(areas.Name(i)) + ", " + ShownName(areas.State(i));
            legend_.unpriced = true;
            continue;
        }
        const std::uint32_t p = *match[i];
        s.place = p;
        s.name = ShownName(places.City(p)) + ", " + ShownName(places.State(p));
        s.home = request.home == p;
        s.target = request.target == p;
        legend_.home = legend_.home || s.home;
        legend_.target = legend_.target || s.target;
        s.ranked = ranked[p];
        // A place beyond the end of a non-empty `shown` counts as left out.
        const bool shown = request.shown.empty() || (p < request.shown.size() && request.shown[p]);
        s.fill = s.ranked && shown ? Fill::Scale : Fill::Dimmed;
        legend_.dimmed = legend_.dimmed || s.fill == Fill::Dimmed;
        // A place outside the ranking keeps zeros for its figures, so Title and Spoken must test
        // `ranked` before they read them.
        if (!s.ranked) continue;
        // Kept beside the coloured figure because Title gives the salary's percentage even when a
        // category colours the map.
        s.salaryPercent = MapFigure(ranking, p, std::nullopt, request.salary);
        s.figure = request.category ? MapFigure(ranking, p, request.category, request.salary) : s.salaryPercent;
        s.salary = ranking.Salary(p);
        for (std::size_t k = 0; k < CategoryCount; ++k)
            s.percent[k] = ranking.Percent(p, k);
        byPlace_.emplace_back(p, static_cast<std::uint32_t>(i));
    }
    // Pairs sort by place and then by shape, so the lowest shape index of a place comes first and
    // survives the erase. ShapeOf's binary search needs this order too.
    std::sort(byPlace_.begin(), byPlace_.end());
    // A place with two shapes counts once, by its first.
    byPlace_.erase(
        std::unique(byPlace_.begin(), byPlace_.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        byPlace_.end());
    // Ranked places that are dimmed count here as well, so showing another state leaves the scale
    // and the colours' meaning unchanged.
    for (const auto& [place, shape] : byPlace_)
        figures.push_back(shapes_[shape].figure);
    scale_ = ScaleFor(std::move(figures));
    // A second pass, since a class depends on a scale that needs all the figures first.
    for (Shape& s : shapes_)
        if (s.ranked) s.mapClass = static_cast<std::int8_t>(scale_.ClassOf(s.figure));
    // Cannot go below zero: byPlace_ holds distinct places, all of them taken from the ranking's
    // order.
    unshaped_ = ranking.Order().size() - byPlace_.size();

    const std::string home = request.home && *request.home < places.size()
                                 ? ShownName(places.City(*request.home)) + ", " + ShownName(places.State(*request.home))
                                 : std::string("the home");
    legend_.title = request.category
                        ? CategoryName(*request.category) + ", % vs. " + home
                        : "Comparable salary, % vs. " + SalaryText(request.salary, separator_) + " in " + home;
    const std::int64_t step = scale_.step;
    // The two end ticks stand under the middle of their classes, the inner ones on the edge
    // between two. With a step of 10, "−30%" stands at 2 and "+10%" at 7. The inner loops stop at
    // kSide - 2 because the next multiple is the bound, which the end ticks already name. Sentence
    // relies on the cheapest tick being first and the dearest last.
    legend_.ticks.push_back({0.5, "\u2264 " + Signed(-scale_.Bound())});
    for (int k = MapScale::kSide - 2; k >= 1; --k)
        legend_.ticks.push_back({static_cast<double>(MapScale::kSide - k), Signed(-k * step)});
    legend_.ticks.push_back({MapScale::kSide + 0.5, "0"});
    for (int k = 1; k <= MapScale::kSide - 2; ++k)
        legend_.ticks.push_back({static_cast<double>(MapScale::kSide + 1 + k), Signed(k * step)});
    legend_.ticks.push_back({MapScale::kClasses - 0.5, "\u2265 " + Signed(scale_.Bound())});
    if (unshaped_ > 0)
        legend_.unshaped =
            std::to_string(unshaped_) + (unshaped_ == 1 ? " area has" : " areas have") + " no shape on the map";
}

MapColour MapPicture::ColourOf(std::size_t shape) const {
    switch (shapes_[shape].fill) {
        case Fill::Scale:
            return ClassColour(shapes_[shape].mapClass);
        case Fill::Dimmed:
            return kDimmedColour;
        default:
            return kUnpricedColour;
    }
}

std::optional<std::uint32_t> MapPicture::PlaceOf(std::size_t shape) const {
    if (shapes_[shape].place == UINT32_MAX) return std::nullopt;
    return shapes_[shape].place;
}

std::optional<std::size_t> MapPicture::ShapeOf(std::uint32_t place) const {
    // A pair with shape 0 sorts no later than the place's own entry, so the search lands on it.
    // Places outside the ranking are not in the table and give none, even where they have a shape.
    const auto found =
        std::lower_bound(byPlace_.begin(), byPlace_.end(), std::pair<std::uint32_t, std::uint32_t>{place, 0});
    if (found == byPlace_.end() || found->first != place) return std::nullopt;
    return found->second;
}

// The coloured figure's words: "Housing 4% more", or the salary's "9% more".
std::string MapPicture::FigureText(const Shape& s) const {
    // Takes the category's whole number as the ranking gave it, while the salary's figure must
    // pass PercentOf and may come back empty.
    if (category_) return CategoryName(*category_) + " " + PercentText(s.percent[*category_]);
    return PercentOf(s.figure).value_or("");
}

std::string MapPicture::Title(std::size_t shape) const {
    const Shape& s = shapes_[shape];
    std::string title = s.name + MarkText(s.home, s.target);
    // The order of the tests matters: an unpriced shape is also unranked, and would otherwise be
    // described as merely absent from the ranking.
    if (s.place == UINT32_MAX) return title + "\nNo price figures";
    if (!s.ranked) return title + "\nNot in this ranking";
    title += "\nComparable salary: " + SalaryText(s.salary, separator_);
    if (const std::optional<std::string> percent = PercentOf(s.salaryPercent); percent) title += " (" + *percent + ")";
    for (const CategoryNames& category : Categories)
        title += "\n" + std::string(category.label) + " " + PercentText(s.percent[category.category]);
    return title;
}

std::string MapPicture::Spoken(std::size_t shape) const {
    const Shape& s = shapes_[shape];
    std::string spoken = s.name;
    if (s.home) spoken += ", home";
    if (s.target) spoken += ", target";
    if (s.place == UINT32_MAX) return spoken + ", no price figures";
    if (!s.ranked) return spoken + ", not in this ranking";
    spoken += ", comparable salary " + Dollars(SalaryText(s.salary, separator_));
    // Unlike Title, this says just the figure that colours the map, to keep the line short; a
    // salary figure too large for PercentText is left out.
    if (const std::string figure = FigureText(s); !figure.empty()) spoken += ", " + figure;
    return spoken;
}

}  // namespace brevanta
