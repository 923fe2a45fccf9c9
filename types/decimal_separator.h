#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace brevanta {

// The decimal separator of the user's locale, in UTF-8: how a Coef stored as
// text is read and how a comparable salary of 10^15 or more is written. Tests
// try both "." and ",".
class DecimalSeparator {
public:
    explicit DecimalSeparator(std::string text) : text_(std::move(text)) {}
    std::string_view Text() const { return text_; }

private:
    std::string text_;
};

}  // namespace brevanta
