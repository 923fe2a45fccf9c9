// What a screen reader hears of the ranking window beyond each control's own
// name and role: what the window holds, said with its name as it becomes
// active; the choices' values; and every change of sort or filter and every
// dead end of the keyboard, told once the user pauses.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "main_window/announcer.h"
#include "main_window/ranking_model.h"
#include "main_window/ranking_window.h"

namespace brevanta {
namespace {

// Each change of a description is an event for the screen reader, so an
// unchanged one is left alone.
void SetDescription(QWidget* control, const QString& description) {
    if (control->accessibleDescription() != description) control->setAccessibleDescription(description);
}

}  // namespace

QString RankingWindow::CountText() const {
    return QStringLiteral("%1 of %2 areas").arg(Proxy->rowCount()).arg(Model->rowCount());
}

QString RankingWindow::SortText() const {
    return QStringLiteral("Sorted by %1, %2").arg(SortChoice->currentText(), OrderChoice->currentText().toLower());
}

QString RankingWindow::FilteredCountText() const {
    if (Proxy->Filter().isEmpty()) return CountText();
    return QStringLiteral("Filtered by '%1': %2").arg(Proxy->Filter(), CountText());
}

// A screen reader says a window's description after its name as the window
// becomes active, so whoever opens the ranking hears what it holds, a filter
// still in force included: "Every area compared with Austin, Texas, at a
// salary of 85000 dollars. Sorted by Salary, cheapest first. 485 of 485 areas."
// The choices' values are their descriptions: it says only their labels.
void RankingWindow::Describe() {
    QStringList said;
    if (QString caption = Caption->text(); !caption.isEmpty()) {
        // "85000 $" is read aloud as "85000 dollars", as the window's announcements say it.
        if (caption.endsWith(QStringLiteral(" $"))) caption = caption.chopped(2) + QStringLiteral(" dollars");
        said << caption;
    }
    said << SortText() << FilteredCountText();
    SetDescription(this, said.join(QStringLiteral(". ")) + u'.');
    SetDescription(SortChoice, SortChoice->currentText());
    SetDescription(OrderChoice, OrderChoice->currentText());
}

void RankingWindow::Tell(std::function<QString()> words) {
    told_ = std::move(words);
    Announcements->Announce();
}

QString RankingWindow::DeadEndText(RankingTable::DeadEnd where) const {
    switch (where) {
        case RankingTable::DeadEnd::FirstColumn:
            return QStringLiteral("First column.");
        case RankingTable::DeadEnd::LastColumn:
            return QStringLiteral("Last column.");
        case RankingTable::DeadEnd::FirstRow:
            return QStringLiteral("First row.");
        case RankingTable::DeadEnd::LastRow:
            return QStringLiteral("Last row.");
        case RankingTable::DeadEnd::NoRows:
            return QStringLiteral("No rows. ") + FilteredCountText() + u'.';
    }
    return {};
}

}  // namespace brevanta
