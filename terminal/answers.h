#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comparison/comparison.h"
#include "terminal/areas.h"
#include "terminal/output.h"

namespace brevanta::terminal {

// The program's exit statuses.
inline constexpr int kAnswered = 0;
inline constexpr int kBadCommandLine = 1;
inline constexpr int kFileFailed = 2;

struct Request {
    bool list = false;
    QString from;               // a place
    std::optional<QString> to;  // a place, or a state to rank; none: rank every area
    std::int32_t salary = 0;
    Format format = Format::Text;
};

struct Settings {
    std::string decimalSeparator;  // the user's locale's, as the window reads prices and writes salaries
    bool bold = false;             // text only, and only where the output is a terminal
};

// One comparison as the window shows it.
struct Comparison {
    std::string caption;
    std::int64_t salary = 0;  // the comparable salary; 0 where the ratio is not above 0
    std::string salaryText;
    std::array<std::int64_t, CategoryCount> percent{};
};

// What the window's UpdateComparison shows for home and target, without the
// window: the same query, arithmetic and texts, failing where it fails.
Comparison Compare(PriceStore& store, const Areas& areas, const Area& home, const Area& target, std::int32_t salary,
                   std::string_view decimalSeparator, const Deadline& deadline);

// An area of a ranking and the salary that keeps pace with its prices (0
// where the ratio is not above 0).
struct Ranked {
    std::int64_t salary = 0;
    std::uint32_t area = 0;  // index into the ranked areas
    bool priced = false;     // the ratio is above 0
};

// `areas` ranked by the comparable salary against `home`, the lowest first;
// equal salaries keep the order of `areas`. Fails as the first comparison of
// them that would fail in the window; a deadline passed names `path`.
std::vector<Ranked> Rank(const CityPrices& home, const std::vector<Area>& areas, std::int32_t salary,
                         const Deadline& deadline, const std::string& path);

// Answers the request from `store` under one answer time: the answer to `out`,
// an error, "brevanta: " and the error box's text, to `err`. Returns the exit status.
int Answer(const Request& request, PriceStore& store, const Settings& settings, Output& out, Output& err);

}  // namespace brevanta::terminal
