#pragma once

#include <array>
#include <cstddef>

#include "types/city_prices.h"

namespace brevanta {

// What each category is called where it appears: its column in PData, its
// label beside the window's result, and its name as a field of a
// machine-readable answer.
struct CategoryNames {
    Category category;
    const char* column;
    const char* label;
    const char* field;
};

inline constexpr std::array<CategoryNames, CategoryCount> Categories{{
    {Groceries, "Groceries", "Groceries:", "groceries"},
    {Housing, "Housing", "Housing:", "housing"},
    {Utilities, "Utilities", "Utilities:", "utilities"},
    {Transportation, "Transportation", "Transportation:", "transportation"},
    {HealthCare, "Health Care", "Health Care:", "health_care"},
}};

static_assert([] {
    for (std::size_t i = 0; i < CategoryCount; ++i)
        if (Categories[i].category != i) return false;
    return true;
}());

}  // namespace brevanta
