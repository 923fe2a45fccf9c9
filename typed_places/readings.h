#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comparison/places.h"
#include "typed_places/place_facts.h"

namespace brevanta {

// How a typed text names a place, the strongest first: as its whole name, in
// the price file's own names (its name as --list prints it, its city alone,
// the city without the states its title ends in, or with its state as people
// write it: "Austin, TX", "austin texas"; a state by its name or postal
// code), then in the place file's (a name people use, a county by its full
// name, a ZIP code); as a whole part of a metro name ("Charlotte" of
// Charlotte-Concord-Gastonia); as the start of a name; as a part of a name.
// Every text is compared Folded() and spelled (PlaceFacts::Spelled), the
// state's words excepted, so that "MT" stays Montana.
enum class Strength { Name, PlaceFileName, Part, Start, Contains, None };
inline constexpr std::size_t kStrengths = 5;

// What one reading names: a place or a state of the price file, or a county,
// a name people use or a ZIP code of the place file, with the place of the
// price file it lies in, where it has figures there.
struct Candidate {
    enum class Kind { Place, State, County, NameUsed, Zip };
    Kind kind = Kind::Place;
    std::optional<std::size_t> place;  // a place's index, or a state's (Kind::State)
    const County* county = nullptr;    // County, Zip, and a name people use for a county
    const NameUsed* name = nullptr;    // NameUsed
    std::int32_t metresOutside = 0;    // Zip
};

// A typed text read every way it can name a place of `places`, with what the
// place file says. Holds references to both.
class TypedText {
public:
    TypedText(const Places& places, const PlaceFacts& facts, std::string_view typed, bool statesToo);

    const std::string& Folded() const { return folded_; }
    // Five ASCII digits, which may be a ZIP code.
    bool IsZipCode() const;

    // How strongly the text names `place`, whose --list spelling ends in
    // `suffix` (" #ID" or none); `scratch` is reused from place to place.
    // Without `containsToo`, a name that merely contains the text fits None.
    struct Scratch {
        std::string city, spelled, spelling;
    };
    Strength FitOf(std::size_t place, std::string_view suffix, Scratch& scratch, bool containsToo = true) const;
    Strength FitOfState(std::uint32_t state, bool containsToo = true) const;
    // What the text names by the place file: counties, names people use and
    // a ZIP code, each at Strength::PlaceFileName; a place the price file
    // holds more than once is a candidate for each of its rows.
    std::vector<Candidate> PlaceFileReadings() const;

private:
    // A way to read the text as a city and the states it may lie in; with
    // `anyState`, the text as a whole, in any state.
    struct Reading {
        std::string city;
        std::vector<std::uint32_t> states;
        bool anyState = false;
    };
    std::vector<std::uint32_t> StatesNamed(std::string_view folded) const;
    bool InState(const Reading& reading, std::string_view state) const;
    void AddAreaCandidates(std::vector<Candidate>& to, Candidate candidate, const std::optional<PlaceArea>& area) const;

    const Places& places_;
    const PlaceFacts& facts_;
    bool statesToo_;
    std::string folded_, spelled_;
    std::optional<std::uint32_t> coded_;  // the state whose postal code the text is
    std::vector<std::string> foldedStates_, spelledStates_;
    std::vector<Reading> readings_;
};

// The places of `places` that hold `state` and `city` (stored bytes): one,
// unless the price file repeats it; none where it has no such place.
std::vector<std::size_t> PlacesOfArea(const Places& places, std::string_view state, std::string_view city);

// Every place and state that `typed` names by any reading, as a filter that
// cannot ask which one is meant keeps them: for each place, whether it is
// one of them, or lies in a state named.
std::vector<bool> NamedPlaces(const Places& places, const PlaceFacts& facts, std::string_view typed);

}  // namespace brevanta
