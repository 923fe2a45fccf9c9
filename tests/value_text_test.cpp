/*
 * Checks the conversions from text to whole and floating point numbers against tables that pair
 * each text with its value, or with none where it must be refused. Each loop compares the result,
 * or expects an Error whose whole message quotes the text, so a wrong value, a wrongly accepted
 * text and a changed message all fail. The decimal separator is passed with each call.
 */
#include "types/error.h"
#include "price_store/value_text.h"
#include "shown_text/quote.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace brevanta {
namespace {

struct IntCase {
    std::string text;
    std::optional<std::int32_t> value;  // none: must be rejected
};

TEST(ValueTextTest, StrToIntAcceptsOnlySignedDecimalInt32) {
    // Both ends of the range are tried from both sides: 2147483647 is read, 2147483648 refused and
    // not wrapped. '007' is 7, so a leading zero does not mean octal. The text with a null byte is
    // split in two so that the 2 does not join the escape, and its length is given because the
    // constructor would otherwise stop at the null.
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
                // Records the failure without leaving the loop, so the remaining texts are still
                // tried.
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
    // The upper limit is that of double, although the result is a long double: 1e308 is read and
    // 1.8e308 refused. There is no such limit for small values, as 1e-400 is accepted.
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
            // Compared exactly, with no tolerance: '0.1' must give the very value of the literal
            // 0.1L, so rounding through double on the way would fail where long double is wider.
            EXPECT_EQ(StrToFloat(c.text, DecimalSeparator(c.separator)), *c.value);
        } else {
            try {
                StrToFloat(c.text, DecimalSeparator(c.separator));
                ADD_FAILURE() << "accepted";
            } catch (const Error& e) {
                // One quote on each side here, where StrToInt's message has two.
                EXPECT_EQ(e.what(), "'" + MessageQuote(c.text) + "' is not a valid floating point value");
            }
        }
    }
}

}  // namespace
}  // namespace brevanta
