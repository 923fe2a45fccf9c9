#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "price_store/bounds.h"
#include "types/decimal_separator.h"

namespace brevanta {

// Strict conversions of a field's or an edit's text form to numbers: what is
// not exactly a number of the stated shape fails with the message the user
// sees. The decimal separator comes from the user's locale and is passed in so
// that tests can try both "." and ",".

// Text from the price file as a message quotes it: at most
// MaxQuotedCharacters characters, then "…", never cutting a character; each
// line break (a line feed, a carriage return or both, a vertical tab, a form
// feed, U+0085, U+2028, U+2029) is shown as LineBreakMark, so that the
// message stays one paragraph of bounded length, and every other control
// character (C0, C1, DELETE) as ControlMark, so that none can steer a
// terminal or hide in a label. Direction controls are balanced: a closer
// with nothing of the text's own to close (PDF, PDI) is dropped, and an
// opener (U+202A, U+202B, U+202D, U+202E, U+2066-U+2068) left open is closed
// at the end, before the "…". Text that holds right-to-left letters, Arabic
// digits or direction controls is isolated whole (U+2068 … U+2069), so that
// it can reorder only itself, never the words around it. Bytes that are not
// UTF-8 are kept, one character each. Every name the program shows goes
// through here too.
inline constexpr std::string_view LineBreakMark = "\u21B5";  // ↵
// What isolates a text that could reorder its neighbours: FSI before, PDI after.
inline constexpr std::string_view IsolateOpen = "\u2068";
inline constexpr std::string_view IsolateClose = "\u2069";
inline constexpr std::string_view ControlMark = "\uFFFD";  // �
std::string MessageQuote(std::string_view text);

// A whole decimal number in the signed 32-bit range: an optional sign and one
// or more ASCII digits, nothing else. Otherwise throws Error with
// "''<text>'' is not a valid integer value", the text as MessageQuote() gives it.
std::int32_t StrToInt(std::string_view text);

// A decimal number written with the given separator: optional sign, digits
// with at most one separator, an optional exponent (E or e, optional sign,
// digits). The result must be finite as a double. Otherwise throws Error with
// "'<text>' is not a valid floating point value", the text as MessageQuote() gives it.
long double StrToFloat(std::string_view text, const DecimalSeparator& separator);

}  // namespace brevanta
