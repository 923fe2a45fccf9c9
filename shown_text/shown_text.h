#pragma once

#include <QString>
#include <exception>
#include <string>
#include <string_view>

namespace brevanta {

// A name from the price file as every list, picker and caption shows it: cut
// and kept to one line as MessageQuote() keeps a quoted value.
QString ShownName(std::string_view name);

// A shown name as it stands inside the program's own words: a name that holds
// right-to-left letters or bidirectional controls is isolated, so that it can
// reorder only itself, never the words around it.
std::string Isolated(const QString& name);

// The text the error box shows for an error: the innermost message of a
// nested error unless that one is empty, with a full stop appended unless the
// message ends in "." or a character of lower code (such as ")" or a blank).
QString ErrorBoxText(const std::exception& error);

}  // namespace brevanta
