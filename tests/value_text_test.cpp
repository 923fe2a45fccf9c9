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
            EXPECT_EQ(StrToFloat(c.text, c.separator), *c.value);
        } else {
            try {
                StrToFloat(c.text, c.separator);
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

TEST_P(MessageQuoteTest, CutsAndMarksLineBreaks) { EXPECT_EQ(MessageQuote(GetParam().text), GetParam().quoted); }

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

}  // namespace
}  // namespace brevanta
