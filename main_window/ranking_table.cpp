#include "main_window/ranking_table.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <algorithm>
#include <optional>

#include "main_window/ranking_model.h"
#include "shown_text/place_cut.h"
#include "types/error.h"

namespace brevanta {

RankingTable::RankingTable(QWidget* parent) : QTableView(parent) { setTabKeyNavigation(false); }

QString RankingTable::SelectedText() const {
    const QLocale english(QLocale::English);
    // Counted from the selection's ranges: a million selected rows are never listed.
    qsizetype selected = 0;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        selected += range.height();
    if (selected > MaxCopiedRows)
        throw Error(QStringLiteral("The selection holds %1 rows, more than the %2 this program copies at a time:"
                                   " select fewer and copy again")
                        .arg(english.toString(selected), english.toString(MaxCopiedRows))
                        .toStdString());
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    const int columns = model()->columnCount();
    QString text;
    // Room for the most a copy holds, reserved but touched only as it fills: no copy as it grows.
    text.reserve(MaxCopiedBytes / static_cast<qsizetype>(sizeof(QChar)));
    const auto add = [&](const QString& cell, int column) {
        text += cell;
        text += column + 1 < columns ? u'\t' : u'\n';
        if (text.size() * static_cast<qsizetype>(sizeof(QChar)) > MaxCopiedBytes)
            throw Error(QStringLiteral("The selection's text is longer than the %1 MiB this program copies at a time:"
                                       " select fewer rows and copy again")
                            .arg(MaxCopiedBytes / 1024 / 1024)
                            .toStdString());
    };
    // The headers as the header shows them.
    for (int c = 0; c < columns; ++c)
        add(horizontalHeader()->model()->headerData(c, Qt::Horizontal).toString(), c);
    for (const QModelIndex& row : rows)
        for (int c = 0; c < columns; ++c)
            add(model()->index(row.row(), c).data().toString(), c);
    return text;
}

void RankingTable::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        emit copyAsked();
        event->accept();
        return;
    }
    // Ctrl+Tab leaves it too, as it leaves any control that takes Tab for itself.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        event->modifiers().testFlag(Qt::ControlModifier)) {
        focusNextPrevChild(event->key() == Qt::Key_Tab && !event->modifiers().testFlag(Qt::ShiftModifier));
        event->accept();
        return;
    }
    // The view stays where it is at an edge, and a screen reader would say nothing.
    std::optional<DeadEnd> deadEnd;
    const QModelIndex current = currentIndex();
    const int key = event->key();
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (model()->rowCount() == 0) {
            if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right ||
                key == Qt::Key_Return || key == Qt::Key_Enter)
                deadEnd = DeadEnd::NoRows;
        } else if (current.isValid()) {
            if (key == Qt::Key_Left && current.column() == 0) deadEnd = DeadEnd::FirstColumn;
            if (key == Qt::Key_Right && current.column() == model()->columnCount() - 1) deadEnd = DeadEnd::LastColumn;
            if (key == Qt::Key_Up && current.row() == 0) deadEnd = DeadEnd::FirstRow;
            if (key == Qt::Key_Down && current.row() == model()->rowCount() - 1) deadEnd = DeadEnd::LastRow;
        }
    }
    if (deadEnd) {
        emit this->deadEnd(*deadEnd);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// The view reports its current cell as focused while taking the focus, before
// the toolkit reports the table itself; a screen reader then stays on the
// table and says no row. The cell is reported again once the table has it.
void RankingTable::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    if (!QAccessible::isActive()) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QModelIndex current = currentIndex();
            if (!hasFocus() || !current.isValid()) return;
            QAccessibleInterface* table = QAccessible::queryAccessibleInterface(this);
            QAccessibleInterface* cell = table->tableInterface()->cellAt(current.row(), current.column());
            if (cell == nullptr) return;
            QAccessibleEvent focus(cell, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        },
        Qt::QueuedConnection);
}

// The view reports its new current cell as focused even when the table has
// no focus, as when a sort from "Sort by" makes the first row current; a
// screen reader would then follow that report away from the control the user is on.
void RankingTable::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (hasFocus())
        QTableView::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous);
}

void PlaceDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem shown = option;
    initStyleOption(&shown, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // The text's room as the style lays it out: its rectangle less the margins it keeps inside.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &shown, widget).width() - 2 * margin - 1;
    const QByteArray city = index.data(RankingModel::ShownCityRole).toByteArray();
    const QByteArray tail = index.data(RankingModel::ShownTailRole).toByteArray();
    const QFontMetrics& metrics = shown.fontMetrics;
    shown.text = QString::fromStdString(CutPlace(
        std::string_view(city.constData(), static_cast<std::size_t>(city.size())),
        std::string_view(tail.constData(), static_cast<std::size_t>(tail.size())),
        static_cast<std::size_t>(std::max(room, 0)), [&metrics](std::string_view text) {
            return static_cast<std::size_t>(std::max(
                metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))), 0));
        }));
    style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, widget);
}

}  // namespace brevanta
