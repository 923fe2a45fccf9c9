// The place file: the built "Places" read as the program reads it, a missing
// one answering nothing without a word, and broken ones refused in words that
// name the place file, the file itself unchanged.
#include "price_store/place_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

#include "price_store/bounds.h"
#include "tests/fixture.h"

namespace brevanta::test {
namespace {

// Finds a county by full name and state together, since a name such as Washington County occurs in
// many states. It throws when nothing matches, which GoogleTest reports as a failure of the test,
// rather than dereferencing end(). The result refers into gazetteer.counties, so the gazetteer
// must outlive it and its vector must not change meanwhile.
const County& CountyNamed(const Gazetteer& gazetteer, const std::string& fullName, const std::string& state) {
    const auto found = std::find_if(gazetteer.counties.begin(), gazetteer.counties.end(), [&](const County& c) {
        return c.fullName == fullName && c.state == state;
    });
    if (found == gazetteer.counties.end()) throw std::runtime_error("no " + fullName + ", " + state);
    return *found;
}

// Runs against the real built file, so the totals 3233, 33790, 485 and 51 are pinned to its
// contents: a place file built with other rows needs these numbers changed with it.
TEST(BuiltPlaceFile, AnswersCountiesZipCodesNamesAndShapes) {
    const PlaceFile file(BREVANTA_PLACES_FILE);
    // A missing file answers with empty results and no error, so stopping here keeps a wrong path
    // from showing up as a string of wrong counts.
    ASSERT_TRUE(file.Exists());
    const Gazetteer gazetteer = file.ReadGazetteer(Deadline{});
    EXPECT_EQ(gazetteer.counties.size(), 3233u);
    const County& travis = CountyNamed(gazetteer, "Travis County", "Texas");
    EXPECT_EQ(travis.area, (PlaceArea{"Texas", "Austin-Round Rock-San Marcos"}));
    const County& sussex = CountyNamed(gazetteer, "Sussex County", "Delaware");
    // A county has either an area or a reason for having no figures. The broken file cases below
    // refuse one that has both.
    EXPECT_FALSE(sussex.area);
    EXPECT_EQ(sussex.noFigures, "state without nonmetropolitan figures");
    EXPECT_TRUE(std::any_of(gazetteer.names.begin(), gazetteer.names.end(),
                            [](const NameUsed& n) { return n.name == "NYC" && n.kind == NameUsed::Kind::Area; }));
    // An area whose title names two states has an entry under each state. The title here ends in
    // (MA-NH), so New Hampshire is the second state and its first flag is false.
    const auto boston = std::find_if(gazetteer.titleStates.begin(), gazetteer.titleStates.end(), [](const auto& t) {
        return t.area == PlaceArea{"New Hampshire", "Boston-Cambridge-Newton (MA-NH)"};
    });
    ASSERT_NE(boston, gazetteer.titleStates.end());
    EXPECT_FALSE(boston->first);

    const std::optional<ZipPlace> austin = file.FindZip("78701", Deadline{});
    ASSERT_TRUE(austin);
    EXPECT_EQ(austin->county.fullName, "Travis County");
    EXPECT_EQ(austin->metresOutside, 0);
    // A ZIP code may lie some metres outside the county it is matched to. It still answers with
    // that county, and the distance above zero tells the caller so.
    const std::optional<ZipPlace> chicago = file.FindZip("60611", Deadline{});
    ASSERT_TRUE(chicago);
    EXPECT_EQ(chicago->county.fullName, "Cook County");
    EXPECT_GT(chicago->metresOutside, 0);
    // A code the file does not hold gives an empty optional, not an error.
    EXPECT_FALSE(file.FindZip("00000", Deadline{}));
    // Every ZIP code only where asked for, each with its county's FIPS code.
    EXPECT_TRUE(gazetteer.zips.empty());
    const Gazetteer withZips = file.ReadGazetteer(Deadline{}, true);
    ASSERT_EQ(withZips.zips.size(), 33790u);
    // The digits are compared through a string built from the begin and end of z.zip. The same is
    // done for the FIPS code below, which must equal the one the gazetteer read earlier gave
    // Travis County.
    const auto zip78701 = std::find_if(withZips.zips.begin(), withZips.zips.end(), [](const Gazetteer::Zip& z) {
        return std::string(z.zip.begin(), z.zip.end()) == "78701";
    });
    ASSERT_NE(zip78701, withZips.zips.end());
    EXPECT_EQ(std::string(zip78701->fips.begin(), zip78701->fips.end()), travis.fips);

    const MapShapes shapes = file.ReadShapes(Deadline{});
    EXPECT_EQ(shapes.areas.size(), 485u);
    EXPECT_EQ(shapes.states.size(), 51u);
    // The one unpriced shape is Sussex County, the same county that was seen above without an
    // area.
    ASSERT_EQ(shapes.unpriced.size(), 1u);
    EXPECT_EQ(shapes.unpriced[0].county.fullName, "Sussex County");
    // Each point must lie in the frame that came with the shapes, edges included: a point at
    // exactly left + width still passes. The trace adds the area to a failure, which would
    // otherwise show bare coordinates.
    for (const MapShapes::Area& area : shapes.areas) {
        SCOPED_TRACE(area.area.city + ", " + area.area.state);
        ASSERT_FALSE(area.shape.rings.empty());
        for (const MapRing& ring : area.shape.rings)
            for (const MapPoint& p : ring) {
                EXPECT_GE(p.x, shapes.left);
                EXPECT_LE(p.x, shapes.left + shapes.width);
                EXPECT_GE(p.y, shapes.top);
                EXPECT_LE(p.y, shapes.top + shapes.height);
            }
    }
}

// Covers an empty path and a path where no file stands. The second is relative, so it holds only
// while the current directory has no file called Places.
TEST(NoPlaceFile, AnswersNothingWithoutAWord) {
    const ScratchDir dir;
    for (const std::string& path : {std::string(), std::string("Places")}) {
        const PlaceFile file(path);
        EXPECT_FALSE(file.Exists());
        EXPECT_TRUE(file.ReadGazetteer(Deadline{}).counties.empty());
        EXPECT_FALSE(file.FindZip("78701", Deadline{}));
        EXPECT_TRUE(file.ReadShapes(Deadline{}).areas.empty());
    }
}

// A place file's tables, as a schema that any test can break one way.
const std::string kPlaces =
    "CREATE TABLE States (State TEXT PRIMARY KEY, FIPS TEXT, Shape TEXT);"
    "CREATE TABLE Areas (State TEXT, City TEXT, \"First In Title\" INTEGER, Shape TEXT, PRIMARY KEY (State, City));"
    "CREATE TABLE Counties (FIPS TEXT PRIMARY KEY, State TEXT, Name TEXT, Kind TEXT, \"Full Name\" TEXT,"
    " \"Area State\" TEXT, \"Area City\" TEXT, \"No Figures\" TEXT);"
    "CREATE TABLE UnpricedShapes (FIPS TEXT PRIMARY KEY, Shape TEXT);"
    "CREATE TABLE Zips (ZIP TEXT PRIMARY KEY, FIPS TEXT, \"Metres Outside\" INTEGER);"
    "CREATE TABLE Names (Name TEXT, Kind TEXT, \"Area State\" TEXT, \"Area City\" TEXT, County TEXT, Word TEXT,"
    " \"Source or Reason\" TEXT, PRIMARY KEY (Name, Kind));"
    "CREATE TABLE Frame (ID INTEGER PRIMARY KEY, \"Left\" INTEGER, Top INTEGER, Width INTEGER, Height INTEGER);"
    "INSERT INTO States VALUES ('Texas', '48', '0,0 10,0 0,10');"
    "INSERT INTO Areas VALUES ('Texas', 'Austin', NULL, '0,0 10,0 0,10');"
    "INSERT INTO Counties VALUES ('48453', 'Texas', 'Travis', 'County', 'Travis County', 'Texas', 'Austin', NULL);"
    "INSERT INTO Zips VALUES ('78701', '48453', 0);"
    "INSERT INTO Names VALUES ('ATX', 'area', 'Texas', 'Austin', NULL, NULL, 'said so');"
    "INSERT INTO Frame VALUES (1, 0, 0, 100, 100);";

// One way to break a place file that is otherwise good. Because sql runs after kPlaces, a row
// states just its one change, and an empty sql leaves the good file as it is.
struct BadPlaces {
    const char* name;
    std::string sql;  // run after kPlaces
    const char* failing;  // "gazetteer", "zip", "shapes" or "zips" (the gazetteer with every ZIP code)
    // Compared whole, not searched for a part. "<no error>" is what ErrorOf answers when the read
    // succeeds.
    std::string message;
};
// GoogleTest finds this by the type's namespace and prints the case's name in a failure in place
// of the struct's raw bytes.
void PrintTo(const BadPlaces& c, std::ostream* out) { *out << c.name; }

class BrokenPlaceFile : public ::testing::TestWithParam<BadPlaces> {};

TEST_P(BrokenPlaceFile, RefusedInWordsThatNameIt) {
    const BadPlaces& c = GetParam();
    const ScratchDir dir;
    WriteDatabase("Places", kPlaces + c.sql);
    // Taken before the PlaceFile is made, so the comparison at the end covers opening the file as
    // well as the failed read.
    const std::string before = ReadBytes("Places");
    const PlaceFile file("Places");
    // The order matters: the index worked out below picks from this array by position.
    const std::function<void()> asks[] = {[&] { file.ReadGazetteer(Deadline{}); },
                                          [&] { file.FindZip("78701", Deadline{}); },
                                          [&] { file.ReadShapes(Deadline{}); },
                                          [&] { file.ReadGazetteer(Deadline{}, true); }};
    const std::string failing = c.failing;
    // Any word other than the first three falls through to 3, the gazetteer with every ZIP code,
    // so a new kind of read needs its own test here and its own place in asks.
    const int which = failing == "gazetteer" ? 0 : failing == "zip" ? 1 : failing == "shapes" ? 2 : 3;
    EXPECT_EQ(ErrorOf(asks[which]), c.message);
    EXPECT_EQ(ReadBytes("Places"), before);
}

// The good row shows that the base tables pass, so an error elsewhere comes from that row's own
// change. 'twelve' stays text in an INTEGER column because SQLite converts only what looks like a
// number, and a blob stays a blob in a TEXT one. In the last row hex() doubles 120,000 bytes to
// 240,000 characters, and 40 such names make about 9.6 million bytes, past the 8,388,608 of 8 MiB.
// The number put before each name keeps the primary key of Name and Kind unique.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenPlaceFile,
    ::testing::Values(
        BadPlaces{"AGoodOneAnswers", "", "shapes", "<no error>"},
        BadPlaces{"NoCountiesTable", "DROP TABLE Counties;", "gazetteer", "no such table: Counties"},
        BadPlaces{"CountyNameABlob", "UPDATE Counties SET Name = x'3132';", "gazetteer",
                  "The place file \"Places\" holds a value that is not text where a name belongs"},
        BadPlaces{"CountyWithAreaAndNoFigures", "UPDATE Counties SET \"No Figures\" = 'territory';", "zip",
                  "The place file \"Places\" gives a county both an area and no figures, or neither"},
        BadPlaces{"AreaByItsStateAlone", "UPDATE Counties SET \"Area City\" = NULL;", "gazetteer",
                  "The place file \"Places\" names an area by its state or its city alone"},
        BadPlaces{"NameOfNoKind", "UPDATE Names SET Kind = 'planet';", "gazetteer",
                  "The place file \"Places\" holds a name that does not say what it names"},
        BadPlaces{"DistanceAsText", "UPDATE Zips SET \"Metres Outside\" = 'twelve';", "zip",
                  "The place file \"Places\" holds a value that is not a whole number where one belongs"},
        BadPlaces{"ZipCodeOfFourDigits", "UPDATE Zips SET ZIP = '7870';", "zips",
                  "The place file \"Places\" holds a ZIP or FIPS code that is not five digits"},
        BadPlaces{"ZipCodeBelowZeroMetres", "UPDATE Zips SET \"Metres Outside\" = -1;", "zips",
                  "The place file \"Places\" holds a distance below zero"},
        BadPlaces{"ShapeWithTwoPoints", "UPDATE Areas SET Shape = '0,0 10,0';", "shapes",
                  "The place file \"Places\" holds a shape that is not one, or more than the 1 million points this"
                  " program draws"},
        BadPlaces{"NoFrame", "DELETE FROM Frame;", "shapes", "The place file \"Places\" holds no frame for its map"},
        BadPlaces{"NamesPastTheBound",
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40)"
                  " INSERT INTO Names SELECT printf('%d', i) || hex(zeroblob(120000)),"
                  " 'word', NULL, NULL, NULL, 'w', 'r' FROM n;",
                  "gazetteer", "The place file \"Places\" holds more names than the 8 MiB this program reads of it"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(GarbagePlaceFile, RefusedInSQLitesWords) {
    const ScratchDir dir;
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and closed before the file is read.
    std::ofstream("Places") << std::string(4096, 'x');
    // SQLite's own message comes through unchanged, without the words about the place file that
    // the program's own checks use.
    EXPECT_EQ(ErrorOf([] { PlaceFile("Places").ReadShapes(Deadline{}); }), "file is not a database");
}

// A shape's text beside the rings it should parse to, given as absolute points even though the
// text holds steps.
struct ShapeText {
    const char* name;
    const char* text;
    std::vector<std::vector<std::pair<int, int>>> rings;  // empty: not a shape
};
void PrintTo(const ShapeText& c, std::ostream* out) { *out << c.name; }

class ShapeGrammar : public ::testing::TestWithParam<ShapeText> {};

TEST_P(ShapeGrammar, ReadStrictly) {
    const ShapeText& c = GetParam();
    // The second argument bounds how many points the text may hold.
    const std::optional<MapShape> shape = ParseShape(c.text, 100);
    // Returns early, because a refused text has no shape to look into.
    if (c.rings.empty()) {
        EXPECT_FALSE(shape);
        return;
    }
    ASSERT_TRUE(shape);
    // Copied into plain pairs, which compare with == and which GoogleTest can print number by
    // number. A new inner vector for each ring makes the split between rings part of the
    // comparison.
    std::vector<std::vector<std::pair<int, int>>> rings;
    for (const MapRing& ring : shape->rings) {
        rings.emplace_back();
        for (const MapPoint& p : ring)
            rings.back().emplace_back(p.x, p.y);
    }
    EXPECT_EQ(rings, c.rings);
}

// A ring's first point is absolute and each later one is a step from the point before: 10,20 then
// 5,0 then -5,5 gives 10,20, 15,20 and 10,25. After a semicolon the count starts afresh, so the
// second ring begins at -7,-8 itself and not at that step from 1,1. In BeyondTenMillion each
// number is within bounds alone, but 9999999 + 2 is 10000001, so the limit applies to the sum.
// Each point has one spelling: a leading zero, a minus zero, a plus sign or a trailing blank
// refuses the whole text.
INSTANTIATE_TEST_SUITE_P(
    Texts, ShapeGrammar,
    ::testing::Values(ShapeText{"Triangle", "10,20 5,0 -5,5", {{{10, 20}, {15, 20}, {10, 25}}}},
                      ShapeText{"TwoRings", "0,0 1,0 0,1;-7,-8 0,2 2,0", {{{0, 0}, {1, 0}, {1, 1}}, {{-7, -8}, {-7, -6}, {-5, -6}}}},
                      ShapeText{"TwoPoints", "0,0 1,1", {}}, ShapeText{"Empty", "", {}},
                      ShapeText{"LeadingZero", "0,0 01,0 0,1", {}}, ShapeText{"MinusZero", "0,0 -0,1 1,0", {}},
                      ShapeText{"TrailingBlank", "0,0 1,0 0,1 ", {}}, ShapeText{"EmptyRing", "0,0 1,0 0,1;", {}},
                      ShapeText{"Letter", "0,0 1,0 0,x", {}}, ShapeText{"Plus", "0,0 +1,0 0,1", {}},
                      ShapeText{"BeyondTenMillion", "9999999,0 2,0 0,1", {}},
                      ShapeText{"MorePointsThanAllowed",
                                "0,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0"
                                " 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0"
                                " 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0"
                                " 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0"
                                " 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0"
                                " 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0 1,0",
                                {}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace brevanta::test
