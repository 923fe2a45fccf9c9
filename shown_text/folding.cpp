/*
 * Builds keys for comparing text. ASCII is lowercased directly; other text is decoded, each
 * character is folded and decomposed into one shared list of code points, Order arranges the marks
 * in that list, and the result is composed and encoded as UTF-8. The sequence matters: composing
 * needs sorted marks, and a dot above can be dropped only while it is a code point of its own.
 */
#include "shown_text/folding.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "shown_text/characters.h"
#include "shown_text/quote.h"

namespace brevanta {
namespace {

constexpr std::int32_t kDotAbove = 0x0307;

int CombiningClass(std::int32_t c) { return utf8proc_get_property(c)->combining_class; }

// Sorts each run of combining marks by class, as composing needs, and drops a
// dot above from the marks of an "i": the capital dotted I, in one character
// or two, folds to a plain "i".
void Order(std::vector<utf8proc_int32_t>& points) {
    // Class 0 marks a base character, which is stepped over; anything else starts a run reaching
    // to the next base.
    for (std::size_t begin = 0; begin < points.size();) {
        auto end = std::find_if(points.begin() + static_cast<std::ptrdiff_t>(begin), points.end(),
                                [](std::int32_t c) { return CombiningClass(c) == 0; });
        const auto first = points.begin() + static_cast<std::ptrdiff_t>(begin);
        if (first == end) {
            ++begin;
            continue;
        }
        // Stable, because the order of marks of equal class is significant and must survive.
        std::stable_sort(first, end,
                         [](std::int32_t a, std::int32_t b) { return CombiningClass(a) < CombiningClass(b); });
        // The point before a run is its base. Erasing moves the later points down, so end is taken
        // anew for the walk to resume there: i, U+0307, U+0301 becomes i, U+0301.
        if (begin > 0 && points[begin - 1] == 'i') end = points.erase(std::remove(first, end, kDotAbove), end);
        begin = static_cast<std::size_t>(end - points.begin());
    }
}

}  // namespace

std::string Folded(std::string_view text) {
    if (IsAscii(text)) {
        std::string lower(text);
        for (char& c : lower)
            c = AsciiLower(c);
        return lower;
    }
    constexpr auto kOptions = static_cast<utf8proc_option_t>(UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD | UTF8PROC_IGNORE);
    std::vector<utf8proc_int32_t> points;
    points.reserve(text.size() + 8);
    EachCharacter(text, [&](std::int32_t c, std::string_view) {
        if (c < 0) c = 0xFFFD;
        // Replaced before folding, which would turn U+0130 into "i" plus a dot above and leave
        // U+0131 as it is.
        if (c == 0x130 || c == 0x131) c = 'i';
        // Folded and decomposed to the end: a character of the folding decomposes too.
        int boundary = 0;
        const std::size_t at = points.size();
        // A count above the room is the size needed, so the second try fits.
        for (utf8proc_ssize_t room = 4;;) {
            points.resize(at + static_cast<std::size_t>(room));
            const utf8proc_ssize_t count = utf8proc_decompose_char(c, points.data() + at, room, kOptions, &boundary);
            if (count <= room) {
                // Trims the unused room; an ignorable character (0) or an error (negative) adds
                // nothing.
                points.resize(at + static_cast<std::size_t>(std::max<utf8proc_ssize_t>(count, 0)));
                break;
            }
            room = count;
        }
        return true;
    });
    Order(points);
    // Composes in place and returns the new length without shrinking the vector, so the loop below
    // goes by length.
    const utf8proc_ssize_t length =
        utf8proc_normalize_utf32(points.data(), static_cast<utf8proc_ssize_t>(points.size()), UTF8PROC_COMPOSE);
    std::string folded;
    folded.reserve(text.size());
    for (utf8proc_ssize_t i = 0; i < length; ++i) {
        utf8proc_uint8_t encoded[4];
        const utf8proc_ssize_t n = utf8proc_encode_char(points[static_cast<std::size_t>(i)], encoded);
        folded.append(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(n));
    }
    return folded;
}

std::string ReadAlikeKey(std::string_view name) { return Folded(MessageQuote(name)); }

}  // namespace brevanta
