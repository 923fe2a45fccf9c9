// Text to integer and to floating point, under both decimal separators, and
// any bytes as the program shows them. The first byte picks the separator;
// the rest is the text.
#include "types/error.h"
#include "price_store/value_text.h"
#include "shown_text/characters.h"
#include "shown_text/columns.h"
#include "shown_text/folding.h"
#include "shown_text/quote.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Every character whole UTF-8 and none a control: what may reach a terminal or a json reader.
bool IsShowable(std::string_view text) {
    bool showable = true;
    brevanta::EachCharacter(text, [&](std::int32_t c, std::string_view) {
        showable = c >= 0 && !brevanta::IsControl(c);
        return showable;
    });
    return showable;
}

void Show(std::string_view text) {
    // The walk covers every byte once, an odd byte alone.
    std::size_t bytes = 0;
    brevanta::EachCharacter(text, [&](std::int32_t c, std::string_view character) {
        if (character.empty() || (c < 0 && character.size() != 1)) std::abort();
        bytes += character.size();
        return true;
    });
    if (bytes != text.size()) std::abort();
    const std::string quoted = brevanta::MessageQuote(text);
    if (!IsShowable(quoted)) std::abort();
    if (brevanta::ShownAsItIs(text) && quoted != text) std::abort();
    if (brevanta::Columns(brevanta::Cut(quoted, 40)) > 40) std::abort();
    if (!IsShowable(brevanta::ReadAlikeKey(text))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view separator = (data[0] & 1) ? "," : ".";
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    Show(text);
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
