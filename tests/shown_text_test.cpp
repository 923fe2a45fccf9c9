// What the program shows of text from the price file, without Qt: its one
// walk over UTF-8, the quoting every name and quoted value goes through, the
// columns a terminal gives a text, and the folding by which names read alike.
#include <gtest/gtest.h>
#include <utf8proc.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "shown_text/characters.h"
#include "shown_text/columns.h"
#include "shown_text/folding.h"
#include "shown_text/quote.h"

namespace brevanta {
namespace {

// One row of the walk: a text and the reading expected of it, in order. In every row the byte
// counts add up to the length of the text, so a byte skipped or read twice fails the row. Keep
// that sum right when adding one.
struct WalkCase {
    const char* name;
    std::string text;
    std::vector<std::pair<std::int32_t, std::size_t>> characters;  // code point (-1: none) and bytes
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of its type.
// Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.name; }

// The rows run in a suite with the prefix Text/, so the plain TEST of the same name further down
// forms a separate suite and uses nothing of this fixture.
class Utf8Walk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(Utf8Walk, ReadsEachCharacterOrEachOddByte) {
    std::vector<std::pair<std::int32_t, std::size_t>> read;
    // The callback keeps the size of each piece and not the view itself. It answers true each
    // time, and the rows expect the walk to go on to the end of the text after that, past odd
    // bytes too.
    EachCharacter(GetParam().text, [&](std::int32_t c, std::string_view bytes) {
        read.emplace_back(c, bytes.size());
        return true;
    });
    EXPECT_EQ(read, GetParam().characters);
}

// Edges takes the code points on both sides of the surrogate gap, U+D7FF and U+E000, and the last
// one there is. The overlong rows would decode to values that a shorter form holds: C1 BF to 0x7F,
// E0 9F BF to 0x7FF, F0 8F BF BF to 0xFFFF. F4 90 80 80 would give 0x110000, one past the end.
// Some literals are split in two because a hex escape takes in every hex digit after it: "\x9ba"
// would be one escape.
INSTANTIATE_TEST_SUITE_P(
    Text, Utf8Walk,
    ::testing::Values(
        WalkCase{"Ascii", "a\x7f", {{'a', 1}, {0x7F, 1}}},
        WalkCase{"EveryLength", "\u00E9\u20AC\U0001F600", {{0xE9, 2}, {0x20AC, 3}, {0x1F600, 4}}},
        WalkCase{"Edges", "\u0080\uD7FF\uE000\U0010FFFF", {{0x80, 2}, {0xD7FF, 3}, {0xE000, 3}, {0x10FFFF, 4}}},
        WalkCase{"OverlongTwoBytes", "\xc1\xbf", {{-1, 1}, {-1, 1}}},
        WalkCase{"OverlongThreeBytes", "\xe0\x9f\xbf", {{-1, 1}, {-1, 1}, {-1, 1}}},
        WalkCase{"OverlongFourBytes", "\xf0\x8f\xbf\xbf", {{-1, 1}, {-1, 1}, {-1, 1}, {-1, 1}}},
        WalkCase{"Surrogate", "\xed\xa0\x80", {{-1, 1}, {-1, 1}, {-1, 1}}},
        WalkCase{"PastUnicode", "\xf4\x90\x80\x80", {{-1, 1}, {-1, 1}, {-1, 1}, {-1, 1}}},
        WalkCase{"NoLeadByte", "\xf5\xff", {{-1, 1}, {-1, 1}}},
        WalkCase{"StrayContinuation",
                 "\x9b"
                 "a",
                 {{-1, 1}, {'a', 1}}},
        WalkCase{"CutShortAtTheEnd", "a\xe2\x82", {{'a', 1}, {-1, 1}, {-1, 1}}},
        WalkCase{"CutShortBeforeAscii",
                 "\xe2\x82"
                 "a",
                 {{-1, 1}, {-1, 1}, {'a', 1}}}),
    [](const auto& row) { return std::string(row.param.name); });

// utf8proc's own reading of UTF-8 is strict in the same way: the walk agrees
// with it on every lead byte beyond ASCII, every second and third byte, and a
// fourth that continues or does not.
TEST(Utf8Walk, AgreesWithUtf8procOnEverySequence) {
    // Counted here and checked once at the end, since the loops try 128 * 256 * 256 * 3 sequences,
    // about 25 million.
    std::size_t disagreements = 0;
    for (int lead = 0x80; lead <= 0xFF; ++lead)
        for (int second = 0; second <= 0xFF; ++second)
            for (int third = 0; third <= 0xFF; ++third)
                for (const int fourth : {0x41, 0x80, 0xBF}) {
                    // Four bytes with no terminating NUL, so both readers below are given the
                    // length 4. A shorter character simply leaves the rest unread: C3 A9 followed
                    // by anything is U+00E9 in two bytes.
                    const char bytes[] = {static_cast<char>(lead), static_cast<char>(second), static_cast<char>(third),
                                          static_cast<char>(fourth)};
                    const Character walked = CharacterAt(std::string_view(bytes, 4), 0);
                    utf8proc_int32_t code = -1;
                    // utf8proc returns the number of bytes read, or a negative error code when the
                    // sequence is not valid.
                    const utf8proc_ssize_t length =
                        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(bytes), 4, &code);
                    // On a valid sequence both the code point and the length must match. On an
                    // invalid one the walk must give up exactly one byte with a negative code, so
                    // that the next byte gets its own chance to start a character: E2 82 41 is two
                    // odd bytes and then an A.
                    const bool same = length > 0 ? walked.code == code && walked.bytes.size() == std::size_t(length)
                                                 : walked.code < 0 && walked.bytes.size() == 1;
                    // The counter moves only on a disagreement, because && stops at the first
                    // false operand. The first five are printed in hex and the later ones only
                    // counted, which keeps a broken walk from flooding the log.
                    if (!same && ++disagreements <= 5)
                        ADD_FAILURE() << std::hex << lead << " " << second << " " << third << " " << fourth;
                }
    EXPECT_EQ(disagreements, 0u);
}

// Serves both sets of rows below, Cases and Direction, which run through the same test body.
struct QuoteCase {
    const char* name;
    std::string text;
    std::string quoted;
};

void PrintTo(const QuoteCase& c, std::ostream* out) { *out << c.name; }

std::string Times(int count, const std::string& unit) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

class MessageQuoteTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(MessageQuoteTest, CutsMarksAndBalances) { EXPECT_EQ(MessageQuote(GetParam().text), GetParam().quoted); }

const std::string kEllipsis = "\u2026";
const std::string kGrinning = "\U0001F600";  // four UTF-8 bytes, a surrogate pair in UTF-16

// The limit is 256 characters, and the ellipsis comes on top of it. In PairKeptWhole 255 letters
// and the emoji fill it, so only the b is cut. A mark or a replaced byte counts as one: 100
// surrogates of three odd bytes make 300, of which 256 stay. CR LF together gives a single mark.
// EveryControlMarked passes its length, 16 bytes, because a string built from the bare literal
// would end at the NUL after the a.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageQuoteTest,
    ::testing::Values(QuoteCase{"RealValueAsItIs", "1,05", "1,05"}, QuoteCase{"Empty", "", ""},
                      QuoteCase{"MarkupAsItIs", "<b>x</b>", "<b>x</b>"},
                      QuoteCase{"LongestWhole", Times(256, "a"), Times(256, "a")},
                      QuoteCase{"OneMoreIsCut", Times(257, "a"), Times(256, "a") + kEllipsis},
                      QuoteCase{"CharactersNotBytes", Times(300, "\u00E9"), Times(256, "\u00E9") + kEllipsis},
                      QuoteCase{"PairKeptWhole", Times(255, "a") + kGrinning + "b",
                                Times(255, "a") + kGrinning + kEllipsis},
                      QuoteCase{"EveryLineBreakMarked", "a\nb\rc\u2028d\u2029e\vf\fg\u0085h\r\ni",
                                "a\u21B5b\u21B5c\u21B5d\u21B5e\u21B5f\u21B5g\u21B5h\u21B5i"},
                      QuoteCase{"MarksCountAsOne", Times(300, "\n"), Times(256, "\u21B5") + kEllipsis},
                      QuoteCase{"OddBytesReplaced", "\xff\xc3(\xe2\x82", "\uFFFD\uFFFD(\uFFFD\uFFFD"},
                      QuoteCase{"EightBitCsiReplaced",
                                "a\x9b"
                                "2J",
                                "a\uFFFD"
                                "2J"},
                      QuoteCase{"SurrogateIsThreeBytes", "\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},
                      QuoteCase{"OverlongSlashReplaced", "\xc0\xaf", "\uFFFD\uFFFD"},
                      QuoteCase{"PastUnicodeReplaced", "\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
                      QuoteCase{"OddBytesCountOneEach", Times(100, "\xed\xa0\x80"), Times(256, "\uFFFD") + kEllipsis},
                      QuoteCase{"EveryControlMarked", std::string("a\0b\x1b[31mc\td\x7f\u0080\u009f", 16),
                                "a\uFFFDb\uFFFD[31mc\uFFFDd\uFFFD\uFFFD\uFFFD"}),
    [](const auto& param) { return std::string(param.param.name); });

// Direction controls: nothing in the text closes what the words around it
// opened, nothing it opens stays open past it, and text that can reorder
// anything stands isolated. FSI ... PDI below is the isolation added.
const std::string kLre = "\u202A", kRle = "\u202B", kPdf = "\u202C", kLro = "\u202D", kRlo = "\u202E";
// The first three open isolates, which kPdi closes. The four openers above are embeddings and
// overrides, which kPdf closes. The rows below turn on neither closer standing in for the other.
const std::string kLri = "\u2066", kRli = "\u2067", kFsi = "\u2068", kPdi = "\u2069";
// Two Hebrew letters, strongly right-to-left, so either is enough to have a text isolated without
// a direction control in it.
const std::string kAlef = "\u05D0", kBet = "\u05D1";

// Closers are added in reverse order of opening: seven openers end in three PDI, four PDF and the
// PDI of the outer isolation. Closers that match nothing open are dropped, yet still use up the
// limit, so 256 of them and an x leave only the ellipsis. Added closers do not count: an override
// and 255 letters fill the 256, then come PDF, PDI and, outside the isolation, the ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Direction, MessageQuoteTest,
    ::testing::Values(
        QuoteCase{"LeftToRightAsItIs", "Austin, TX 78701", "Austin, TX 78701"},
        QuoteCase{"StrayClosersDropped", "Austin" + kPdi + kPdf + kPdi, "Austin"},
        QuoteCase{"ClosingEarlyThenOverriding", "Austin" + kPdi + kRlo + ",amabalA",
                  kFsi + "Austin" + kRlo + ",amabalA" + kPdf + kPdi},
        QuoteCase{"OverrideClosedAtTheEnd", "1" + kRlo + "2", kFsi + "1" + kRlo + "2" + kPdf + kPdi},
        QuoteCase{"OwnPairKept", "a" + kLro + "b" + kPdf + "c", kFsi + "a" + kLro + "b" + kPdf + "c" + kPdi},
        QuoteCase{"EveryOpenerClosedInnermostFirst", kLre + kRle + kLro + kRlo + kLri + kRli + kFsi + "x",
                  kFsi + kLre + kRle + kLro + kRlo + kLri + kRli + kFsi + "x" + kPdi + kPdi + kPdi + kPdf + kPdf +
                      kPdf + kPdf + kPdi},
        QuoteCase{"PdfCannotCloseAnIsolate", kRli + "a" + kPdf + "b", kFsi + kRli + "ab" + kPdi + kPdi},
        QuoteCase{"PdfCannotReachOutOfAnIsolate", kRlo + "a" + kLri + "b" + kPdf + "c",
                  kFsi + kRlo + "a" + kLri + "bc" + kPdi + kPdf + kPdi},
        QuoteCase{"PdiClosesTheEmbeddingsInsideItsIsolate", kRli + "a" + kRlo + "b" + kPdi + "c",
                  kFsi + kRli + "a" + kRlo + "b" + kPdf + kPdi + "c" + kPdi},
        QuoteCase{"RightToLeftLettersIsolated", "Tel Aviv " + kAlef + kBet, kFsi + "Tel Aviv " + kAlef + kBet + kPdi},
        QuoteCase{"ArabicDigitsIsolated", "\u0661\u0662", kFsi + "\u0661\u0662" + kPdi},
        QuoteCase{"RightToLeftMarkIsolated", "a\u200Fb", kFsi + "a\u200Fb" + kPdi},
        QuoteCase{"HebrewPresentationFormIsolated", "\uFB2A", kFsi + "\uFB2A" + kPdi},
        // By bidirectional class, not block: an Arabic mark alone reorders nothing.
        QuoteCase{"ArabicMarkAloneNotIsolated", "a\u0610", "a\u0610"},
        QuoteCase{"CutKeepsTheClosersAndTheIsolation", kRlo + Times(298, "x") + kPdf,
                  kFsi + kRlo + Times(255, "x") + kPdf + kPdi + kEllipsis},
        QuoteCase{"CutRightAfterAnOpener", Times(255, "x") + kRli + "y",
                  kFsi + Times(255, "x") + kRli + kPdi + kPdi + kEllipsis},
        QuoteCase{"ControlsCountAsCharacters", Times(256, kPdf) + "x", kEllipsis}),
    [](const auto& param) { return std::string(param.param.name); });

// The text is a plain C string, so a row cannot hold a NUL: the text would end there.
struct ColumnsCase {
    const char* name;
    const char* text;
    std::size_t columns;
};
void PrintTo(const ColumnsCase& c, std::ostream* out) { *out << c.name; }

class TerminalColumns : public ::testing::TestWithParam<ColumnsCase> {};

// A text and its quoted form take the same columns: an odd byte is one
// character to both, shown as one U+FFFD.
TEST_P(TerminalColumns, AsATerminalShowsThem) {
    // Measures the raw text first, then what the quote makes of it. Both can match only while a
    // row stays within the quote's 256 characters, as a cut would change the width. The isolation
    // the quote puts around Hebrew does no harm, since those marks take no column.
    EXPECT_EQ(Columns(GetParam().text), GetParam().columns);
    EXPECT_EQ(Columns(MessageQuote(GetParam().text)), GetParam().columns);
}

// Columns are neither bytes nor characters: the two wide characters take 4, e with a combining
// accent takes 1, and three Hebrew letters between isolation marks take 3. Each byte of a broken
// sequence takes one column, so F0 9F 98 takes 3.
INSTANTIATE_TEST_SUITE_P(
    Text, TerminalColumns,
    ::testing::Values(ColumnsCase{"Ascii", "Austin, Texas", 13}, ColumnsCase{"Accented", "\u00C9vora", 5},
                      ColumnsCase{"Wide", "\u6771\u4EAC", 4}, ColumnsCase{"CombiningMark", "e\u0301", 1},
                      ColumnsCase{"EnclosingMark", "1\u20DD", 1},
                      ColumnsCase{"IsolationMarks", "\u2068\u05E2\u05D9\u05E8\u2069", 3},
                      ColumnsCase{"NotUtf8",
                                  "a\xFF"
                                  "b",
                                  3},
                      ColumnsCase{"Surrogate", "\xED\xA0\x80", 3}, ColumnsCase{"CutShort", "\xF0\x9F\x98", 3}),
    [](const auto& row) { return std::string(row.param.name); });

struct FoldCase {
    const char* name;
    std::string text;
    std::string folded;
};
void PrintTo(const FoldCase& c, std::ostream* out) { *out << c.name; }

class FoldedText : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldedText, IgnoresCaseSpellingAndWhatIsNeverSeen) { EXPECT_EQ(Folded(GetParam().text), GetParam().folded); }

// The result is composed: a decomposed accent comes out as the single U+00E9, and two jamo as one
// syllable. Marks that do not compose are put in canonical order, dot below before dot above.
// Plain case folding would turn U+0130 into an i and a combining dot; here the dot goes too, and
// the dotless i becomes i, so all spellings of izmir meet. The dot above stays on a q.
INSTANTIATE_TEST_SUITE_P(Text, FoldedText,
                         ::testing::Values(FoldCase{"Ascii", "Austin, TX", "austin, tx"},
                                           FoldCase{"SharpSAsTwoLetters", "STRA\u00DFE", "strasse"},
                                           FoldCase{"DottedCapitalI", "\u0130ZM\u0130R", "izmir"},
                                           FoldCase{"DottedCapitalIDecomposed", "I\u0307ZMI\u0307R", "izmir"},
                                           FoldCase{"DotlessI", "\u0131zm\u0131r", "izmir"},
                                           FoldCase{"AccentDecomposed", "CAFE\u0301", "caf\u00E9"},
                                           FoldCase{"AccentComposed", "Caf\u00C9", "caf\u00E9"},
                                           FoldCase{"MarksInCanonicalOrder", "q\u0307\u0323", "q\u0323\u0307"},
                                           FoldCase{"KelvinSign", "\u212Aansas", "kansas"},
                                           FoldCase{"HangulJamoComposed", "\u1100\u1161", "\uAC00"},
                                           FoldCase{"ZeroWidthSpaceDropped", "Aus\u200Btin", "austin"},
                                           FoldCase{"SoftHyphenDropped", "Aus\u00ADtin", "austin"},
                                           FoldCase{"IsolationAndDirectionDropped", "\u2068\u202EAustin\u202C\u2069",
                                                    "austin"},
                                           FoldCase{"OddByteAsShown", "a\xFF", "a\uFFFD"}),
                         [](const auto& row) { return std::string(row.param.name); });

// The rows with alike false matter as much as the others: without them a key that is the same for
// every name would pass.
struct AlikeCase {
    const char* name;
    std::string a, b;
    bool alike;
};
void PrintTo(const AlikeCase& c, std::ostream* out) { *out << c.name; }

class ReadAlike : public ::testing::TestWithParam<AlikeCase> {};

TEST_P(ReadAlike, WhereTheirKeysMeet) {
    // Only the equality of the two keys is tested, never their content, so the form of the key may
    // change without touching the rows.
    EXPECT_EQ(ReadAlikeKey(GetParam().a) == ReadAlikeKey(GetParam().b), GetParam().alike);
}

// With one letter added it makes 300 characters, more than the 256 a quote shows. A letter at the
// end falls in the part cut off, so the two names read alike; a letter in front is shown and tells
// them apart.
const std::string kLong = Times(299, "x");

// Names meet when they are shown the same: both line breaks as one mark, escape and U+009B as
// U+FFFD, and an odd byte as the U+FFFD that the other name really holds. Accents are not folded
// away, so Cafe with and without one stay apart. The literals are split before B because B is a
// hex digit and would join the escape.
INSTANTIATE_TEST_SUITE_P(Names, ReadAlike,
                         ::testing::Values(AlikeCase{"LetterCase", "Austin", "AUSTIN", true},
                                           AlikeCase{"ComposedAndDecomposed", "Caf\u00E9", "Cafe\u0301", true},
                                           AlikeCase{"ZeroWidthSpace", "Austin", "Aus\u200Btin", true},
                                           AlikeCase{"OwnIsolationMarks", "Austin", "\u2068Austin\u2069", true},
                                           AlikeCase{"EqualUpToTheCut", kLong + "a", kLong + "b", true},
                                           AlikeCase{"DifferentBeforeTheCut", "a" + kLong, "b" + kLong, false},
                                           AlikeCase{"LineBreaksOfEachKind", "A\nB", "A\u2028B", true},
                                           AlikeCase{"ControlsOfEachKind",
                                                     "A\x1b"
                                                     "B",
                                                     "A\u009bB", true},
                                           AlikeCase{"OddByteAndItsStandIn",
                                                     "A\x9b"
                                                     "B",
                                                     "A\uFFFDB", true},
                                           AlikeCase{"OneLetterApart", "Austin", "Austen", false},
                                           AlikeCase{"AccentApart", "Cafe", "Caf\u00E9", false}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace brevanta
