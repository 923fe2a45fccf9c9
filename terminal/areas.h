#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "comparison/places.h"

namespace brevanta::terminal {

// The names of the places as the terminal shows them: as the window shows
// them (ShownName), in UTF-8. A name that could reorder the text around it is
// shown isolated (U+2068 … U+2069); --from and --to take it with or without
// those marks.
class PlaceNames {
public:
    explicit PlaceNames(const Places& places);

    const Places& Of() const { return places_; }
    const std::string& State(std::uint32_t state) const { return shownStates_[state]; }
    std::string City(std::size_t place) const;
    // "City, State", the form --from and --to take.
    std::string Place(std::size_t place) const;

private:
    const Places& places_;
    std::vector<std::string> shownStates_;
};

// What --from or --to names: a place, or (where states are asked for) a state.
struct Named {
    bool isState = false;
    std::size_t index = 0;  // into the places, or their states
};

// A place that the command line names no single area of: a bad command line.
class PlaceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Finds what `typed` (UTF-8) names, letter case ignored (Unicode's full case
// folding): the one place (or state) it equals, else the one it begins. Otherwise throws PlaceError naming up to ten
// candidates: those it begins, or else those that contain it. `option` names
// the option in the message.
Named FindPlace(const PlaceNames& names, std::string_view typed, bool statesToo, std::string_view option,
                const Deadline& deadline);

}  // namespace brevanta::terminal
