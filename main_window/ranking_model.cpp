/*
 * Serves a ranking of places as a table and filters it by typed text. RankingModel owns the
 * places, their ranking and view_, which gives the place of each row; a sort rebuilds view_ but
 * moves no place, so place numbers hold until the next Reset. Texts for the eye and for a screen
 * reader are made when a view asks. RankingProxy lies over the model, hides rows that do not match
 * and hands sorting down, so a source row plus one remains the rank whatever is hidden. Reset
 * supplies the places that Rerank and Mark then refer to.
 */
#include "main_window/ranking_model.h"

#include <QFont>
#include <algorithm>
#include <optional>

#include "shown_text/quote.h"
#include "shown_text/shown_text.h"

namespace brevanta {

RankingModel::RankingModel(DecimalSeparator decimalSeparator, QObject* parent)
    : QAbstractTableModel(parent), decimalSeparator_(std::move(decimalSeparator)) {}

void RankingModel::Reset(Places places, Ranking ranking) {
    beginResetModel();
    places_ = std::move(places);
    ranking_ = std::move(ranking);
    shownStates_.clear();
    shownStates_.reserve(places_.States().size());
    for (const std::string& state : places_.States())
        shownStates_.push_back(QString::fromStdString(ShownName(state)));
    // The marks are numbers into the old places and would point at others in the new.
    home_.reset();
    target_.reset();
    MakeView();
    endResetModel();
}

void RankingModel::Clear() { Reset({}, {}); }

void RankingModel::Rerank(std::int32_t salary, const Deadline& deadline) {
    beginResetModel();
    try {
        ranking_.Rerank(places_, salary, deadline);
    } catch (...) {
        // When ranking fails, as it may at the deadline, the reset still ends, with no rows: views
        // are not left waiting and no stale order is shown. Places and marks are kept.
        ranking_ = {};
        view_.clear();
        endResetModel();
        throw;
    }
    MakeView();
    endResetModel();
}

void RankingModel::MakeView() {
    // No category means order by salary. A category column gives its offset, so
    // FirstCategoryColumn itself is category 0.
    const std::optional<std::size_t> category =
        sortColumn_ == SalaryColumn ? std::nullopt : std::optional<std::size_t>(sortColumn_ - FirstCategoryColumn);
    view_ = ranking_.OrderBy(category, sortOrder_ == Qt::DescendingOrder);
}

void RankingModel::sort(int column, Qt::SortOrder order) {
    // Qt's views pass -1 to ask for no sort column; here that means by salary, ascending.
    if (column < 0) {
        column = SalaryColumn;
        order = Qt::AscendingOrder;
    }
    if (column < SalaryColumn || column >= kColumns || (column == sortColumn_ && order == sortOrder_)) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The rows a view keeps (its current cell, its selection's corners) follow their places.
    const QModelIndexList kept = persistentIndexList();
    // The places are noted before MakeView, since the old row numbers mean nothing after it.
    std::vector<std::uint32_t> keptPlaces;
    keptPlaces.reserve(static_cast<std::size_t>(kept.size()));
    for (const QModelIndex& index : kept)
        keptPlaces.push_back(PlaceAt(index.row()));
    sortColumn_ = column;
    sortOrder_ = order;
    MakeView();
    if (!kept.isEmpty()) {
        // The inverse of view_, sized by the places because they index it: a view_ of 2, 0, 1
        // gives rows 1, 2, 0, so an index kept on place 0 moves to row 1.
        std::vector<std::uint32_t> rowOf(places_.size());
        for (std::size_t row = 0; row < view_.size(); ++row)
            rowOf[view_[row]] = static_cast<std::uint32_t>(row);
        QModelIndexList moved;
        moved.reserve(kept.size());
        for (qsizetype i = 0; i < kept.size(); ++i)
            moved.append(index(static_cast<int>(rowOf[keptPlaces[static_cast<std::size_t>(i)]]), kept[i].column()));
        changePersistentIndexList(kept, moved);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Announces just the roles that depend on a mark; the display text has none. With no rows there is
// no valid index to announce.
void RankingModel::Mark(std::optional<std::uint32_t> home, std::optional<std::uint32_t> target) {
    if (home == home_ && target == target_) return;
    home_ = home;
    target_ = target;
    // Only two rows change, but finding them in the order costs as much as a repaint of all.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1),
                         {Qt::FontRole, Qt::AccessibleTextRole, Qt::ToolTipRole, ShownTailRole});
}

// A valid parent is a cell, and the cells of a flat table have no children.
int RankingModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(view_.size());
}

int RankingModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QString RankingModel::MarkText(std::uint32_t place) const {
    const bool home = home_ == place, target = target_ == place;
    if (home && target) return QStringLiteral(" (home, target)");
    if (home) return QStringLiteral(" (home)");
    if (target) return QStringLiteral(" (target)");
    return {};
}

int RankingModel::RowOf(std::uint32_t place) const {
    const auto row = std::find(view_.begin(), view_.end(), place);
    return row == view_.end() ? -1 : static_cast<int>(row - view_.begin());
}

QString RankingModel::PlaceText(std::uint32_t place) const {
    return QString::fromStdString(ShownName(places_.City(place))) + QStringLiteral(", ") +
           shownStates_[places_.StateOf(place)];
}

QString RankingModel::FigureText(std::uint32_t place, int column) const {
    if (column == SalaryColumn) return QString::fromStdString(KeptPaceText(ranking_.Salary(place), decimalSeparator_));
    return QString::fromStdString(
        PercentText(ranking_.Percent(place, static_cast<std::size_t>(column - FirstCategoryColumn))));
}

QString RankingModel::SpokenPlace(int row, std::optional<std::pair<int, int>> shownRowOf) const {
    const std::uint32_t place = PlaceAt(row);
    // The ranking's row 41, shown third of 10, begins "Row 3 of 10, rank 42, ".
    QString spoken =
        shownRowOf
            ? QStringLiteral("Row %1 of %2, rank %3, ").arg(shownRowOf->first + 1).arg(shownRowOf->second).arg(row + 1)
            : QStringLiteral("Rank %1, ").arg(row + 1);
    spoken += PlaceText(place);
    // " (home)" is heard as ", home".
    const QString mark = MarkText(place);
    // Drops the space and the brackets: " (home)" has 7 characters, and the 4 from the third on
    // are "home".
    if (!mark.isEmpty()) spoken += QStringLiteral(", ") + mark.mid(2, mark.size() - 3);
    return spoken;
}

// Orca reads a row on Up and Down as its cells' names alone, with neither the
// column headers nor the row header (the rank): so each cell names them.
QString RankingModel::SpokenText(std::uint32_t place, int row, int column) const {
    if (column == PlaceColumn) return SpokenPlace(row);
    const QString header = headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    if (column == SalaryColumn) {
        // "50000 $" is read aloud as "50000 dollars", as the window's announcements say it.
        QString money = FigureText(place, column);
        if (money.endsWith(QStringLiteral(" $"))) money.chop(2);
        return header + u' ' + money + QStringLiteral(" dollars");
    }
    return header + u' ' + FigureText(place, column);
}

QVariant RankingModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const std::uint32_t place = PlaceAt(index.row());
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == PlaceColumn) return PlaceText(place);
            return FigureText(place, index.column());
        case Qt::AccessibleTextRole:
            return SpokenText(place, index.row(), index.column());
        // City and tail come separately, as UTF-8 bytes; the tail adds the marks that DisplayRole
        // leaves out.
        case ShownCityRole:
            if (index.column() == PlaceColumn) return QByteArray::fromStdString(ShownName(places_.City(place)));
            return {};
        case ShownTailRole:
            if (index.column() == PlaceColumn)
                return (QStringLiteral(", ") + shownStates_[places_.StateOf(place)] + MarkText(place)).toUtf8();
            return {};
        case Qt::ToolTipRole:
            // A long place is cut in its column: the pointer over it shows it whole.
            if (index.column() == PlaceColumn) return PlaceText(place) + MarkText(place);
            return {};
        case Qt::FontRole:
            if (home_ == place || target_ == place) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::TextAlignmentRole:
            if (index.column() >= SalaryColumn) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant RankingModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical) return section + 1;
    switch (section) {
        case PlaceColumn:
            return QStringLiteral("Place");
        case SalaryColumn:
            return QStringLiteral("Comparable salary");
        default: {
            // The categories as the window's captions word them, without the colon.
            for (const CategoryNames& names : Categories) {
                // A category's column is its enum value counted from FirstCategoryColumn; a
                // section that matches none leaves the loop and gets an empty header.
                if (static_cast<int>(names.category) + FirstCategoryColumn == section) {
                    QString label = QString::fromUtf8(names.label);
                    if (label.endsWith(u':')) label.chop(1);
                    return label;
                }
            }
            return {};
        }
    }
}

