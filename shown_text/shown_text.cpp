#include "shown_text/shown_text.h"

#include <QChar>
#include <QList>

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
// and a line break would draw a name over its neighbours. The stored bytes
// still identify the state, and the ID the city.
QString ShownName(std::string_view name) { return QString::fromStdString(MessageQuote(name)); }

std::string Isolated(const QString& name) {
    for (const char32_t c : name.toUcs4()) {
        switch (QChar::direction(c)) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirAN:
            case QChar::DirLRE:
            case QChar::DirLRO:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirPDF:
            case QChar::DirLRI:
            case QChar::DirRLI:
            case QChar::DirFSI:
            case QChar::DirPDI:
                return (QChar(0x2068) + name + QChar(0x2069)).toStdString();
            default:
                break;
        }
    }
    return name.toStdString();
}

QString ErrorBoxText(const std::exception& error) {
    QString text = InnermostMessage(error);
    if (!text.isEmpty() && text.back().unicode() > u'.') text += u'.';
    return text;
}

}  // namespace brevanta
