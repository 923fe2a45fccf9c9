#include "shown_text/shown_text.h"

#include "shown_text/quote.h"

namespace brevanta {
namespace {

// The message of the innermost error that has one; an empty innermost message
// falls back to the enclosing one.
std::string InnermostMessage(const std::exception& error) {
    std::string own = error.what();
    try {
        std::rethrow_if_nested(error);
    } catch (const std::exception& inner) {
        std::string innermost = InnermostMessage(inner);
        return innermost.empty() ? own : innermost;
    } catch (...) {
    }
    return own;
}

}  // namespace

// Laying out megabytes of text in a list or a label would freeze the window,
// a line break would draw a name over its neighbours, and a direction
// control could turn the caption's own words around. The stored bytes
// still identify the state, and the ID the city.
std::string ShownName(std::string_view name) { return MessageQuote(name); }

std::string ErrorBoxText(const std::exception& error) {
    std::string text = InnermostMessage(error);
    // Any byte of a character beyond ASCII is above '.'.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

}  // namespace brevanta
