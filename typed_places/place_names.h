#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "comparison/places.h"

namespace brevanta {

// The names of the places as the terminal shows them: as the window shows
// them (ShownName), in UTF-8. A name that could reorder the text around it is
// shown isolated (U+2068 … U+2069); --from and --to take it with or without
// those marks, as they take any text Folded().
class PlaceNames {
public:
    // Fails with DeadlinePassed where `deadline` passes while it reads the names.
    explicit PlaceNames(const Places& places, const Deadline& deadline = Deadline{});

    const Places& Of() const { return places_; }
    const std::string& State(std::uint32_t state) const { return shownStates_[state]; }
    std::string City(std::size_t place) const;
    // "City, State", the form --from and --to take and --list prints; where
    // two rows read alike (ReadAlikeKey() of their city and of their state),
    // each ends in " #" and its ID.
    std::string Place(std::size_t place) const;
    // The same, appended to `to`: a pass over a million places keeps one buffer.
    void AppendPlace(std::string& to, std::size_t place) const;
    std::string Suffix(std::size_t place) const;

private:
    const Places& places_;
    std::vector<std::string> shownStates_;
    std::vector<bool> repeated_;
};

}  // namespace brevanta
