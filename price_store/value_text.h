#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "types/decimal_separator.h"

namespace brevanta {

// Strict conversions of a field's or an edit's text form to numbers: what is
// not exactly a number of the stated shape fails with the message the user
// sees. The decimal separator comes from the user's locale and is passed in so
// that tests can try both "." and ",".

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
