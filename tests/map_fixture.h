#pragma once

// A price file ranked as the window ranks it, and the built map, for the map's suites.

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "comparison/engine.h"
#include "map/map_areas.h"
#include "price_store/place_file.h"
#include "tests/fixture.h"

namespace brevanta::test {

// A price file's places ranked against one of them.
struct Ranked {
    Places places;
    Ranking ranking;
    std::uint32_t home = 0;
};

inline std::uint32_t Find(const Places& places, std::string_view state, std::string_view city) {
    for (std::uint32_t i = 0; i < places.size(); ++i)
        if (places.State(i) == state && places.City(i) == city) return i;
    throw std::runtime_error("no " + std::string(city) + ", " + std::string(state));
}

inline Ranked Rank(const std::string& prices, std::string_view homeState, std::string_view homeCity,
                   std::int32_t salary = 100000, std::optional<std::string_view> onlyState = std::nullopt) {
    PriceStore store(DecimalSeparator("."), prices);
    Ranked r;
    r.places = ReadPlaces(store, Deadline{}, true);
    r.home = Find(r.places, homeState, homeCity);
    std::optional<std::uint32_t> state;
    if (onlyState)
        state = static_cast<std::uint32_t>(std::find(r.places.States().begin(), r.places.States().end(), *onlyState) -
                                           r.places.States().begin());
    r.ranking = brevanta::Rank(store, r.places, r.places.Key(r.home), salary, state, Deadline{});
    return r;
}

// The built "Places" file's shapes (BREVANTA_PLACES_FILE, defined by the suite).
inline MapAreas ShippedAreas() { return MapAreas(PlaceFile(BREVANTA_PLACES_FILE).ReadShapes(Deadline{})); }

// A place file whose areas are these (SQL expressions of State and City),
// each a square 8 units wide on a row of nine in a 100 x 100 frame.
inline void WritePlaces(const std::filesystem::path& file,
                        const std::vector<std::pair<std::string, std::string>>& areas) {
    std::string sql =
        "CREATE TABLE Frame (ID, \"Left\", Top, Width, Height); INSERT INTO Frame VALUES (1, 0, 0, 100, 100);"
        "CREATE TABLE States (State, FIPS, Shape);"
        "CREATE TABLE Areas (State, City, \"First In Title\", Shape);"
        "CREATE TABLE Counties (FIPS, State, Name, Kind, \"Full Name\", \"Area State\", \"Area City\","
        " \"No Figures\");"
        "CREATE TABLE UnpricedShapes (FIPS, Shape);";
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const std::string at = std::to_string(i % 9 * 10 + 1) + "," + std::to_string(i / 9 * 10 + 1);
        sql +=
            "INSERT INTO Areas VALUES (" + areas[i].first + ", " + areas[i].second + ", 1, '" + at + " 8,0 0,8 -8,0');";
    }
    WriteDatabase(file, sql);
}

}  // namespace brevanta::test
