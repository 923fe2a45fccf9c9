#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brevanta {

// The columns a terminal gives a UTF-8 text: a wide (East Asian) character
// takes two, a combining mark or a format character none, a byte that is not
// UTF-8 one (it is shown as U+FFFD).
std::size_t Columns(std::string_view text);

// `text` cut to at most `columns` columns, ending in "…" where it was cut; an
// isolated name (U+2068 … U+2069) keeps its isolation whole.
std::string Cut(std::string_view text, std::size_t columns);

}  // namespace brevanta
