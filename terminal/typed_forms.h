#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/areas.h"
#include "terminal/characters.h"

namespace brevanta::terminal {

// `text` with Unicode's full case folding, except that the dotted capital I
// (U+0130) and the dotless small i (U+0131) fold to "i", so "İZMİR", "IZMIR"
// and "izmir" all name "İzmir". A byte that starts no UTF-8 character is kept.
std::string Folded(std::string_view text);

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

}  // namespace brevanta::terminal
