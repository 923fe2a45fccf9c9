#pragma once

#include <cstddef>
#include <stdexcept>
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

// What --from or --to names: a place, or (where states are asked for) a state.
struct Named {
    Named() = default;
    Named(bool state, std::size_t at) : isState(state), index(at) {}
    bool isState = false;
    std::size_t index = 0;  // into the places, or their states
    std::string note;       // what the user should know of the choice, for standard error
};

// A place that the command line names no single area of: a bad command line.
class PlaceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Finds what `typed` (UTF-8) names, both Folded(): the one place (or state, by
// name or postal code) it equals, else the one it begins, else the one it
// names as people write places (NaturalMatches). Otherwise throws PlaceError
// naming up to ten candidates: those it fits, or else those that contain it,
// or else the nearest names. `option` names the option in the message. A
// state taken where the text also begins places says so in `note`. Where what
// it fits is rows that read alike and share their ID, which nothing typed can
// tell apart, it throws Error with the price file's fault: SharedIdMessage()
// for one name, else "… gives ID 2 to rows whose names read alike: "…" and "…"".
Named FindPlace(const PlaceNames& names, std::string_view typed, bool statesToo, std::string_view option,
                const Deadline& deadline);

}  // namespace brevanta
