#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comparison/engine.h"
#include "typed_places/place_names.h"
#include "terminal/output.h"

namespace brevanta::terminal {

// The program's exit statuses.
inline constexpr int kAnswered = 0;
inline constexpr int kBadCommandLine = 1;
inline constexpr int kFileFailed = 2;

struct Request {
    bool list = false;
    std::string from;               // a place, in UTF-8
    std::optional<std::string> to;  // a place, or a state to rank; none: rank every area
    std::int32_t salary = 0;
    Format format = Format::Text;
    // A ranking's order: by a category's percentage (none: by salary), the
    // dearest first, and the first `top` places only (none: all).
    std::optional<std::size_t> sortBy;
    bool dearestFirst = false;
    std::optional<std::size_t> top;
};

// The words --sort takes: "salary", then each category's field with "-" for "_".
std::string SortKey(std::optional<std::size_t> category);

struct Settings {
    DecimalSeparator decimalSeparator{"."};  // the user's locale's, as the window reads prices and writes salaries
    bool bold = false;                       // text only, and only where the output is a terminal
    std::size_t width = 0;                   // the text's columns on a terminal; 0: as wide as it needs
    std::string placesPath = {};             // the place file (PlaceFile); empty: none is looked for
};

// Answers the request from `store` under one answer time: the answer to `out`,
// an error, "brevanta: " and the error box's text, to `err`, and so each line
// of what the user should know of how a place was read. The place file is
// read only for a place not written as --list prints it. Returns the exit status.
int Answer(const Request& request, PriceStore& store, const Settings& settings, Output& out, Output& err);

}  // namespace brevanta::terminal
