#pragma once

#include <QStyledItemDelegate>
#include <QTableView>

namespace brevanta {

// What one copy of the ranking's rows may hold, so that copying any selection
// ends within the answer time and keeps the window within its memory: the
// rows, and their text as the clipboard holds it (UTF-16).
inline constexpr qsizetype MaxCopiedRows = 100000;
inline constexpr qsizetype MaxCopiedBytes = 16 * 1024 * 1024;

// The ranking's table. Tab and Shift+Tab (and with Ctrl) leave it for the
// window's other controls; the arrow keys move between its cells, and one that finds no cell
// beyond, or any key that finds no row, is told as a dead end. Ctrl+C asks for
// the selected rows to be copied. Only while it has the focus does it tell
// assistive technologies which cell is current, and reached by the keyboard
// it tells them again once it holds the focus.
class RankingTable final : public QTableView {
    Q_OBJECT

public:
    enum class DeadEnd { FirstColumn, LastColumn, FirstRow, LastRow, NoRows };
    Q_ENUM(DeadEnd)

    explicit RankingTable(QWidget* parent);
    // The selected rows as tab-separated text under a line of the headers;
    // fails, before building any of it where it can, beyond the copy's bounds.
    QString SelectedText() const;

signals:
    void copyAsked();
    void deadEnd(RankingTable::DeadEnd where);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
};

// Draws a place cut to its column's width by the rule the terminal shares
// (CutPlace): the state and the mark whole, the city's middle elided, so that
// no two places read the same. Only the rows drawn are measured.
class PlaceDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace brevanta
