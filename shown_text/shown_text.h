#pragma once

#include <QString>
#include <exception>
#include <string>
#include <string_view>

namespace brevanta {

// A name from the price file as every list, picker, caption and announcement
// shows it: cut, kept to one line, its direction controls balanced and, where
// it can reorder anything, isolated, as MessageQuote() keeps a quoted value.
// It can stand inside the program's own words as it is.
QString ShownName(std::string_view name);

// The text the error box shows for an error: the innermost message of a
// nested error unless that one is empty, with a full stop appended unless the
// message ends in "." or a character of lower code (such as ")" or a blank).
QString ErrorBoxText(const std::exception& error);

}  // namespace brevanta
