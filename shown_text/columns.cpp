#include "shown_text/columns.h"

#include <utf8proc.h>

#include <cstdint>

#include "shown_text/characters.h"
#include "shown_text/quote.h"

namespace brevanta {
namespace {

// The columns a terminal gives one character: a byte that starts none is shown
// as one replacement character; combining marks and format characters take none.
std::size_t Width(std::int32_t c) {
    if (c < 0) return 1;
    switch (utf8proc_category(c)) {
        case UTF8PROC_CATEGORY_MN:
        case UTF8PROC_CATEGORY_ME:
        case UTF8PROC_CATEGORY_CF:
            return 0;
        default:
            return static_cast<std::size_t>(utf8proc_charwidth(c));
    }
}

}  // namespace

std::size_t Columns(std::string_view text) {
    if (IsAscii(text)) return text.size();
    std::size_t columns = 0;
    EachCharacter(text, [&](std::int32_t c, std::string_view) {
        columns += Width(c);
        return true;
    });
    return columns;
}

std::string Cut(std::string_view text, std::size_t columns) {
    if (Columns(text) <= columns) return std::string(text);
    // An isolated name keeps its isolation whole, so the cut cannot turn the rest of the line.
    if (const std::string_view bare = Bare(text); bare.size() != text.size())
        return std::string(IsolateOpen) + Cut(bare, columns) + std::string(IsolateClose);
    if (columns == 0) return {};
    std::string cut;
    std::size_t used = 0;
    EachCharacter(text, [&](std::int32_t c, std::string_view character) {
        const std::size_t width = Width(c);
        if (used + width + 1 > columns) return false;
        cut.append(character);
        used += width;
        return true;
    });
    return cut + "\u2026";
}

}  // namespace brevanta
