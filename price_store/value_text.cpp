#include "price_store/value_text.h"

#include "types/error.h"

#include <utf8proc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>
#include <vector>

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
    if (pos != text.size()) return {};
    return out;
}

// The length of the UTF-8 sequence that starts at `pos`, or 1 for a byte
// that starts none.
std::size_t SequenceLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t length = lead < 0xC2 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 1;
    if (pos + length > text.size()) return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) return 1;
    return length;
}

bool IsLineBreak(std::string_view character) {
    return character == "\n" || character == "\r" || character == "\v" || character == "\f" || character == "\u0085" ||
           character == "\u2028" || character == "\u2029";
}

// C0 and C1 controls and DELETE; the line breaks among them are tested first.
bool IsControl(std::string_view character) {
    if (character.size() == 1) {
        const auto byte = static_cast<unsigned char>(character[0]);
        return byte < 0x20 || byte == 0x7F;
    }
    return character.size() == 2 && static_cast<unsigned char>(character[0]) == 0xC2 &&
           static_cast<unsigned char>(character[1]) < 0xA0;
}

constexpr std::string_view kPdf = "\u202C";
constexpr std::string_view kFsi = IsolateOpen;
constexpr std::string_view kPdi = IsolateClose;

// LRI, RLI, FSI; with LRE, RLE, LRO and RLO, the openers.
bool IsIsolateOpener(std::string_view character) {
    return character == "\u2066" || character == "\u2067" || character == kFsi;
}
bool IsOpener(std::string_view character) {
    return character == "\u202A" || character == "\u202B" || character == "\u202D" || character == "\u202E" ||
           IsIsolateOpener(character);
}

// The code point of a character of two to four bytes; 0 for any other.
char32_t CodePoint(std::string_view character) {
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(character[i])); };
    switch (character.size()) {
        case 2:
            return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
        case 3:
            return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        case 4:
            return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
        default:
            return 0;
    }
}

// Right-to-left letters (the right-to-left mark among them) and Arabic
// digits, by their Unicode bidirectional class: whatever can turn its
// neighbours around.
bool IsRightToLeft(std::string_view character) {
    const char32_t c = CodePoint(character);
    if (c == 0) return false;
    switch (utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->bidi_class) {
        case UTF8PROC_BIDI_CLASS_R:
        case UTF8PROC_BIDI_CLASS_AL:
        case UTF8PROC_BIDI_CLASS_AN:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string MessageQuote(std::string_view text) {
    // Printable ASCII within the cut has nothing to mark, balance or isolate:
    // a million names of a large file go through here (a profile of a
    // million-row ranking: 30% of its time before this line).
    if (text.size() <= MaxQuotedCharacters &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
        return std::string(text);
    std::string out;
    std::vector<std::string_view> open;  // the openers not yet closed, innermost last
    bool reorders = false;
    std::size_t pos = 0;
    for (std::size_t count = 0; pos < text.size() && count < MaxQuotedCharacters; ++count) {
        const std::string_view character = text.substr(pos, SequenceLength(text, pos));
        pos += character.size();
        if (IsLineBreak(character)) {
            out += LineBreakMark;
            if (character == "\r" && text.substr(pos).starts_with('\n')) ++pos;
        } else if (IsControl(character)) {
            out += ControlMark;
        } else if (IsOpener(character)) {
            open.push_back(character);
            out += character;
            reorders = true;
        } else if (character == kPdf) {
            // A PDF closes only an embedding or override opened inside the innermost isolate.
            if (!open.empty() && !IsIsolateOpener(open.back())) {
                open.pop_back();
                out += kPdf;
            }
        } else if (character == kPdi) {
            // A PDI closes its isolate and every embedding opened inside it.
            if (std::find_if(open.begin(), open.end(), IsIsolateOpener) == open.end()) continue;
            for (; !IsIsolateOpener(open.back()); open.pop_back())
                out += kPdf;
            open.pop_back();
            out += kPdi;
        } else {
            reorders = reorders || IsRightToLeft(character);
            out += character;
        }
    }
    for (; !open.empty(); open.pop_back())
        out += IsIsolateOpener(open.back()) ? kPdi : kPdf;
    if (reorders) out = std::string(kFsi) + out + std::string(kPdi);
    if (pos < text.size()) out += "\u2026";
    return out;
}

std::int32_t StrToInt(std::string_view text) {
    std::size_t pos = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        pos = 1;
    }
    const bool allDigits = pos < text.size() && SkipDigits(text, pos) == text.size();
    if (allDigits) {
        const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                            : std::int64_t{std::numeric_limits<std::int32_t>::max()};
        std::int64_t magnitude = 0;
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
        if (end == number.c_str() + number.size() && std::isfinite(static_cast<double>(value))) {
            return value;
        }
    }
    throw Error("'" + MessageQuote(text) + "' is not a valid floating point value");
}

}  // namespace brevanta
