// The ranking as a map, without Qt: which shape is whose, the scale and its
// colours, and the words. On the shipped "Prices" and the built "Places", and
// on small files made for each case.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "comparison/engine.h"
#include "map/map_areas.h"
#include "map/map_picture.h"
#include "tests/fixture.h"
#include "tests/map_fixture.h"

namespace brevanta::test {
namespace {

// One entry for each shape, in the shapes' order: "City, State" of the place that owns it, or "-".
// MatchCase::owners is written in the same form, so the two compare directly.
std::vector<std::string> Cities(const Ranked& r, const MapAreas& areas, const MapPicture& picture) {
    std::vector<std::string> owners;
    for (std::size_t shape = 0; shape < areas.Count(); ++shape) {
        const std::optional<std::uint32_t> place = picture.PlaceOf(shape);
        owners.push_back(place ? std::string(r.places.City(*place)) + ", " + r.places.State(*place) : "-");
    }
    return owners;
}

TEST(ShippedMap, GivesEveryAreaItsOwnShapeAndSussexCountyNone) {
    const Ranked r = Rank(BREVANTA_PRICES_FILE, "Alabama", "Anniston-Oxford");
    const MapAreas areas = ShippedAreas();
    // An empty request is enough here, as the test reads only who owns which shape and what is
    // left without one.
    const MapPicture picture(areas, r.places, r.ranking, {});
    // A set, so that its size is the number of different places that own a shape. A place without
    // one would leave it smaller than the price file's list.
    std::set<std::uint32_t> owners;
    std::vector<std::string> unpriced;
    for (std::size_t shape = 0; shape < areas.Count(); ++shape) {
        const std::optional<std::uint32_t> place = picture.PlaceOf(shape);
        if (!place) {
            unpriced.push_back(areas.Name(shape) + ", " + areas.State(shape));
            EXPECT_EQ(picture.FillOf(shape), MapPicture::Fill::Unpriced);
            continue;
        }
        EXPECT_EQ(r.places.State(*place), areas.State(shape));
        EXPECT_EQ(r.places.City(*place), areas.Name(shape));
        owners.insert(*place);
    }
    EXPECT_EQ(owners.size(), r.places.size());
    // The whole list is compared, so a further area without prices fails the test and is named in
    // the message.
    EXPECT_EQ(unpriced, std::vector<std::string>{"Sussex County, Delaware"});
    EXPECT_EQ(picture.Unshaped(), 0u);
    EXPECT_TRUE(picture.Legend().unshaped.empty());
    // A metropolitan area listed under two states: two shapes, each its own row's.
    for (const char* state : {"Tennessee", "Georgia"}) {
        // The city's name is the same in both states, so only the state can tell the two shapes
        // apart. The shape is asserted before it is dereferenced.
        const std::optional<std::size_t> shape = picture.ShapeOf(Find(r.places, state, "Chattanooga (TN-GA)"));
        ASSERT_TRUE(shape) << state;
        EXPECT_EQ(areas.State(*shape), state);
    }
}

TEST(ShippedMap, FindsEachShapeAtItsOwnLabelPointAndNothingOutsideTheFrame) {
    const MapAreas areas = ShippedAreas();
    ASSERT_EQ(areas.Count(), 486u);
    for (std::size_t shape = 0; shape < areas.Count(); ++shape) {
        const MapSpot label = areas.LabelPoint(shape);
        // The label point has to lie in the shape itself and not merely in its box, which
        // neighbouring shapes may overlap. The box is checked below with strict comparisons, so a
        // label on its edge fails too.
        EXPECT_EQ(areas.ShapeAt(label), shape) << areas.Name(shape) << ", " << areas.State(shape);
        const MapBox box = areas.Box(shape);
        EXPECT_TRUE(label.x > box.left && label.x < box.right && label.y > box.top && label.y < box.bottom);
    }
    const MapBox frame = areas.Frame();
    EXPECT_EQ(frame, (MapBox{-576, 0, 9750, 6100}));
    // The point is measured from the frame's own corner because the frame need not start at 0.
    EXPECT_FALSE(areas.ShapeAt({frame.left - 1.0, frame.top - 1.0}));
    EXPECT_FALSE(areas.ShapeAt({9000, 5500}));  // the Gulf of Mexico's corner of the frame
}

// Which place each shape of a small place file belongs to.
struct MatchCase {
    // Also the test's name in GoogleTest, so it may hold only letters, digits and underscores and
    // must be unique in the suite.
    const char* name;
    // Value lists in the table's column order: ID, State, City, Coef and the five categories. One
    // row must be Anniston, Alabama, the home of every case.
    std::string rows;  // of PData
    // SQL expressions, which is why the names carry quotes of their own.
    std::vector<std::pair<std::string, std::string>> areas;
    std::vector<std::string> owners;  // each shape's place, "-" for none
    // How many places have no shape, those whose names are ambiguous included.
    std::size_t unshaped;
};
// GoogleTest finds this by the argument's namespace; without it a failure would print the struct's
// raw bytes.
void PrintTo(const MatchCase& c, std::ostream* out) { *out << c.name; }

class Matching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Matching, GivesEachShapeThePlaceOfItsNameAlone) {
    const MatchCase& c = GetParam();
    const ScratchDir dir;
    WriteDatabase("Prices", std::string(kPDataSchema) + "INSERT INTO PData VALUES " + c.rows + ";");
    WritePlaces("Places", c.areas);
    // Where two rows bear the home's name, Find returns the first, so the ranking can still be
    // made.
    const Ranked r = Rank("Prices", "Alabama", "Anniston");
    const MapAreas areas(PlaceFile("Places").ReadShapes(Deadline{}));
    const MapPicture picture(areas, r.places, r.ranking, {});
    EXPECT_EQ(Cities(r, areas, picture), c.owners);
    EXPECT_EQ(picture.Unshaped(), c.unshaped);
    EXPECT_EQ(areas.Empty(), c.areas.empty());
    // Holds in both directions: a shape is filled as unpriced exactly when no place owns it.
    for (std::size_t shape = 0; shape < areas.Count(); ++shape)
        EXPECT_EQ(picture.FillOf(shape) == MapPicture::Fill::Unpriced, c.owners[shape] == "-");
}

// Unshaped counts places, not shapes. When two rows share a name, their one shape goes to neither
// and both are counted, giving 2. When one row meets two shapes whose names differ by a capital or
// a trailing space, both shapes stay ownerless but only 1 place is counted.
INSTANTIATE_TEST_SUITE_P(
    Places, Matching,
    ::testing::Values(
        MatchCase{"APlaceTheShapesDoNotKnowIsCounted",
                  "(1, 'Alabama', 'Anniston', 1, 0, 0, 0, 0, 0), (2, 'Alabama', 'Mobile', 1, 0, 0, 0, 0, 0)",
                  {{"'Alabama'", "'Anniston'"}},
                  {"Anniston, Alabama"},
                  1},
        MatchCase{"NamesMatchByTheirBytes",
                  "(1, 'Alabama', 'Anniston', 1, 0, 0, 0, 0, 0)",
                  {{"'Alabama'", "'anniston'"}, {"'Alabama '", "'Anniston'"}},
                  {"-", "-"},
                  1},
        MatchCase{"AShapeTwoRowsNameIsNeithers",
                  "(1, 'Alabama', 'Anniston', 1, 0, 0, 0, 0, 0), (2, 'Alabama', 'Anniston', 2, 0, 0, 0, 0, 0)",
                  {{"'Alabama'", "'Anniston'"}},
                  {"-"},
                  2},
        MatchCase{
            "AnAreaUnderTwoStatesIsTwoShapes",
            "(1, 'Alabama', 'Anniston', 1, 0, 0, 0, 0, 0), (2, 'Georgia', 'Columbus (GA-AL)', 1, 0, 0, 0, 0, 0),"
            " (3, 'Alabama', 'Columbus (GA-AL)', 1, 0, 0, 0, 0, 0)",
            {{"'Georgia'", "'Columbus (GA-AL)'"}, {"'Alabama'", "'Columbus (GA-AL)'"}, {"'Alabama'", "'Anniston'"}},
            {"Columbus (GA-AL), Georgia", "Columbus (GA-AL), Alabama", "Anniston, Alabama"},
            0},
        MatchCase{"NoShapesLeaveNothingToDraw",
                  "(1, 'Alabama', 'Anniston', 1, 0, 0, 0, 0, 0), (2, 'Alabama', 'Mobile', 1, 0, 0, 0, 0, 0)",
                  {},
                  {},
                  2}),
    [](const auto& p) { return std::string(p.param.name); });

// One figure and the class it falls in on a scale of the given step.
struct ClassCase {
    const char* name;
    // The width of a class in per cent.
    std::int64_t step;
    // Per cent against the home: above 0 is dearer, below 0 cheaper.
    long double figure;
    // 0 for equal, 1 to 5 for dearer and -1 to -5 for cheaper.
    int mapClass;
};
void PrintTo(const ClassCase& c, std::ostream* out) { *out << c.name; }

class ScaleClasses : public ::testing::TestWithParam<ClassCase> {};

TEST_P(ScaleClasses, PutEachFigureInItsClass) {
    const ClassCase& c = GetParam();
    EXPECT_EQ(MapScale{c.step}.ClassOf(c.figure), c.mapClass);
}

// The expected class is the number of whole steps in the figure's size plus one, held at 5, with
// the figure's sign. With a step of 10, 9 is in class 1, 10 in 2, 39 in 4 and 40 in 5; only
// exactly 0 is neutral. The figure 1e30 is far beyond any integer type, so the limit has to be
// applied before a conversion to one.
INSTANTIATE_TEST_SUITE_P(
    Figures, ScaleClasses,
    ::testing::Values(ClassCase{"EqualIsNeutral", 10, 0, 0}, ClassCase{"OnePerCentMoreIsDearer", 10, 1, 1},
                      ClassCase{"BelowTheFirstStep", 10, 9, 1}, ClassCase{"AtTheFirstStep", 10, 10, 2},
                      ClassCase{"BelowTheBound", 10, 39, 4}, ClassCase{"AtTheBound", 10, 40, 5},
                      ClassCase{"FarBeyondTheBound", 10, 1e30L, 5}, ClassCase{"OnePerCentLessIsCheaper", 10, -1, -1},
                      ClassCase{"CheaperAtTheFirstStep", 10, -10, -2}, ClassCase{"CheaperAtTheBound", 10, -40, -5},
                      ClassCase{"AllLessThanNothing", 2, -100, -5}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ScaleFor, TakesTheLeastRoundStepWhoseBoundHoldsNineFiguresInTen) {
    // Sizes 1 to 100, odd ones dearer and even ones cheaper, so that the ninetieth in size is 90
    // only if the sign is ignored.
    std::vector<long double> hundred;
    for (int i = 1; i <= 100; ++i)
        hundred.push_back(i % 2 ? i : -i);
    // The bound is four steps, and nine figures in ten must lie within it by size. Of ten figures
    // with one at 1000 the ninth is 5, which the least step, 2, holds with its bound of 8. With
    // two at 1000 the ninth is 1000, which takes 250. No figures give the least step, and a figure
    // past the largest bound gives the largest step, 10000.
    const struct {
        const char* name;
        std::vector<long double> figures;
        std::int64_t step;
    } cases[] = {
        {"no figures", {}, 2},
        {"all equal", {0, 0, 0}, 2},
        {"within eight", {1, -8, 3, 0}, 2},
        {"one far figure in ten is beyond the bound", {5, 5, 5, 5, 5, 5, 5, 5, 5, 1000}, 2},
        {"two far figures in ten are not", {5, 5, 5, 5, 5, 5, 5, 5, 1000, 1000}, 250},
        {"1 to 100 per cent either way: the ninetieth is 90", hundred, 25},
        {"past the ladder", {1e9L}, 10000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleFor(c.figures).step, c.step) << c.name;
}

// The comparable salary's figure, against the salary ranked.
TEST(MapFigure, IsTheSalaryAgainstTheHomesInWholePerCentHalvesToEven) {
    const ScratchDir dir;
    WriteDatabase("Prices", std::string(kPDataSchema) +
                                "INSERT INTO PData VALUES (1, 'Alabama', 'Anniston', 1.0, 0, 0, 0, 0, 0),"
                                " (2, 'Alabama', 'Half', 1.005, 0, 0, 0, 0, 0), (3, 'Alabama', 'Three halves', 1.015,"
                                " 0, 0, 0, 0, 0), (4, 'Alabama', 'Dear', 1.2, 0, 50, 0, 0, 0),"
                                " (5, 'Alabama', 'Unpriced', 0, 0, -100, 0, 0, 0);");
    // Two halves are needed to pin the rounding: 0.5 to 0 and 1.5 to 2 together fit neither
    // rounding up nor rounding down. At a salary of -100000 the dear place comes to -120000, and
    // -20000 over -100000 is still 20 per cent more. A salary of 0 leaves nothing to divide by,
    // and the figure is then 0.
    const struct {
        const char* name;
        std::int32_t salary;
        const char* city;
        long double figure;
    } cases[] = {
        {"the home itself", 100000, "Anniston", 0},
        {"half a per cent rounds to even", 100000, "Half", 0},
        {"one and a half rounds to even", 100000, "Three halves", 2},
        {"a fifth more", 100000, "Dear", 20},
        {"a Coef of 0 keeps pace with 0", 100000, "Unpriced", -100},
        {"at a negative salary dearer is still more", -100000, "Dear", 20},
        {"at a salary of 0 every salary is equal", 0, "Dear", 0},
    };
    for (const auto& c : cases) {
        // Ranked anew for each case, as the comparable salaries depend on the salary; the same one
        // goes to MapFigure.
        const Ranked r = Rank("Prices", "Alabama", "Anniston", c.salary);
        EXPECT_EQ(MapFigure(r.ranking, Find(r.places, "Alabama", c.city), std::nullopt, c.salary), c.figure) << c.name;
    }
    const Ranked r = Rank("Prices", "Alabama", "Anniston");
    // With a category the figure is that column's own, 50 for housing, and not the 20 that the
    // salary gives.
    EXPECT_EQ(MapFigure(r.ranking, Find(r.places, "Alabama", "Dear"), Housing, 100000), 50);
}

// The home is neutral; dearer areas lie on the dearer side and cheaper ones on the other.
TEST(ShippedMap, ColoursEachAreaByItsSideOfTheHome) {
    const MapAreas areas = ShippedAreas();
    // Anniston-Oxford is the home in the first case and the cheaper area in the second, so its
    // colour has to follow from the home chosen and not from the area.
    const struct {
        const char* name;
        const char* homeState;
        const char* homeCity;
        std::optional<std::size_t> category;
        // The state is needed because "Nonmetropolitan areas" is a city name under more than one
        // state.
        const char* dearer;  // "State|City"
        const char* cheaper;
    } cases[] = {
        {"by salary from a cheap home", "Alabama", "Anniston-Oxford", std::nullopt,
         "California|San Francisco-Oakland-Fremont", "Mississippi|Nonmetropolitan areas"},
        {"by salary from a dear home", "Florida", "Miami-Fort Lauderdale-West Palm Beach", std::nullopt,
         "California|San Francisco-Oakland-Fremont", "Alabama|Anniston-Oxford"},
        {"by housing", "Colorado", "Denver-Aurora-Centennial", Housing, "California|San Francisco-Oakland-Fremont",
         "Colorado|Nonmetropolitan areas"},
    };
    // Splits at the first bar; a name the price file does not hold makes Find throw.
    const auto place = [](const Ranked& r, std::string_view both) {
        return Find(r.places, both.substr(0, both.find('|')), both.substr(both.find('|') + 1));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ranked r = Rank(BREVANTA_PRICES_FILE, c.homeState, c.homeCity);
        MapRequest request;
        request.category = c.category;
        request.salary = 100000;
        request.home = r.home;
        const MapPicture picture(areas, r.places, r.ranking, request);
        // Dereferenced without a check, since every place of the shipped files has a shape, as the
        // first test of this suite establishes.
        const std::size_t home = *picture.ShapeOf(r.home);
        EXPECT_EQ(picture.ClassOf(home), 0);
        EXPECT_EQ(picture.ColourOf(home), ClassColour(0));
        EXPECT_TRUE(picture.IsHome(home));
        // Only the side is checked, because the exact class depends on the step chosen from all
        // the figures.
        EXPECT_GT(picture.ClassOf(*picture.ShapeOf(place(r, c.dearer))), 0);
        EXPECT_LT(picture.ClassOf(*picture.ShapeOf(place(r, c.cheaper))), 0);
        // Each class its own colour.
        std::set<std::string> colours;
        // A colour used twice would be held once by the set and leave it short of the classes plus
        // the dimmed and the unpriced colour.
        for (int k = -MapScale::kSide; k <= MapScale::kSide; ++k)
            colours.insert(ColourText(ClassColour(k)));
        colours.insert(ColourText(kDimmedColour));
        colours.insert(ColourText(kUnpricedColour));
        EXPECT_EQ(colours.size(), MapScale::kClasses + 2u);
    }
}

// Four places in two states, and a square for each.
class SmallMap : public ::testing::Test {
protected:
    // The areas are written in the order of the rows, and the tests rely on it: shape 0 is
    // Anniston, 1 Mobile, 2 Austin and 3 Dallas. The IDs skip 3, so a place's index cannot be had
    // from its ID.
    SmallMap() {
        WriteDatabase("Prices", std::string(kPDataSchema) +
                                    "INSERT INTO PData VALUES (1, 'Alabama', 'Anniston', 1.0, 0, 0, 0, 0, 0),"
                                    " (2, 'Alabama', 'Mobile', 0.9, -2, -20, 3, -3, 5),"
                                    " (4, 'Texas', 'Austin', 1.25, 10, 50, -5, 2, 0),"
                                    " (5, 'Texas', 'Dallas', 0.5, 0, 0, 0, 0, -100);");
        WritePlaces(
            "Places",
            {{"'Alabama'", "'Anniston'"}, {"'Alabama'", "'Mobile'"}, {"'Texas'", "'Austin'"}, {"'Texas'", "'Dallas'"}});
        areas = MapAreas(PlaceFile("Places").ReadShapes(Deadline{}));
    }
    // Austin is the target in every picture. An empty list of shown places means that no filter is
    // set and nothing is dimmed by it. The salary is the one Rank uses by default.
    MapPicture Picture(const Ranked& r, std::optional<std::size_t> category = std::nullopt,
                       std::vector<bool> shown = {}) const {
        MapRequest request;
        request.category = category;
        request.salary = 100000;
        request.home = r.home;
        request.target = Find(r.places, "Texas", "Austin");
        request.shown = std::move(shown);
        return MapPicture(areas, r.places, r.ranking, request);
    }
    // Members are built before the constructor's body runs, so the folder exists by the time the
    // body writes its files under relative names.
    ScratchDir dir;
    MapAreas areas;
};

TEST_F(SmallMap, SaysEachAreasPlaceAndFiguresAsTheWindowWritesThem) {
    const Ranked r = Rank("Prices", "Alabama", "Anniston");
    const MapPicture byHousing = Picture(r, Housing);
    // The spoken text names only the figure the map is coloured by, while the title below lists
    // the salary and all five categories whatever the colouring. Austin's Coef of 1.25 on 100000
    // gives 125000.
    EXPECT_EQ(byHousing.Spoken(2), "Austin, Texas, target, comparable salary 125000 dollars, Housing 50% more");
    EXPECT_EQ(byHousing.Title(2),
              "Austin, Texas (target)\nComparable salary: 125000 $ (25% more)\nGroceries: 10% more\n"
              "Housing: 50% more\nUtilities: 5% less\nTransportation: 2% more\nHealth Care: 0%");
    EXPECT_EQ(byHousing.Spoken(0), "Anniston, Alabama, home, comparable salary 100000 dollars, Housing 0%");
    const MapLegend& legend = byHousing.Legend();
    EXPECT_EQ(legend.title, "Housing, % vs. Anniston, Alabama");
    std::vector<std::string> ticks;
    for (const MapLegend::Tick& tick : legend.ticks)
        ticks.push_back(tick.text);
    // Housing 0, -20, 50 and 0 per cent: the bound holds 50.
    EXPECT_EQ(ticks, (std::vector<std::string>{"\u2264 \u221260%", "\u221245%", "\u221230%", "\u221215%", "0", "+15%",
                                               "+30%", "+45%", "\u2265 +60%"}));
    // Positions count class widths from the left. The end ticks stand in the middle of their
    // classes because these are open-ended, and the inner ones on the edge between two classes.
    EXPECT_EQ(legend.ticks.front().at, 0.5);
    EXPECT_EQ(legend.ticks[1].at, 2);  // between the second class and the third
    EXPECT_EQ(legend.ticks.back().at, MapScale::kClasses - 0.5);
    // Every place is shown, ranked and priced, so the legend needs no key for dimmed or unpriced
    // areas.
    EXPECT_TRUE(legend.home && legend.target && !legend.dimmed && !legend.unpriced);

    const MapPicture bySalary = Picture(r);
    // Dallas is neither home nor target, so no such word follows its name. Coloured by salary, the
    // text gives the difference in the salary and no category.
    EXPECT_EQ(bySalary.Spoken(3), "Dallas, Texas, comparable salary 50000 dollars, 50% less");
    EXPECT_EQ(bySalary.Legend().title, "Comparable salary, % vs. 100000 $ in Anniston, Alabama");
    // The salary figures are 0, -10, 25 and -50, the largest again 50 in size, so the bounds are
    // the same 60 per cent as for housing.
    EXPECT_EQ(bySalary.Legend().Sentence(),
              "Comparable salary, % vs. 100000 $ in Anniston, Alabama: \u2264 \u221260% cheaper to \u2265 +60% "
              "dearer, 0 equal.");
}

TEST_F(SmallMap, DimsWhatTheListLeavesOutAndWhatTheRankingDoesNotHold) {
    const Ranked all = Rank("Prices", "Alabama", "Anniston");
    // State 1 is Texas, as Alabama's rows come first in the file. The ranking still holds all four
    // places; only the list of shown ones leaves Alabama out.
    const MapPicture texas = Picture(all, std::nullopt, ShownState(all.places, 1));
    const std::vector<MapPicture::Fill> filtered{MapPicture::Fill::Dimmed, MapPicture::Fill::Dimmed,
                                                 MapPicture::Fill::Scale, MapPicture::Fill::Scale};
    for (std::size_t shape = 0; shape < 4; ++shape)
        EXPECT_EQ(texas.FillOf(shape), filtered[shape]) << shape;
    // Shape 0 is the home: being left out takes precedence over its neutral colour.
    EXPECT_EQ(texas.ColourOf(0), kDimmedColour);
    EXPECT_TRUE(texas.Legend().dimmed);
    // Left out, its figures are still its own.
    EXPECT_EQ(texas.Title(1).substr(0, texas.Title(1).find('\n', 17)),
              "Mobile, Alabama\nComparable salary: 90000 $ (10% less)");

    // Here the ranking itself is limited to Texas. Alabama's places are still in the list of
    // places but have no figures in the ranking, so their texts say so where the filtered map
    // above still gave a salary.
    const Ranked onlyTexas = Rank("Prices", "Alabama", "Anniston", 100000, "Texas");
    const MapPicture ranked = Picture(onlyTexas);
    // Dimmed with no filter set: absence from the ranking is enough.
    EXPECT_EQ(ranked.FillOf(1), MapPicture::Fill::Dimmed);
    EXPECT_EQ(ranked.Title(1), "Mobile, Alabama\nNot in this ranking");
    // The home keeps its mark even when the ranking against it does not include it.
    EXPECT_EQ(ranked.Spoken(0), "Anniston, Alabama, home, not in this ranking");
    EXPECT_EQ(ranked.FillOf(2), MapPicture::Fill::Scale);
}

}  // namespace
}  // namespace brevanta::test
