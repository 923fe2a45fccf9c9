#pragma once

#include "types/decimal_separator.h"

namespace brevanta {

// Opens /dev/null on any of descriptors 0-2 that is closed, so that no file
// the program opens (the price file) becomes its standard input or output.
// Read-only: writing to a closed output still fails as it did.
void OpenStandardDescriptors();

// The decimal separator of the user's locale (LC_NUMERIC, LC_ALL and LANG as
// the C library reads them), in UTF-8; "." where the locale is unknown.
DecimalSeparator LocaleDecimalSeparator();

}  // namespace brevanta
