#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "typed_places/place_names.h"

namespace brevanta {

// `text` without the blanks at its ends.
std::string_view Trimmed(std::string_view text);

// Five ASCII digits: what may be a ZIP code.
bool IsZipCode(std::string_view text);

// A metro name without the state codes its title ends in:
// "Washington-Arlington-Alexandria (DC-VA-MD-WV)" is
// "Washington-Arlington-Alexandria".
std::string_view WithoutCodes(std::string_view city);

// A metro name's parts, without its codes: Washington, Arlington and
// Alexandria.
std::vector<std::string_view> Parts(std::string_view city);

// What follows compares texts Folded() (shown_text/folding.h): letter case,
// Unicode's spellings of one character and what is never seen do not count.

// Up to kNearest places nearest `typed` by edit distance on the whole name, on
// its parts, and on each part with its state, the nearest first, ties in the file's order; none where none
// is near (more than a third of what was typed would have to change).
inline constexpr std::size_t kNearest = 5;
std::vector<std::size_t> NearestPlaces(const PlaceNames& names, std::string_view typed, const Deadline& deadline);

}  // namespace brevanta
