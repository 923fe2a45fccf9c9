#pragma once

#include <QListWidget>

namespace brevanta {

// A single-selection list whose user can move the selection but never clear
// it: a click on empty space, a ctrl-click or ctrl+space on the selected item
// leave it selected. Selecting from code is unaffected. Only while it has the
// keyboard focus does it tell assistive technologies that its current city
// has the focus.
class CityListBox final : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
};

}  // namespace brevanta
