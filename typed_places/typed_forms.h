#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "typed_places/place_names.h"

namespace brevanta {

// What follows compares texts Folded() (shown_text/folding.h): letter case,
// Unicode's spellings of one character and what is never seen do not count.

// The state (an index into the places' states) whose two-letter postal code
// `typed` is, letter case ignored.
std::optional<std::uint32_t> StateOfCode(const PlaceNames& names, std::string_view typed);

// The places `typed` names as people write them: "City, State", "City, ST",
// "City ST", "City State" or a whole part of a metro name alone, where City is
// the whole name, its start or a whole part between hyphens, and State the
// state's name, its start or its postal code. The best fits: a whole name or
// part before a start, the state's whole name or code before its start.
std::vector<std::size_t> NaturalMatches(const PlaceNames& names, std::string_view typed, const Deadline& deadline);

// Up to kNearest places nearest `typed` by edit distance on the whole name, on
// its parts, and on each part with its state, the nearest first, ties in the file's order; none where none
// is near (more than a third of what was typed would have to change).
inline constexpr std::size_t kNearest = 5;
std::vector<std::size_t> NearestPlaces(const PlaceNames& names, std::string_view typed, const Deadline& deadline);

}  // namespace brevanta
