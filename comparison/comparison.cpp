#include "comparison/comparison.h"

#include <cmath>
#include <limits>

#include "types/error.h"

namespace brevanta {

namespace {

constexpr const char* kDivisionByZero = "Floating point division by zero";
constexpr const char* kInvalidOperation = "Invalid floating point operation";

// The checks an x87 FDIV makes before dividing, in its order: a signalling NaN,
// then 0/0 and inf/inf are invalid; a quiet NaN passes through; only a finite
// non-zero dividend over zero is a division by zero (inf/0 is simply inf).
long double Divide(long double dividend, long double divisor) {
    if (std::isnan(dividend) || std::isnan(divisor)) return dividend / divisor;
    if ((dividend == 0 && divisor == 0) || (std::isinf(dividend) && std::isinf(divisor)))
        throw Error(kInvalidOperation);
    if (divisor == 0 && std::isfinite(dividend)) throw Error(kDivisionByZero);
    return dividend / divisor;
}

// The callers write any sign themselves, so INT32_MIN and INT64_MIN need no
// special case.
std::uint64_t Magnitude(std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    return value < 0 ? 0 - bits : bits;
}

// To the nearest whole number, halves to even: the rounding mode this program
// never changes. rintl rounds as nearbyintl does and may raise the inexact
// flag, which nothing reads; nearbyintl saves and restores the floating-point
// environment to hide it, 80 ns a call where rintl takes 2.
long double RoundedToEven(long double value) { return std::rintl(value); }

}  // namespace

double CostRatio(const CityPrices& home, const CityPrices& target) {
    // Loading a signalling NaN into the x87 stack is already invalid; the
    // conversion to long double below would quietly turn it into a quiet NaN.
    if (issignaling(target.Coef) || issignaling(home.Coef)) throw Error(kInvalidOperation);
    return static_cast<double>(Divide(static_cast<long double>(target.Coef), static_cast<long double>(home.Coef)));
}

std::int64_t CategoryPercent(std::int32_t homeIndex, std::int32_t targetIndex) {
    // In 64 bits nothing wraps: |n| < 2^38 and |m| < 2^32, so |n / m - 100|
    // stays far inside the 64-bit range and n is exact in extended precision.
    const std::int64_t n = (std::int64_t{targetIndex} + 100) * 100;
    const std::int64_t m = std::int64_t{homeIndex} + 100;
    if (m == 0) throw Error(n == 0 ? kInvalidOperation : kDivisionByZero);
    const long double q = static_cast<long double>(n) / static_cast<long double>(m) - 100.0L;
    return static_cast<std::int64_t>(RoundedToEven(q));
}

std::int64_t ComparableSalary(std::int32_t salary, double ratio) {
    const long double rounded = RoundedToEven(static_cast<long double>(salary) * static_cast<long double>(ratio));
    constexpr long double kLimit = 9223372036854775808.0L;  // 2^63
    if (!(rounded >= -kLimit && rounded < kLimit)) throw Error(kInvalidOperation);
    return static_cast<std::int64_t>(rounded);
}

ComparisonResult CompareCities(const CityPrices& home, const CityPrices& target, double& ratio) {
    ComparisonResult result;
    ratio = result.Ratio = CostRatio(home, target);
    for (std::size_t i = 0; i < CategoryCount; ++i)
        result.Percent[i] = CategoryPercent(home.Index[i], target.Index[i]);
    return result;
}

std::string PercentText(std::int64_t percent) {
    if (percent > 0) return std::to_string(Magnitude(percent)) + "% more";
    if (percent < 0) return std::to_string(Magnitude(percent)) + "% less";
    return "0%";
}

// The general floating-point format with 15 significant digits. Every int64 is
// exact in extended precision, so the decimal rounding is done on the integer.
std::string SalaryText(std::int64_t salary, const DecimalSeparator& separator) {
    constexpr int kPrecision = 15;
    constexpr std::uint64_t kPlainLimit = 1'000'000'000'000'000;  // 10^15
    const std::string sign = salary < 0 ? "-" : "";
    std::uint64_t magnitude = Magnitude(salary);
    if (magnitude < kPlainLimit) return sign + std::to_string(magnitude) + " $";

    int exponent = static_cast<int>(std::to_string(magnitude).size()) - 1;
    std::uint64_t divisor = 1;
    for (int i = kPrecision; i <= exponent; ++i)
        divisor *= 10;
    std::uint64_t mantissa = magnitude / divisor;
    if (magnitude % divisor >= divisor / 2) ++mantissa;  // half away from zero
    if (mantissa == kPlainLimit) {
        mantissa /= 10;
        ++exponent;
    }

    std::string digits = std::to_string(mantissa);
    digits.erase(digits.find_last_not_of('0') + 1);
    std::string text = sign + digits.front();
    if (digits.size() > 1) text.append(separator.Text()).append(digits, 1);
    return text + "E" + std::to_string(exponent) + " $";
}

std::string ZeroSalaryText() { return "0 $"; }

std::string ComparableCaption(std::string_view city, std::string_view state) {
    std::string caption = "Comparable salary in ";
    caption.append(city).append(", ").append(state).append(":");
    return caption;
}

}  // namespace brevanta
