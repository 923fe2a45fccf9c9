#include "shown_text/shown_text.h"

#include "price_store/value_text.h"

namespace brevanta {
namespace {

// The message of the innermost error that has one; an empty innermost message
// falls back to the enclosing one.
QString InnermostMessage(const std::exception& error) {
    QString own = QString::fromUtf8(error.what());
    try {
        std::rethrow_if_nested(error);
    } catch (const std::exception& inner) {
        QString innermost = InnermostMessage(inner);
        return innermost.isEmpty() ? own : innermost;
    } catch (...) {
    }
    return own;
}

}  // namespace

// Laying out megabytes of text in a list or a label would freeze the window,
// a line break would draw a name over its neighbours, and a direction
// control could turn the caption's own words around. The stored bytes
// still identify the state, and the ID the city.
QString ShownName(std::string_view name) { return QString::fromStdString(MessageQuote(name)); }

QString ErrorBoxText(const std::exception& error) {
    QString text = InnermostMessage(error);
    if (!text.isEmpty() && text.back().unicode() > u'.') text += u'.';
    return text;
}

}  // namespace brevanta
