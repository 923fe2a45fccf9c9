// Text to integer and to floating point, under both decimal separators. The
// first byte picks the separator; the rest is the text.
#include "types/error.h"
#include "price_store/value_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view separator = (data[0] & 1) ? "," : ".";
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        const std::int32_t value = brevanta::StrToInt(text);
        // A whole number reads back from its own decimal text.
        if (brevanta::StrToInt(std::to_string(value)) != value) std::abort();
    } catch (const brevanta::Error&) {
    }
    try {
        const long double value = brevanta::StrToFloat(text, brevanta::DecimalSeparator(std::string(separator)));
        if (!std::isfinite(static_cast<double>(value))) std::abort();
        // The same number written with the other separator reads the same.
        const std::string_view other = separator == "." ? "," : ".";
        std::string swapped(text);
        if (const auto at = swapped.find(separator); at != std::string::npos) swapped.replace(at, 1, other);
        try {
            if (brevanta::StrToFloat(swapped, brevanta::DecimalSeparator(std::string(other))) != value) std::abort();
        } catch (const brevanta::Error&) {
            std::abort();
        }
    } catch (const brevanta::Error&) {
    }
    return 0;
}
