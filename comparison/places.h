#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "price_store/price_store.h"

namespace brevanta {

// Every place of the price file in the window's order: the states as
// ListStates gives them (in the order of their first rows), each state's
// places in the order of their rows. The names are the stored bytes; a front
// end shows them as it shows any name.
class Places {
public:
    std::size_t size() const { return places_.size(); }
    const std::vector<std::string>& States() const { return states_; }
    // The price file they were read from, as the store names it.
    const std::string& Path() const { return path_; }

    std::string_view City(std::size_t place) const {
        return std::string_view(names_).substr(places_[place].cityBegin, places_[place].cityBytes);
    }
    std::uint32_t StateOf(std::size_t place) const { return places_[place].state; }
    const std::string& State(std::size_t place) const { return states_[places_[place].state]; }
    std::int32_t ID(std::size_t place) const { return places_[place].id; }
    // The key by which the store reads the place's row: its ID, state and city.
    CityKey Key(std::size_t place) const { return {ID(place), State(place), City(place)}; }
    // The place's figures as ReadCityPair converts them, where they were read.
    const CityPrices& Prices(std::size_t place) const { return prices_[place]; }
    // Lets the figures go, as if read without them: a ranking made, a front end keeps only the names.
    void DropPrices() { std::vector<CityPrices>().swap(prices_); }

    // What one place holds beside its name's bytes, with its ranking.
    static const std::size_t kPlaceBytes;

private:
    friend void EachRanked(const Places&, const class Ranking&, const std::vector<std::uint32_t>&,
                           const std::function<void(std::uint32_t)>&);
    friend Places ReadPlaces(PriceStore&, const Deadline&, bool, std::optional<std::string_view>, std::size_t);

    struct Place {
        std::uint32_t cityBegin = 0, cityBytes = 0;
        std::uint32_t state = 0;
        std::int32_t id = 0;
    };
    std::string path_;
    std::vector<std::string> states_;
    std::string names_;
    std::vector<Place> places_;
    std::vector<CityPrices> prices_;
};

// Reads every place in one pass over the file, with its figures where asked
// (`withPrices`, for every state or for `onlyState`'s places alone, so that
// only what a ranking compares must convert). Fails as the window's lists
// would, and with the lists' bound's message once the names and places held
// pass `maxBytes` (at most MaxTerminalAnswerBytes).
Places ReadPlaces(PriceStore& store, const Deadline& deadline, bool withPrices,
                  std::optional<std::string_view> onlyState = std::nullopt,
                  std::size_t maxBytes = MaxTerminalAnswerBytes);

}  // namespace brevanta
