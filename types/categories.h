#pragma once

#include <array>
#include <cstddef>

#include "types/city_prices.h"

namespace brevanta {

// What each category is called where it appears: its column in PData, its
// label beside the window's result, its name as a field of a machine-readable
// answer, what a screen reader calls its result, and what the figure
// measures, so that a person can judge it (the label's tool tip).
struct CategoryNames {
    Category category;
    const char* column;
    const char* label;
    const char* field;
    const char* result;
    const char* measures;
};

inline constexpr std::array<CategoryNames, CategoryCount> Categories{{
    {Groceries, "Groceries", "Groceries:", "groceries", "Groceries price difference",
     "All goods, not only food: BEA Regional Price Parities, Goods, 2024\n"
     "BEA gives most areas of a state one goods level: 0% between two of its\n"
     "cities often means no local figure, not equal prices"},
    {Housing, "Housing", "Housing:", "housing", "Housing price difference",
     "Rents, with an imputed rent for owners: BEA Regional Price Parities, 2024"},
    {Utilities, "Utilities", "Utilities:", "utilities", "Utilities price difference",
     "Water, sanitation, electricity and gas: BEA Regional Price Parities, 2024"},
    {Transportation, "Transportation", "Transportation:", "transportation", "Transportation price difference",
     "All other services, not only transport (medical, education, recreation too):\n"
     "BEA Regional Price Parities, Other services, 2024\n"
     "BEA gives most areas of a state one services level: 0% between two of its\n"
     "cities often means no local figure, not equal prices"},
    {HealthCare, "Health Care", "Health Care:", "health_care", "Health care price difference",
     "Employer health-insurance premiums (single coverage): AHRQ MEPS-IC, 2025\n"
     "One figure per state: two cities of one state always show 0%"},
}};

static_assert([] {
    for (std::size_t i = 0; i < CategoryCount; ++i)
        if (Categories[i].category != i) return false;
    return true;
}());

}  // namespace brevanta