bool RankingModel::Contains(int row, const QString& text) const {
    const std::uint32_t place = PlaceAt(row);
    // State and city are searched apart, so a text that spans the comma between them matches
    // neither here.
    if (shownStates_[places_.StateOf(place)].contains(text, Qt::CaseInsensitive)) return true;
    const std::string_view city = places_.City(place);
    // A short name of printable ASCII is shown as stored; building every
    // shown name made a filter of 10^4 rows take 50 ms.
    if (ShownAsItIs(city))
        return QLatin1StringView(city.data(), static_cast<qsizetype>(city.size())).contains(text, Qt::CaseInsensitive);
    // Other names pay for the conversion, so that the search sees what the table shows.
    return QString::fromStdString(ShownName(city)).contains(text, Qt::CaseInsensitive);
}

RankingProxy::RankingProxy(RankingModel* model, QObject* parent) : QSortFilterProxyModel(parent), model_(model) {
    // named_ holds its answers by old place number, so it is dropped before the reset brings new
    // places. A sort keeps the numbers and needs no such step.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { named_.Forget(); });
    setSourceModel(model);
    setDynamicSortFilter(true);
}

void RankingProxy::SetFilter(const QString& text) {
    if (text == filter_) return;
    filter_ = text;
    named_.SetText(text.toStdString());
    // Rebuilt whole: row by row, the removals took 4.6 s on 10^5 rows.
    invalidate();
}

