#include "shown_text/quote.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace brevanta {
namespace {

bool IsLineBreak(std::int32_t c) {
    return c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

constexpr std::int32_t kPdf = 0x202C;
constexpr std::string_view kPdfBytes = "\u202C";
constexpr std::int32_t kFsi = 0x2068;
constexpr std::int32_t kPdi = 0x2069;

// LRI, RLI, FSI; with LRE, RLE, LRO and RLO, the openers.
bool IsIsolateOpener(std::int32_t c) { return c >= 0x2066 && c <= kFsi; }
bool IsOpener(std::int32_t c) { return (c >= 0x202A && c <= 0x202E && c != kPdf) || IsIsolateOpener(c); }

// Right-to-left letters (the right-to-left mark among them) and Arabic
// digits, by their Unicode bidirectional class: whatever can turn its
// neighbours around. No ASCII character is one.
bool IsRightToLeft(std::int32_t c) {
    if (c < 0x80) return false;
    switch (utf8proc_get_property(c)->bidi_class) {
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
    if (ShownAsItIs(text)) return std::string(text);
    std::string out;
    std::vector<std::int32_t> open;  // the openers not yet closed, innermost last
    bool reorders = false;
    std::size_t pos = 0;
    for (std::size_t count = 0; pos < text.size() && count < MaxQuotedCharacters; ++count) {
        const Character character = CharacterAt(text, pos);
        const std::int32_t c = character.code;
        pos += character.bytes.size();
        if (IsLineBreak(c)) {
            out += LineBreakMark;
            if (c == '\r' && text.substr(pos).starts_with('\n')) ++pos;
        } else if (c < 0 || IsControl(c)) {
            out += ControlMark;
        } else if (IsOpener(c)) {
            open.push_back(c);
            out += character.bytes;
            reorders = true;
        } else if (c == kPdf) {
            // A PDF closes only an embedding or override opened inside the innermost isolate.
            if (!open.empty() && !IsIsolateOpener(open.back())) {
                open.pop_back();
                out += character.bytes;
            }
        } else if (c == kPdi) {
            // A PDI closes its isolate and every embedding opened inside it.
            if (std::find_if(open.begin(), open.end(), IsIsolateOpener) == open.end()) continue;
            for (; !IsIsolateOpener(open.back()); open.pop_back())
                out += kPdfBytes;
            open.pop_back();
            out += IsolateClose;
        } else {
            reorders = reorders || IsRightToLeft(c);
            out += character.bytes;
        }
    }
    for (; !open.empty(); open.pop_back())
        out += IsIsolateOpener(open.back()) ? IsolateClose : kPdfBytes;
    if (reorders) out = std::string(IsolateOpen) + out + std::string(IsolateClose);
    if (pos < text.size()) out += "\u2026";
    return out;
}

}  // namespace brevanta
