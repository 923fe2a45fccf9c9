// The terminal's own text work without Qt: the columns a terminal gives a
// name, and letter case ignored by Unicode's case folding when a place is named.
#include <gtest/gtest.h>

#include <ostream>

#include "terminal/areas.h"
#include "terminal/output.h"
#include "tests/fixture.h"

namespace brevanta::test {
namespace {

struct ColumnsCase {
    const char* name;
    const char* text;
    std::size_t columns;
};
void PrintTo(const ColumnsCase& c, std::ostream* out) { *out << c.name; }

class TerminalColumns : public ::testing::TestWithParam<ColumnsCase> {};

TEST_P(TerminalColumns, AsATerminalShowsThem) { EXPECT_EQ(terminal::Columns(GetParam().text), GetParam().columns); }

INSTANTIATE_TEST_SUITE_P(Text, TerminalColumns,
                         ::testing::Values(ColumnsCase{"Ascii", "Austin, Texas", 13},
                                           ColumnsCase{"Accented", "\u00C9vora", 5},
                                           ColumnsCase{"Wide", "\u6771\u4EAC", 4},
                                           ColumnsCase{"CombiningMark", "e\u0301", 1},
                                           ColumnsCase{"EnclosingMark", "1\u20DD", 1},
                                           ColumnsCase{"IsolationMarks", "\u2068\u05E2\u05D9\u05E8\u2069", 3},
                                           ColumnsCase{"NotUtf8",
                                                       "a\xFF"
                                                       "b",
                                                       3}),
                         [](const auto& row) { return std::string(row.param.name); });

struct FindCase {
    const char* name;
    const char* typed;
    std::size_t area;  // index into the areas below
};
void PrintTo(const FindCase& c, std::ostream* out) { *out << c.name; }

// Four places of a real file, in this order; the names PlaceNames shows.
class FourPlaces {
public:
    const terminal::PlaceNames& Names() const { return names_; }

private:
    static bool Write() {
        WriteDatabase("Prices",
                      std::string(kPDataSchema) +
                          "INSERT INTO PData VALUES (1,'Ohio','Akron',1,0,0,0,0,0),"
                          " (2,'\u00C9tat','\u00C9vora',1,0,0,0,0,0), (3,'\u00C9tat','Stra\u00DFe',1,0,0,0,0,0),"
                          " (4,'\u00C9tat','\u0130zmir',1,0,0,0,0,0);");
        return true;
    }
    ScratchDir dir_;
    bool written_ = Write();
    PriceStore store_{DecimalSeparator(".")};
    Places places_ = ReadPlaces(store_, Deadline{}, false);
    terminal::PlaceNames names_{places_};
};

class TerminalFindPlace : public ::testing::TestWithParam<FindCase> {};

TEST_P(TerminalFindPlace, IgnoresLetterCase) {
    const terminal::Named named =
        terminal::FindPlace(FourPlaces().Names(), GetParam().typed, false, "--from", Deadline{});
    EXPECT_FALSE(named.isState);
    EXPECT_EQ(named.index, GetParam().area);
}

INSTANTIATE_TEST_SUITE_P(Text, TerminalFindPlace,
                         ::testing::Values(FindCase{"AsciiExact", "AKRON, OHIO", 0}, FindCase{"AsciiStart", "ak", 0},
                                           FindCase{"AccentedCapital", "\u00E9VORA, \u00C9TAT", 1},
                                           FindCase{"AccentedStart", "\u00E9v", 1},
                                           FindCase{"SharpSAsTwoLetters", "STRASSE", 2},
                                           FindCase{"SharpSStart", "STRAS", 2}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(TerminalFindPlace, NamesThePlacesThatContainIt) {
    try {
        const FourPlaces places;
        terminal::FindPlace(places.Names(), "\u00C9TAT", false, "--to", Deadline{});
        FAIL() << "no error";
    } catch (const terminal::PlaceError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "--to '\u00C9TAT' names no place; places that contain it:\n  \u00C9vora, \u00C9tat\n  Stra\u00DFe, "
                  "\u00C9tat\n"
                  "  \u0130zmir, \u00C9tat\nbrevanta --list shows every place.");
    }
}

}  // namespace
}  // namespace brevanta::test
