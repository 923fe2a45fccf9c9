// A place's name cut to a width, as the ranking window measures pixels and the
// terminal columns: the state stays, the city's middle goes, and no character
// or direction control is broken.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "shown_text/characters.h"
#include "shown_text/place_cut.h"

namespace brevanta::test {
namespace {

// One a character, as a terminal counts them; the direction controls take none.
std::size_t Characters(std::string_view text) {
    std::size_t count = 0;
    EachCharacter(text, [&](std::int32_t c, std::string_view) {
        if (!(c >= 0x202A && c <= 0x202E) && !(c >= 0x2066 && c <= 0x2069)) ++count;
        return true;
    });
    return count;
}

std::size_t Bytes(std::string_view text) { return text.size(); }

struct CutCase {
    const char* name;
    const char* city;
    const char* tail;
    std::size_t width;
    const char* shown;
    std::size_t (*widthOf)(std::string_view) = Characters;
};
void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

class PlaceCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(PlaceCut, KeepsTheStateTheStartAndTheEnd) {
    const CutCase& c = GetParam();
    const std::string shown = CutPlace(c.city, c.tail, c.width, c.widthOf);
    EXPECT_EQ(shown, c.shown);
    EXPECT_LE(c.widthOf(shown), c.width);
}

constexpr const char* kPortland = "Portland-Vancouver-Hillsboro (OR-WA)";

INSTANTIATE_TEST_SUITE_P(
    Names, PlaceCut,
    ::testing::Values(
        CutCase{"WholeWhereItFits", "Austin", ", Texas", 13, "Austin, Texas"},
        CutCase{"OregonsPortland", kPortland, ", Oregon", 30, "Portland-Va\u2026ro (OR-WA), Oregon"},
        CutCase{"WashingtonsPortland", kPortland, ", Washington", 30, "Portland-\u2026 (OR-WA), Washington"},
        CutCase{"TheMarkKeptWithTheState", kPortland, ", Oregon (home)", 30, "Portlan\u2026(OR-WA), Oregon (home)"},
        // 8 left for the city: 4 from its start, 4 from its end.
        CutCase{"AccentedCharactersWhole", "\u00C0\u00C9\u00CE\u00D5\u00DC\u00E0\u00E9\u00EE\u00F5\u00FC", ", X", 8,
                "\u00C0\u00C9\u2026\u00F5\u00FC, X"},
        // Measured in bytes, two-byte characters go whole or not at all.
        CutCase{"NoCharacterSplitByBytes", "\u00C0\u00C9\u00CE\u00D5\u00DC", ", X", 9, "\u00C0\u2026, X", Bytes},
        CutCase{"AnIsolatedCityIsolatedOnBothSides", "\u2068ABCDEFGHIJ\u2069", ", S", 8,
                "\u2068AB\u2069\u2026\u2068IJ\u2069, S"},
        CutCase{"AnEmbeddingEndedAtTheCut", "ab\u202Bcdefgh\u202Cij", ", S", 10,
                "ab\u202Bc\u202C\u2026\u202Bh\u202Cij, S"},
        // Narrower than ", Washington" and "…": the whole name's middle.
        CutCase{"TheTailTooWide", "Portland", ", Washington (home)", 10, "Portl\u2026ome)"},
        CutCase{"AnIsolatedStateCutInTheTail", "Ab", ", \u2068STATE\u2069", 5, "Ab,\u2026\u2068E\u2069"},
        CutCase{"OnlyTheEllipsis", "Portland", ", Oregon", 1, "\u2026"},
        CutCase{"NothingFits", "Portland", ", Oregon", 0, ""}),
    [](const auto& row) { return std::string(row.param.name); });

// The two Portland rows, at any width that holds the longer state and "…".
TEST(PlaceCutStates, TwoStatesNeverReadTheSame) {
    for (std::size_t width = 13; width <= 60; ++width) {
        const std::string oregon = CutPlace(kPortland, ", Oregon", width, Characters);
        const std::string washington = CutPlace(kPortland, ", Washington", width, Characters);
        EXPECT_NE(oregon, washington) << width;
        EXPECT_TRUE(oregon.ends_with(", Oregon")) << oregon;
        EXPECT_TRUE(washington.ends_with(", Washington")) << washington;
    }
}

}  // namespace
}  // namespace brevanta::test
