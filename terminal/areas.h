#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "price_store/price_store.h"

namespace brevanta::terminal {

// One city of the price file, as the window lists it.
struct Area {
    std::uint32_t state = 0;  // index into Areas::states
    bool plain = false;       // city and state are shown as stored
    CityEntry entry;
    CityPrices prices;  // read only where asked for
};

// Every state and city of the price file in the window's order: the states as
// ListStates gives them, each state's cities in the order of its rows. That
// order is "the file's order" wherever the terminal speaks of one. Names are
// given as the window shows them (ShownName), in UTF-8.
struct Areas {
    std::string path;                 // the price file they were read from
    std::vector<std::string> states;  // the stored bytes
    std::vector<std::string> shownStates;
    std::vector<Area> areas;

    std::string City(const Area& area) const;
    // "City, State", the form --from and --to take. A name that could
    // reorder the text around it is shown isolated (U+2068 … U+2069); --from
    // and --to take it with or without those marks.
    std::string Place(const Area& area) const;
    // Place(area), added to the end of `to`.
    void AppendPlace(std::string& to, const Area& area) const;
    // Columns(Place(area)), without building it where the names are plain.
    std::size_t PlaceColumns(const Area& area) const;
};

// ShownName() in UTF-8. A name that PlainAscii() accepts (ASCII letters,
// digits, punctuation and blanks, short enough) is shown as it is stored, so
// it needs no detour through QString.
std::string Shown(std::string_view stored);
bool PlainAscii(std::string_view name);

// Reads every area, with its figures when `withPrices` (ListPrices), or else
// its name and ID only (ListCities), all under the one deadline.
Areas ReadAreas(PriceStore& store, const Deadline& deadline, bool withPrices);

// What --from or --to names: an area, or (where states are asked for) a state.
struct Named {
    bool isState = false;
    std::size_t index = 0;  // into Areas::areas, or Areas::states
};

// A place that the command line names no single area of: a bad command line.
class PlaceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Finds what `typed` names, letter case ignored: the one place (or state) it
// equals, else the one it begins. Otherwise throws PlaceError naming up to ten
// candidates: those it begins, or else those that contain it. `option` names
// the option in the message.
Named FindPlace(const Areas& areas, const QString& typed, bool statesToo, const QString& option,
                const Deadline& deadline);

}  // namespace brevanta::terminal
