// The engine both front ends call: every place read at once in the window's
// order, and a ranking whose figures and failures are a click's.
#include "comparison/engine.h"
#include "tests/fixture.h"
#include "types/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <optional>
#include <string>

namespace brevanta {
namespace {

using test::ErrorOf;
using test::ScratchDir;
using test::WriteDatabase;

// Columns without a declared type keep each value in the type it was inserted with, and no key
// stops two rows from sharing an ID. The tests on repeated and mixed-type IDs depend on both.
const std::string kUntyped =
    "CREATE TABLE PData (ID, State, City, Coef, Groceries, Housing, Utilities, Transportation, \"Health Care\");";

// "City, State" of every place, in the order given.
std::string Listed(const Places& places, const std::vector<std::uint32_t>& order) {
    // The ID is part of the text so that places with the same name still differ, and a wrong order
    // shows up as a readable string.
    std::string out;
    for (const std::uint32_t i : order)
        out += std::string(places.City(i)) + ", " + places.State(i) + "#" + std::to_string(places.ID(i)) + ";";
    return out;
}

// A double written so that SQLite reads back the same one.
std::string Exact(double value) {
    char text[32];
    // Seventeen significant digits are enough to bring back any double, and the longest such text
    // fits the buffer with room to spare. A whole value has no decimal point, so 1.0 is written as
    // 1.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Place numbers follow the window's order, so counting up from 0 lists the places as the window
// does.
std::vector<std::uint32_t> All(const Places& places) {
    std::vector<std::uint32_t> all(places.size());
    for (std::uint32_t i = 0; i < all.size(); ++i)
        all[i] = i;
    return all;
}

class EngineTest : public ::testing::Test {
protected:
    // As a member it outlives the test body, so the stores created there are destroyed before the
    // directory object is.
    ScratchDir dir_;
};

TEST_F(EngineTest, PlacesComeInTheWindowsOrderFromOnePass) {
    // Rows of three states interleaved, read in the table's order or grouped
    // by an index that gives the window's order, whatever the file holds.
    const std::string rows =
        "INSERT INTO PData (ID, State, City, Coef, Groceries, Housing, Utilities, Transportation, \"Health Care\")"
        " VALUES (5,'Texas','Austin',1,0,0,0,0,0),"
        " (2,'Alabama','Mobile',1,0,0,0,0,0), (9,'Texas','Dallas',1,0,0,0,0,0),"
        " (4,'Ohio','Akron',1,0,0,0,0,0), (1,'Alabama','Selma',1,0,0,0,0,0),"
        " (3,'alabama','Hidden',1,0,0,0,0,0);";
    // With every column in the index, SQLite can answer from the index alone and return rows in
    // the index's order instead of the table's.
    const std::string covering =
        "CREATE INDEX S ON PData (State, ID, City, Coef, Groceries, Housing, Utilities, Transportation,"
        " \"Health Care\");";
    const struct {
        const char* name;
        std::string schema;
    } files[] = {
        {"no index", kUntyped},
        {"an index of the State alone", kUntyped + "CREATE INDEX S ON PData (State);"},
        {"an index of every column, by State and the rowid", test::kPDataSchema + covering},
        {"an index of every column, by State and an ID apart from the rowid", kUntyped + covering},
        {"an index of every column, by State and City",
         kUntyped + "CREATE INDEX S ON PData (State, City, ID, Coef, Groceries, Housing, Utilities, Transportation,"
                    " \"Health Care\");"},
        {"a table without rowids",
         "CREATE TABLE PData (ID INTEGER PRIMARY KEY, State, City, Coef, Groceries, Housing, Utilities,"
         " Transportation, \"Health Care\") WITHOUT ROWID;" +
             covering},
    };
    // The same rows go into each layout, so only the order in which SQLite may deliver them
    // changes between runs.
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        WriteDatabase("Prices", file.schema + rows);
        PriceStore store(DecimalSeparator("."));
        // Only names and IDs are compared here, and the third argument is false; the tests that go
        // on to rank pass true.
        const Places places = ReadPlaces(store, Deadline{}, false);
        ASSERT_EQ(places.States(), store.ListStates(Deadline{}));
        // The expected order is built from ListStates and ListCities, not written out. A state
        // spelt in two cases is therefore held to whatever those two calls make of it.
        std::string window;
        for (const std::string& state : places.States())
            for (const CityEntry& city : store.ListCities(state, Deadline{}))
                window += city.City + ", " + state + "#" + std::to_string(city.ID) + ";";
        EXPECT_EQ(Listed(places, All(places)), window);
        // So too under the tightest bound that holds them, which leaves no room
        // to copy the names into that order.
        std::size_t least = places.size() * Places::kPlaceBytes;
        // The limit starts at the bytes of the places alone and grows by one for as long as
        // ReadPlaces throws an Error. The first limit that succeeds is thus the smallest from that
        // start, and the order is compared at that one before the loop ends.
        for (;; ++least) {
            try {
                const Places bound = ReadPlaces(store, Deadline{}, false, std::nullopt, least);
                EXPECT_EQ(Listed(bound, All(bound)), window);
                break;
            } catch (const Error&) {
            }
        }
    }
}

TEST_F(EngineTest, OrderByACategoryOrDearestFirstKeepsTiesInTheWindowsOrder) {
    WriteDatabase("Prices", std::string(test::kPDataSchema) +
                                "INSERT INTO PData VALUES (1,'Ohio','Akron',1.0,0,0,0,0,0),"
                                " (2,'Ohio','Canton',2.0,0,5,0,0,0), (3,'Ohio','Dayton',0.5,0,-3,0,0,0),"
                                " (4,'Utah','Provo',1.0,0,5,0,0,0), (5,'Utah','Ogden',0.5,0,-3,0,0,0);");
    PriceStore store(DecimalSeparator("."));
    const Places places = ReadPlaces(store, Deadline{}, true);
    // Home is Akron, whose indexes are all 0, so each percentage equals the target's own index.
    // Salaries in the window's order are 100000, 200000, 50000, 100000 and 50000.
    const Ranking all = Rank(store, places, places.Key(0), 100000, std::nullopt, Deadline{});
    EXPECT_EQ(Listed(places, all.OrderBy(std::nullopt, false)), Listed(places, all.Order()));
    // No category means ordering by salary. Akron and Provo tie at 100000 and keep the window's
    // order even with the dearest first.
    EXPECT_EQ(Listed(places, all.OrderBy(std::nullopt, true)),
              "Canton, Ohio#2;Akron, Ohio#1;Provo, Utah#4;Dayton, Ohio#3;Ogden, Utah#5;");
    EXPECT_EQ(Listed(places, all.OrderBy(Housing, false)),
              "Dayton, Ohio#3;Ogden, Utah#5;Akron, Ohio#1;Canton, Ohio#2;Provo, Utah#4;");
    // Dearest first is not the other list read backwards. Canton and Provo tie at 5 and stay in
    // that order, where a plain reversal would put Provo ahead.
    EXPECT_EQ(Listed(places, all.OrderBy(Housing, true)),
              "Canton, Ohio#2;Provo, Utah#4;Akron, Ohio#1;Dayton, Ohio#3;Ogden, Utah#5;");
}

TEST_F(EngineTest, RankingIsTheLowestSalaryFirstTiesInTheWindowsOrder) {
    WriteDatabase("Prices", std::string(test::kPDataSchema) +
                                "INSERT INTO PData VALUES (1,'Ohio','Akron',1.0,0,0,0,0,-99),"
                                " (2,'Ohio','Canton',2.0,10,0,0,0,0), (3,'Ohio','Dayton',0.5,0,0,0,0,0),"
                                " (4,'Utah','Provo',1.0,0,-99,0,0,0), (5,'Utah','Ogden',0.5,0,0,0,0,2147483647);");
    PriceStore store(DecimalSeparator("."));
    const Places places = ReadPlaces(store, Deadline{}, true);
    // Akron's health care index of -99 makes the divisor 1, so Ogden's becomes (2147483647 + 100)
    // * 100 - 100 = 214748374600.
    const Ranking all = Rank(store, places, places.Key(0), 100000, std::nullopt, Deadline{});
    EXPECT_EQ(Listed(places, all.Order()), "Dayton, Ohio#3;Ogden, Utah#5;Akron, Ohio#1;Provo, Utah#4;Canton, Ohio#2;");
    EXPECT_EQ(all.Salary(1), 200000);
    EXPECT_EQ(all.Percent(1, Groceries), 10);
    EXPECT_EQ(all.Percent(3, Housing), -99);
    EXPECT_EQ(all.Percent(4, HealthCare), 214748374600);  // beyond 32 bits, kept whole
    // The state is given by its position in the list of states, here Utah. The home stays in Ohio,
    // and the order still holds place numbers counted over all states, so it can be listed against
    // the same places.
    const Ranking utah = Rank(store, places, places.Key(0), 100000, 1, Deadline{});
    EXPECT_EQ(Listed(places, utah.Order()), "Ogden, Utah#5;Provo, Utah#4;");
    // Every figure is a click's.
    for (const std::uint32_t place : all.Order()) {
        // CompareTexts takes the home as a place number where Rank takes its key; both mean Akron
        // here. A click without a salary counts as 0.
        const ComparisonTexts click = CompareTexts(store, places, 0, place, 100000, DecimalSeparator("."), Deadline{});
        EXPECT_EQ(click.salary.value_or(0), all.Salary(place));
        for (std::size_t k = 0; k < CategoryCount; ++k)
            EXPECT_EQ(click.percent[k], all.Percent(place, k));
    }
}

TEST_F(EngineTest, RankingFailsAsTheFirstClickInTheWindowsOrderWould) {
    // An empty message means the ranking must succeed. In the first case the home index is -100,
    // so Bad with 5 divides by zero while Worse with -100 gives 0 / 0. The message therefore shows
    // that the earlier place was the one reported. The twins have Coefs of 1.0 and 3.0, so one
    // name and ID would stand for two different figures.
    const struct {
        const char* name;
        std::string rows;
        std::string message;
    } cases[] = {
        {"the first failure in the window's order",
         "(2,'Ohio','Bad',1.0,5,0,0,0,0), (3,'Ohio','Worse',1.0,-100,0,0,0,0), (1,'Ohio','Home',1.0,-100,0,0,0,0)",
         "Floating point division by zero"},
        {"a Coef of 0 ranks at 0 $", "(2,'Ohio','Free',0.0,0,0,0,0,0), (1,'Ohio','Home',1.0,0,0,0,0,0)", ""},
        {"a name and ID that two rows share",
         "(2,'Ohio','Twin',1.0,0,0,0,0,0), (2,'Ohio','Twin',3.0,0,0,0,0,0), (1,'Ohio','Home',1.0,0,0,0,0,0)",
         "The price file \"Prices\" gives ID 2 to more than one row named \"Twin, Ohio\""},
        {"a name and ID that two rows apart share, beside a state whose IDs rise",
         "(2,'Texas','Twin',1.0,0,0,0,0,0), (5,'Ohio','A',1.0,0,0,0,0,0), (2,'Texas','Twin',3.0,0,0,0,0,0),"
         " (7,'Texas','Other',1.0,0,0,0,0,0), (6,'Ohio','Home',1.0,0,0,0,0,0)",
         "The price file \"Prices\" gives ID 2 to more than one row named \"Twin, Texas\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteDatabase("Prices", kUntyped + "INSERT INTO PData VALUES " + c.rows + ";");
        PriceStore store(DecimalSeparator("."));
        const Places places = ReadPlaces(store, Deadline{}, true);
        // The home is whichever place comes last in the window's order; the name Home plays no
        // part in the choice.
        const std::size_t home = places.size() - 1;
        const std::string got =
            ErrorOf([&] { Rank(store, places, places.Key(home), 100000, std::nullopt, Deadline{}); });
        if (c.message.empty())
            EXPECT_EQ(got, "<no error>");
        else
            EXPECT_EQ(got, c.message);
    }
}

// Rows whose IDs convert to one number each rank with their own figures, as a
// click on each shows them.
TEST_F(EngineTest, SharedIdsAcrossTypesRankAsEachClickShows) {
    // The four IDs are an integer, a text, a real and a blob holding the character 1. Each row has
    // its own Coef, so figures taken from the wrong row would show.
    WriteDatabase("Prices", kUntyped +
                                "INSERT INTO PData VALUES (1,'S','A',1.0,1,1,1,1,1),"
                                " ('1','S','B',2.0,2,2,2,2,2), (1.0,'S','C',3.0,3,3,3,3,3),"
                                " (x'31','S','D',4.0,4,4,4,4,4);");
    PriceStore store(DecimalSeparator("."));
    const Places places = ReadPlaces(store, Deadline{}, true);
    ASSERT_EQ(places.size(), 4u);
    // Every row takes a turn as home, so the home must be told apart from its lookalikes as well
    // as the target. With the fourth as home, a salary of 100 becomes 25, 50, 75 and 100.
    for (std::uint32_t home = 0; home < places.size(); ++home) {
        const Ranking ranking = Rank(store, places, places.Key(home), 100, std::nullopt, Deadline{});
        for (std::uint32_t place = 0; place < places.size(); ++place) {
            const ComparisonTexts click =
                CompareTexts(store, places, home, place, 100, DecimalSeparator("."), Deadline{});
            EXPECT_EQ(click.salary.value_or(0), ranking.Salary(place)) << home << " " << place;
        }
        // A place compared with itself has a ratio of 1. Any other amount would mean that the key
        // had found a different row.
        EXPECT_EQ(ranking.Salary(home), 100);
    }
}

// Close ratios tie at a small salary and not at a large one, in the other
// order than the window's; ratios of 0 and below give 0; a percentage past
// 32 bits is kept whole. A re-ranking is a fresh Rank at its salary.
TEST_F(EngineTest, ARerankIsAFreshRankingAtTheNewSalary) {
    WriteDatabase("Prices", std::string(test::kPDataSchema) +
                                "INSERT INTO PData VALUES (1,'Ohio','Home',1.0,0,0,0,0,0),"
                                " (2,'Ohio','Dearer',1.00002,1,0,0,0,0), (3,'Ohio','Dear',1.00001,2,0,0,0,0),"
                                " (4,'Ohio','Free',0.0,0,0,0,0,0), (5,'Ohio','Below',-1.0,0,0,0,0,0),"
                                " (6,'Utah','TwoAndAHalf',2.5,0,0,0,0,2147483647), (7,'Utah','Two',2.0,0,0,0,0,0),"
                                " (8,'Utah','Half',0.5,0,-5,0,0,0);");
    PriceStore store(DecimalSeparator("."));
    const Places places = ReadPlaces(store, Deadline{}, true);
    // Each case must reorder or not as its flag says, so a row that stopped exercising a change of
    // order would fail. Between salaries 1 and 3, for example, ratios 2.5 and 2 give 2 and 2, a
    // tie in the window's order, and then 8 and 6, which swaps them.
    const struct {
        const char* name;
        std::int32_t from, to;
        std::optional<std::uint32_t> state;
        bool reordered;  // whether the order at `to` differs from the order at `from`
    } cases[] = {
        {"close ratios apart at 100000 tie at 10", 100000, 10, std::nullopt, true},
        {"close ratios tied at 10 part at 100000", 10, 100000, std::nullopt, true},
        {"halves to even: 2.5 ties with 2, 7.5 does not with 6", 1, 3, std::nullopt, true},
        {"a salary of 0 ties every place", 100000, 0, std::nullopt, true},
        {"the same salary again", 100000, 100000, std::nullopt, false},
        {"one state's places", 3, 1, 1, true},
        {"a salary below 0 turns the order round", 100000, -3, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ranking ranking = Rank(store, places, places.Key(0), c.from, c.state, Deadline{});
        // Rerank changes the ranking in place, so the old order has to be saved as text first.
        const std::string before = Listed(places, ranking.Order());
        ranking.Rerank(places, c.to, Deadline{});
        const Ranking fresh = Rank(store, places, places.Key(0), c.to, c.state, Deadline{});
        EXPECT_EQ(Listed(places, ranking.Order()), Listed(places, fresh.Order()));
        EXPECT_EQ(before != Listed(places, fresh.Order()), c.reordered);
        // The order itself: the window's, then by the salary, equal ones staying as they were.
        std::vector<std::uint32_t> byHand = fresh.Order();
        // Place numbers rise in the window's order, so a plain sort restores it. Starting from the
        // ranking's own list keeps a one-state case to that state's places.
        std::sort(byHand.begin(), byHand.end());
        std::stable_sort(byHand.begin(), byHand.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return fresh.Salary(a) < fresh.Salary(b); });
        EXPECT_EQ(Listed(places, fresh.Order()), Listed(places, byHand));
        // Equal salaries share a standing and the next higher one adds exactly 1, however many
        // places were tied. Salaries 0, 0, 2, 3, 3, 3, 6, 8 thus step by 0, 1, 1, 0, 0, 1, 1.
        for (std::size_t n = 1; n < byHand.size(); ++n)
            EXPECT_EQ(ranking.SalaryStanding(byHand[n]) - ranking.SalaryStanding(byHand[n - 1]),
                      ranking.Salary(byHand[n]) == ranking.Salary(byHand[n - 1]) ? 0u : 1u);
        for (const std::uint32_t place : fresh.Order()) {
            EXPECT_EQ(ranking.Salary(place), fresh.Salary(place)) << place;
            for (std::size_t k = 0; k < CategoryCount; ++k)
                EXPECT_EQ(ranking.Percent(place, k), fresh.Percent(place, k)) << place << " " << k;
        }
    }
}

// Thousands of places, their ratios repeated, a hair apart, spread wide, 0
// and below: the order is the lowest salary first, ties in the window's order,
// at every salary.
TEST_F(EngineTest, ManyRatiosRankAsASortByHandOrdersThem) {
    // A fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string rows = "(1,'Ohio','Home',1.0,0,0,0,0,0)";
    for (int id = 2; id <= 3000; ++id) {
        double coef = 0;
        // The ID picks the kind of ratio, which spreads the kinds evenly through the table; the
        // last branch takes two of the six remainders.
        switch (id % 6) {
            case 0: coef = 0.5 + static_cast<double>(random() % 50) / 20; break;  // one of fifty
            // Steps of 1e-15 are several times the spacing of doubles just above 1, so these stay
            // distinct ratios. At a salary of 100000 they all round to 100000 and must tie,
            // although sorting by ratio alone would separate them.
            case 1: coef = 1.0 + static_cast<double>(random() % 8) * 1e-15; break;  // a hair apart
            case 2: coef = std::ldexp(1.0, static_cast<int>(random() % 40) - 20); break;  // far apart
            case 3: coef = static_cast<double>(random() % 3) - 1; break;  // -1, 0 or 1
            default: coef = static_cast<double>(random() % 1000000) / 250000; break;
        }
        rows += ", (" + std::to_string(id) + ",'" + std::array{"Ohio", "Utah", "Iowa"}[random() % 3] + "','P" +
                std::to_string(id) + "'," + Exact(coef) + ",0,0,0,0,0)";
    }
    WriteDatabase("Prices", std::string(test::kPDataSchema) + "INSERT INTO PData VALUES " + rows + ";");
    PriceStore store(DecimalSeparator("."));
    const Places places = ReadPlaces(store, Deadline{}, true);
    // The salaries put different demands on the order: 100000 separates many places, 7 rounds many
    // together, 0 ties them all in the window's order, and -3 puts the higher ratios first.
    for (const std::int32_t salary : {100000, 7, 0, -3}) {
        SCOPED_TRACE(salary);
        const Ranking ranking = Rank(store, places, places.Key(0), salary, std::nullopt, Deadline{});
        // The keys are the ranking's own salaries, so this tests the order and not the figures.
        // Starting from the window's order, a stable sort leaves ties as required.
        std::vector<std::uint32_t> byHand = All(places);
        std::stable_sort(byHand.begin(), byHand.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return ranking.Salary(a) < ranking.Salary(b); });
        EXPECT_EQ(ranking.Order(), byHand);
    }
}

// A salary that no figure can hold at a new salary fails as Rank at it fails.
TEST_F(EngineTest, ARerankFailsAsAFreshRankingAtTheNewSalary) {
    WriteDatabase("Prices", std::string(test::kPDataSchema) +
                                "INSERT INTO PData VALUES (1,'Ohio','Home',1.0,0,0,0,0,0),"
                                " (2,'Ohio','Vast',1e300,0,0,0,0,0);");
    PriceStore store(DecimalSeparator("."));
    const Places places = ReadPlaces(store, Deadline{}, true);
    // At a salary of 0 even a ratio of 1e300 gives 0, so the ranking can be made. At 1 the same
    // ratio goes far beyond 64 bits, and the failure appears only with the new salary.
    Ranking ranking = Rank(store, places, places.Key(0), 0, std::nullopt, Deadline{});
    EXPECT_EQ(ranking.Salary(1), 0);
    const std::string fresh = ErrorOf([&] { Rank(store, places, places.Key(0), 1, std::nullopt, Deadline{}); });
    // Fixing the text here matters for the next check, which would also pass if neither call
    // failed and both gave the same no-error text.
    EXPECT_EQ(fresh, "Invalid floating point operation");
    EXPECT_EQ(ErrorOf([&] { ranking.Rerank(places, 1, Deadline{}); }), fresh);
}

}  // namespace
}  // namespace brevanta
