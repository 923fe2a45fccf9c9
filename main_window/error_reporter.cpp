#include "error_reporter.h"

#include <QApplication>
#include <QMessageBox>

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

QString ErrorBoxText(const std::exception& error) {
    QString text = InnermostMessage(error);
    if (!text.isEmpty() && text.back().unicode() > u'.') text += u'.';
    return text;
}

void MessageBoxReporter::Report(const std::exception& error) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), ErrorBoxText(error), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

}  // namespace brevanta
