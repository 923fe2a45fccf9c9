#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "shown_text/characters.h"

namespace brevanta {

// What is shown of a name or a quoted value, in characters: no real place's
// name is longer, and laying out more would stall a list or a label.
inline constexpr std::size_t MaxQuotedCharacters = 256;

// Text from the price file as a message quotes it: at most
// MaxQuotedCharacters characters, then "…", never cutting a character; each
// line break (a line feed, a carriage return or both, a vertical tab, a form
// feed, U+0085, U+2028, U+2029) is shown as LineBreakMark, so that the
// message stays one paragraph of bounded length, and every other control
// character (C0, C1, DELETE) and every byte that is not UTF-8 (one character
// each, as characters.h reads it) as ControlMark, so that none can steer a
// terminal, hide in a label or break a reader of UTF-8. Direction controls
// are balanced: a closer with nothing of the text's own to close (PDF, PDI)
// is dropped, and an opener (U+202A, U+202B, U+202D, U+202E, U+2066-U+2068)
// left open is closed at the end, before the "…". Text that holds
// right-to-left letters, Arabic digits or direction controls is isolated
// whole (U+2068 … U+2069), so that it can reorder only itself, never the
// words around it. Every name the program shows goes through here too.
inline constexpr std::string_view LineBreakMark = "\u21B5";  // ↵
// What isolates a text that could reorder its neighbours: FSI before, PDI after.
inline constexpr std::string_view IsolateOpen = "\u2068";
inline constexpr std::string_view IsolateClose = "\u2069";
inline constexpr std::string_view ControlMark = "\uFFFD";  // �
std::string MessageQuote(std::string_view text);

// Printable ASCII within the cut, which MessageQuote() returns as it is.
inline bool ShownAsItIs(std::string_view text) { return text.size() <= MaxQuotedCharacters && IsPrintableAscii(text); }

// A shown name without the isolation its display adds around it.
inline std::string_view Bare(std::string_view shown) {
    if (shown.size() >= IsolateOpen.size() + IsolateClose.size() && shown.starts_with(IsolateOpen) &&
        shown.ends_with(IsolateClose))
        return shown.substr(IsolateOpen.size(), shown.size() - IsolateOpen.size() - IsolateClose.size());
    return shown;
}

}  // namespace brevanta
