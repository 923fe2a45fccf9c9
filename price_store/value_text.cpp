/*
 * Turns whole texts into numbers by two separate paths. StrToInt checks and adds up the digits
 * itself; StrToFloat has ToCFormat rewrite the text, then converts it under a fixed C locale.
 * Because the grammar is checked before strtold_l runs, forms that function would accept, such as
 * leading spaces, hexadecimal or "inf", are refused. Both paths report failure by throwing an
 * Error that quotes the text.
 */
#include "price_store/value_text.h"

#include "shown_text/quote.h"
#include "types/error.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace brevanta {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    return pos;
}

// strtold follows LC_NUMERIC; the rewritten text is always in the C format.
locale_t CLocale() {
    // Made once, on first use; newlocale returns a zero locale on failure, which StrToFloat tests
    // for.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

// Rewrites a number in the given format as a C-locale number, or returns an
// empty string if it is not one.
std::string ToCFormat(std::string_view text, std::string_view separator) {
    std::string out;
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) out += text[pos++];
    std::size_t end = SkipDigits(text, pos);
    std::size_t digits = end - pos;
    out.append(text.substr(pos, end - pos));
    pos = end;
    if (!separator.empty() && text.substr(pos).starts_with(separator)) {
        pos += separator.size();
        end = SkipDigits(text, pos);
        digits += end - pos;
        out += '.';
        out.append(text.substr(pos, end - pos));
        pos = end;
    }
    // Digits on both sides count together: with separator ",", both ",5" and "5," pass while ","
    // alone fails.
    if (digits == 0) return {};
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        out += 'e';
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) out += text[pos++];
        end = SkipDigits(text, pos);
        if (end == pos) return {};
        out.append(text.substr(pos, end - pos));
        pos = end;
    }
    // Anything left over refuses the text: with separator ",", "1.5" stops at the dot.
    if (pos != text.size()) return {};
    return out;
}

}  // namespace

std::int32_t StrToInt(std::string_view text) {
    std::size_t pos = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        pos = 1;
    }
    const bool allDigits = pos < text.size() && SkipDigits(text, pos) == text.size();
    if (allDigits) {
        // Widened to 64 bits before negating, since 2147483648 does not fit in 32.
        const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                            : std::int64_t{std::numeric_limits<std::int32_t>::max()};
        std::int64_t magnitude = 0;
        // Stopping once past the limit keeps a long run of digits from overflowing 64 bits;
        // "2147483648" ends above its limit and throws, while "-2147483648" just fits.
        for (; pos < text.size() && magnitude <= limit; ++pos) {
            magnitude = magnitude * 10 + (text[pos] - '0');
        }
        if (magnitude <= limit) {
            return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
        }
    }
    throw Error("''" + MessageQuote(text) + "'' is not a valid integer value");
}

long double StrToFloat(std::string_view text, const DecimalSeparator& separator) {
    const std::string number = ToCFormat(text, separator.Text());
    if (!number.empty() && CLocale() != locale_t{}) {
        char* end = nullptr;
        const long double value = strtold_l(number.c_str(), &end, CLocale());
        // A long double may hold 1e400, but as a double it is infinite, so it is refused.
        if (end == number.c_str() + number.size() && std::isfinite(static_cast<double>(value))) {
            return value;
        }
    }
    throw Error("'" + MessageQuote(text) + "' is not a valid floating point value");
}

}  // namespace brevanta
