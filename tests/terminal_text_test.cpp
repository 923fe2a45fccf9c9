// The terminal's own text work without Qt: the columns a terminal gives a
// name, and letter case ignored by Unicode's case folding when a place is named.
#include <gtest/gtest.h>

#include <ostream>

#include "terminal/areas.h"
#include "terminal/output.h"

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

terminal::Areas Places() {
    terminal::Areas areas;
    areas.states = {"Ohio", "\u00C9tat"};
    areas.shownStates = areas.states;
    areas.areas.push_back({0, true, {"Akron", 1}, {}});
    areas.areas.push_back({1, false, {"\u00C9vora", 2}, {}});
    areas.areas.push_back({1, false, {"Stra\u00DFe", 3}, {}});
    areas.areas.push_back({1, false, {"\u0130zmir", 4}, {}});
    return areas;
}

class TerminalFindPlace : public ::testing::TestWithParam<FindCase> {};

TEST_P(TerminalFindPlace, IgnoresLetterCase) {
    const terminal::Named named = terminal::FindPlace(Places(), GetParam().typed, false, "--from", Deadline{});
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
        terminal::FindPlace(Places(), "\u00C9TAT", false, "--to", Deadline{});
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
