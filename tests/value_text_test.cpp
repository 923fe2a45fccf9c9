#include "types/error.h"
#include "price_store/value_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace brevanta {
namespace {

struct IntCase {
    std::string text;
    std::optional<std::int32_t> value;  // none: must be rejected
};

TEST(ValueTextTest, StrToIntAcceptsOnlySignedDecimalInt32) {
    const IntCase cases[] = {
        {"0", 0},
        {"42", 42},
        {"+7", 7},
        {"-5", -5},
        {"-0", 0},
        {"007", 7},
        {"2147483647", std::numeric_limits<std::int32_t>::max()},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1.0", std::nullopt},
        {"5.0", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"--1", std::nullopt},
        {"abc", std::nullopt},
        {"\xEF\xBC\x91", std::nullopt},  // a full-width digit one
        {std::string("1\0"
                     "2",
                     3),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text: " + c.text);
        if (c.value) {
            EXPECT_EQ(StrToInt(c.text), *c.value);
        } else {
            try {
                StrToInt(c.text);
                ADD_FAILURE() << "accepted";
            } catch (const Error& e) {
                EXPECT_EQ(e.what(), "''" + MessageQuote(c.text) + "'' is not a valid integer value");
            }
        }
    }
}

struct FloatCase {
    std::string text;
    std::string separator;
    std::optional<long double> value;  // none: must be rejected
};

TEST(ValueTextTest, StrToFloatFollowsTheGivenSeparatorExactly) {
    const std::string arabic = "\xD9\xAB";  // U+066B ARABIC DECIMAL SEPARATOR
    const FloatCase cases[] = {
        {"5", ".", 5.0L},
        {"5.", ".", 5.0L},
        {".5", ".", 0.5L},
        {"1.05", ".", 1.05L},
        {"-1.25e2", ".", -125.0L},
        {"+3E-1", ".", 0.3L},
        {"0.1", ".", 0.1L},
        {"1e308", ".", 1e308L},
        {"1e-400", ".", 1e-400L},
        {"1e400", ".", std::nullopt},
        {"1.8e308", ".", std::nullopt},
        {"", ".", std::nullopt},
        {".", ".", std::nullopt},
        {"-", ".", std::nullopt},
        {"e5", ".", std::nullopt},
        {"1e", ".", std::nullopt},
        {"1e+", ".", std::nullopt},
        {"1.2.3", ".", std::nullopt},
        {" 1", ".", std::nullopt},
        {"1 ", ".", std::nullopt},
        {"inf", ".", std::nullopt},
        {"nan", ".", std::nullopt},
        {"0x1p3", ".", std::nullopt},
        {"1,5", ".", std::nullopt},
        {"1,05", ",", 1.05L},
        {",5", ",", 0.5L},
        {"1,5e1", ",", 15.0L},
        {"-2,", ",", -2.0L},
        {"1.05", ",", std::nullopt},
        {".", ",", std::nullopt},
        {",", ",", std::nullopt},
        {"1,000,000", ",", std::nullopt},
        {"1" + arabic + "5", arabic, 1.5L},
        {arabic + "25", arabic, 0.25L},
        {"1.5", arabic, std::nullopt},
        {"1\xD9", arabic, std::nullopt},  // the separator cut short
        {std::string("1\0"
                     "5",
                     3),
         ".", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text: " + c.text + "  separator: " + c.separator);
        if (c.value) {
            EXPECT_EQ(StrToFloat(c.text, DecimalSeparator(c.separator)), *c.value);
        } else {
            try {
                StrToFloat(c.text, DecimalSeparator(c.separator));
                ADD_FAILURE() << "accepted";
            } catch (const Error& e) {
                EXPECT_EQ(e.what(), "'" + MessageQuote(c.text) + "' is not a valid floating point value");
            }
        }
    }
}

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
                      QuoteCase{"OddBytesKept", "\xff\xc3(\xe2\x82", "\xff\xc3(\xe2\x82"},
                      QuoteCase{"EveryControlMarked", std::string("a\0b\x1b[31mc\td\x7f\u0080\u009f", 16),
                                "a\uFFFDb\uFFFD[31mc\uFFFDd\uFFFD\uFFFD\uFFFD"}),
    [](const auto& param) { return std::string(param.param.name); });

// Direction controls: nothing in the text closes what the words around it
// opened, nothing it opens stays open past it, and text that can reorder
// anything stands isolated. FSI ... PDI below is the isolation added.
const std::string kLre = "\u202A", kRle = "\u202B", kPdf = "\u202C", kLro = "\u202D", kRlo = "\u202E";
const std::string kLri = "\u2066", kRli = "\u2067", kFsi = "\u2068", kPdi = "\u2069";
const std::string kAlef = "\u05D0", kBet = "\u05D1";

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

}  // namespace
}  // namespace brevanta
