#include "main_window/error_reporter.h"

#include <QApplication>
#include <QMessageBox>

namespace brevanta {
namespace {

// The box wraps its text only between words, so a word wider than the box (a
// long value quoted whole) would run past its edge: a zero-width space after
// every few characters of a long word lets it wrap there.
QString WithBreakOpportunities(const QString& text) {
    constexpr int kLongestRun = 32;
    QString out;
    out.reserve(text.size() + text.size() / kLongestRun);
    int run = 0;
    for (const QChar c : text) {
        out += c;
        if (c.isSpace()) {
            run = 0;
        } else if (!c.isHighSurrogate() && ++run == kLongestRun) {
            out += QChar(0x200B);
            run = 0;
        }
    }
    return out;
}

}  // namespace

void MessageBoxReporter::Report(const std::exception& error) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), QString(), QMessageBox::Ok,
                    QApplication::activeWindow());
    // The message quotes the price file and SQLite's words about it: as rich
    // text it could load a resource, follow a link or lay out endless tables.
    box.setTextFormat(Qt::PlainText);
    box.setText(WithBreakOpportunities(QString::fromStdString(ErrorBoxText(error))));
    box.exec();
}

}  // namespace brevanta
