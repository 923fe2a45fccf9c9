#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "typed_places/place_facts.h"
#include "typed_places/place_names.h"

namespace brevanta {

// What --from or --to names: a place, or (where states are asked for) a state.
struct Named {
    Named() = default;
    Named(bool state, std::size_t at) : isState(state), index(at) {}
    bool isState = false;
    std::size_t index = 0;  // into the places, or their states
    std::string note;       // what the user should know of the choice, one line for standard error
};

// A place that the command line names no single area of: a bad command line.
class PlaceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Finds what `typed` (UTF-8) names, read every way it can be (readings.h),
// with what the place file says (`facts`). The strongest reading that names
// anything decides: a whole name as the price file has it, then as the place
// file has it, then a whole part of a metro name, then a start. What it names
// is taken where it is one area: one place, or the rows of one metro area
// listed under several states, of which the row in the first state of its
// title is taken. Otherwise throws PlaceError naming up to ten of them, and
// takes none. Where no reading names anything, the one place whose name
// contains the text is taken; several are named in the PlaceError, or else
// the nearest names. A county, name or ZIP code whose area has no figures,
// or is not in the price file, is a PlaceError that says so.
//
// `note` says in one line what the choice leaves unsaid: the county a ZIP code
// or a county name lies in, the area's other rows, that the name merely
// contains the text, and what the other readings name (a state taken where the
// text also names places says how to name a place). `option` names the option
// in the messages. Where what it fits is rows that read alike and share their
// ID, which nothing typed can tell apart, it throws Error with the price
// file's fault: SharedIdMessage() for one name, else "… gives ID 2 to rows
// whose names read alike: "…" and "…"".
Named FindPlace(const PlaceNames& names, const PlaceFacts& facts, std::string_view typed, bool statesToo,
                std::string_view option, const Deadline& deadline);

// The place whose spelling as --list prints it `typed` is, Folded(): that
// spelling names its place alone, whatever else the text could read as, so
// no place file need be read for it. None for any other text, and (with
// `statesToo`) for a state's name or postal code.
std::optional<std::size_t> ListedPlace(const PlaceNames& names, std::string_view typed, bool statesToo);

}  // namespace brevanta
