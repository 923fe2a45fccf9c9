#pragma once

#include <stdexcept>
#include <string>

namespace brevanta {

// Every failure the user can meet travels as this exception; its message is
// the exact text the error box shows (before the full stop is added).
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace brevanta
