#include "comparison/places.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "comparison/engine.h"
#include "types/error.h"

namespace brevanta {
namespace {

// A row's record in an SQLite file: a header byte and a byte or more of cell
// header, and one byte at least for each of State, City and ID.
constexpr std::size_t kSmallestRowBytes = 4;

}  // namespace

const std::size_t Places::kPlaceBytes = sizeof(Place) + sizeof(CityPrices) + RankedBytesPerPlace;

Places ReadPlaces(PriceStore& store, const Deadline& deadline, bool withPrices,
                  std::optional<std::string_view> onlyState, std::size_t maxBytes) {
    maxBytes = std::min(maxBytes, MaxTerminalAnswerBytes);
    Places places;
    places.path_ = store.Path();
    // Each state is met first at its first row: the order ListStates gives.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> stateIndex;

    // Room for all the file can hold within the bound, reserved but not
    // touched: only the pages its places fill become resident, and nothing is
    // copied as the lists grow. A file's names take no more bytes than the
    // file, and each of its rows at least kSmallestRowBytes.
    std::error_code error;
    const std::size_t fileBytes = std::filesystem::file_size(store.Path(), error);
    const std::size_t nameRoom = std::min<std::size_t>(error ? maxBytes : fileBytes, maxBytes);
    const std::size_t placeRoom = std::min(nameRoom / kSmallestRowBytes + 1, maxBytes / Places::kPlaceBytes);
    places.names_.reserve(nameRoom);
    places.places_.reserve(placeRoom);
    if (withPrices) places.prices_.reserve(placeRoom);
    std::size_t held = 0;
    std::vector<std::uint32_t> perState;
    using RowUse = PriceStore::RowUse;
    // The row's state, as the first callback found it: a state's rows mostly lie together.
    std::optional<std::uint32_t> state;
    store.EachRow(
        deadline,
        [&](std::string_view name) {
            if (!state || name != places.states_[*state]) {
                auto found = stateIndex.find(name);
                if (found == stateIndex.end()) {
                    // Counted as a list of states counts it.
                    held += AnswerRowCost(name.size());
                    if (held > maxBytes) throw Error(TooManyNamesMessage(store.Path(), maxBytes));
                    found = stateIndex.emplace(std::string(name), static_cast<std::uint32_t>(places.states_.size())).first;
                    places.states_.emplace_back(name);
                    perState.push_back(0);
                }
                state = found->second;
            }
            return withPrices && (!onlyState || name == *onlyState) ? RowUse::Figures : RowUse::Names;
        },
        [&](const PriceStore::Row& row) {
            held += row.City.size() + Places::kPlaceBytes;
            if (held > maxBytes) throw Error(TooManyNamesMessage(store.Path(), maxBytes));
            places.places_.push_back({static_cast<std::uint32_t>(places.names_.size()),
                                      static_cast<std::uint32_t>(row.City.size()), *state, row.ID});
            places.names_.append(row.City);
            if (withPrices) places.prices_.push_back(row.Prices);
            ++perState[*state];
        });

    // Into the window's order, in place: a counting sort by state, stable.
    std::vector<std::uint32_t> to(places.places_.size());
    std::uint32_t next = 0;
    for (std::uint32_t& count : perState)
        next += std::exchange(count, next);
    bool moved = false;  // rows already in the window's order stay where they are
    for (std::size_t i = 0; i < to.size(); ++i) {
        to[i] = perState[places.places_[i].state]++;
        moved = moved || to[i] != i;
    }
    for (std::size_t i = 0; moved && i < to.size(); ++i) {
        while (to[i] != i) {
            const std::uint32_t j = to[i];
            std::swap(places.places_[i], places.places_[j]);
            if (withPrices) std::swap(places.prices_[i], places.prices_[j]);
            std::swap(to[i], to[j]);
        }
    }
    // The names too, where the bound leaves room for a second copy while it
    // is made: every pass over the places then reads its names in turn, not
    // scattered as the file's rows scatter a state's places.
    if (moved && held + places.names_.size() <= maxBytes) {
        std::string names;
        names.reserve(places.names_.size());
        for (Places::Place& place : places.places_) {
            const auto begin = static_cast<std::uint32_t>(names.size());
            names.append(places.names_, place.cityBegin, place.cityBytes);
            place.cityBegin = begin;
        }
        places.names_ = std::move(names);
    }
    return places;
}

}  // namespace brevanta
