#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace brevanta {

// A name from the price file as every list, picker, caption and announcement
// shows it, in UTF-8: MessageQuote(), cut, kept to one line, its direction
// controls balanced and, where it can reorder anything, isolated. It can
// stand inside the program's own words as it is.
std::string ShownName(std::string_view name);

// The text the error box shows for an error, in UTF-8: the innermost message
// of a nested error unless that one is empty, with a full stop appended unless
// the message ends in "." or a character of lower code (such as ")" or a blank).
std::string ErrorBoxText(const std::exception& error);

}  // namespace brevanta