void RankingProxy::SetPlaceFacts(std::shared_ptr<const PlaceFacts> facts) {
    named_.SetFacts(std::move(facts));
    // Without a text each row passes, whatever the facts.
    if (!filter_.isEmpty()) invalidate();
}

// The proxy keeps the model's row order, so sorting the model is enough and its rows stay ranks.
void RankingProxy::sort(int column, Qt::SortOrder order) { model_->sort(column, order); }

QVariant RankingProxy::data(const QModelIndex& index, int role) const {
    // Under a filter the position in the list and the rank can differ, so both are spoken;
    // otherwise the model's own text serves.
    if (role == Qt::AccessibleTextRole && index.column() == RankingModel::PlaceColumn && !filter_.isEmpty())
        return model_->SpokenPlace(mapToSource(index).row(), std::pair(index.row(), rowCount()));
    return QSortFilterProxyModel::data(index, role);
}

QVariant RankingProxy::headerData(int section, Qt::Orientation orientation, int role) const {
    // The column labels are withheld here; SpokenText takes them straight from the model's
    // headerData.
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)) return {};
    // Qt maps a row section to its source row first, so a filtered row still shows its rank.
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

bool RankingProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    // An empty filter decides at once, then a lookup among the named places, and last the text
    // search, which may have to build strings.
    return filter_.isEmpty() || named_.Names(model_->RankedPlaces(), model_->PlaceAt(sourceRow)) ||
           model_->Contains(sourceRow, filter_);
}

}  // namespace brevanta
