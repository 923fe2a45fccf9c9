#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace brevanta {

enum Category : std::size_t { Groceries, Housing, Utilities, Transportation, HealthCare };
inline constexpr std::size_t CategoryCount = HealthCare + 1;

// A city's figures: its overall cost coefficient and one price index per
// category, where v stands for the level 100 + v on a scale common to all cities.
struct CityPrices {
    double Coef = 0.0;
    std::array<std::int32_t, CategoryCount> Index{};  // indexed by Category
};

}  // namespace brevanta
