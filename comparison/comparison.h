#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "types/city_prices.h"
#include "types/decimal_separator.h"

namespace brevanta {

struct ComparisonResult {
    double Ratio = 0.0;                                 // target Coef / home Coef
    std::array<std::int64_t, CategoryCount> Percent{};  // indexed by Category
};

// All arithmetic is done in x87 extended precision; whole numbers are rounded
// half to even. Failures throw Error with the floating-point messages
// "Floating point division by zero" and "Invalid floating point operation".

double CostRatio(const CityPrices& home, const CityPrices& target);
// The true rounded percentage, also where it leaves the 32-bit range.
std::int64_t CategoryPercent(std::int32_t homeIndex, std::int32_t targetIndex);
std::int64_t ComparableSalary(std::int32_t salary, double ratio);  // only for ratio > 0
// CostRatio, then the five CategoryPercent values in the order of Categories;
// the first error stops it. The ratio goes to `ratio` as soon as it is known,
// before a percentage can fail: the window keeps it as C.
ComparisonResult CompareCities(const CityPrices& home, const CityPrices& target, double& ratio);

std::string PercentText(std::int64_t percent);
std::string SalaryText(std::int64_t salary, const DecimalSeparator& separator);
std::string ZeroSalaryText();
std::string ComparableCaption(std::string_view city, std::string_view state);

}  // namespace brevanta
