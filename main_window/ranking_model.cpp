#include "main_window/ranking_model.h"

#include <QFont>
#include <algorithm>
#include <optional>

#include "shown_text/characters.h"
#include "shown_text/quote.h"
#include "shown_text/shown_text.h"

namespace brevanta {
namespace {

int CompareFolded(std::string_view a, std::string_view b) {
    const auto fold = [](char c) { return static_cast<unsigned char>(AsciiLower(c)); };
    const auto [ai, bi] =
        std::mismatch(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return fold(x) == fold(y); });
    if (ai == a.end()) return bi == b.end() ? 0 : -1;
    if (bi == b.end()) return 1;
    return fold(*ai) < fold(*bi) ? -1 : 1;
}

}  // namespace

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
        ranking_ = {};
        view_.clear();
        endResetModel();
        throw;
    }
    MakeView();
    endResetModel();
}

void RankingModel::MakeView() {
    const bool dearestFirst = sortOrder_ == Qt::DescendingOrder;
    if (sortColumn_ == SalaryColumn || sortColumn_ >= FirstCategoryColumn) {
        const std::optional<std::size_t> category =
            sortColumn_ == SalaryColumn ? std::nullopt
                                        : std::optional<std::size_t>(sortColumn_ - FirstCategoryColumn);
        view_ = ranking_.OrderBy(category, dearestFirst);
        return;
    }
    view_ = ranking_.Order();
    if (sortColumn_ >= 0)
        SortPlaces(view_, [this](std::uint32_t a, std::uint32_t b) { return Less(a, b, sortColumn_); }, dearestFirst);
}

void RankingModel::sort(int column, Qt::SortOrder order) {
    if (column >= kColumns) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The rows a view keeps (its current cell, its selection's corners) follow their places.
    const QModelIndexList kept = persistentIndexList();
    std::vector<std::uint32_t> keptPlaces;
    keptPlaces.reserve(static_cast<std::size_t>(kept.size()));
    for (const QModelIndex& index : kept)
        keptPlaces.push_back(PlaceAt(index.row()));
    sortColumn_ = column;
    sortOrder_ = order;
    MakeView();
    if (!kept.isEmpty()) {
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

void RankingModel::Mark(std::optional<std::uint32_t> home, std::optional<std::uint32_t> target) {
    if (home == home_ && target == target_) return;
    home_ = home;
    target_ = target;
    // Only two rows change, but finding them in the order costs as much as a repaint of all.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1),
                         {Qt::DisplayRole, Qt::FontRole, Qt::AccessibleTextRole});
}

int RankingModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(view_.size());
}

int RankingModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QString RankingModel::MarkText(std::uint32_t place) const {
    const bool home = home_ == place, target = target_ == place;
    if (home && target) return QStringLiteral("(home, target)");
    if (home) return QStringLiteral("(home)");
    if (target) return QStringLiteral("(target)");
    return {};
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

// Orca reads a row on Up and Down as its cells' names alone, with neither the
// column headers nor the row header (the rank): so each cell names them.
QString RankingModel::SpokenText(std::uint32_t place, int row, int column) const {
    switch (column) {
        case MarkColumn: {
            const QString rank = QStringLiteral("Rank %1").arg(row + 1);
            const QString mark = MarkText(place);  // "(home)" is heard as "Rank 4, home"
            return mark.isEmpty() ? rank : rank + QStringLiteral(", ") + mark.mid(1, mark.size() - 2);
        }
        case PlaceColumn:
            return PlaceText(place);
        case SalaryColumn: {
            // "50000 $" is read aloud as "50000 dollars", as the window's announcements say it.
            QString money = FigureText(place, column);
            if (money.endsWith(QStringLiteral(" $"))) money.chop(2);
            return headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() + u' ' + money +
                   QStringLiteral(" dollars");
        }
        default:
            return headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() + u' ' + FigureText(place, column);
    }
}

QVariant RankingModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const std::uint32_t place = PlaceAt(index.row());
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == MarkColumn) return MarkText(place);
            if (index.column() == PlaceColumn) return PlaceText(place);
            return FigureText(place, index.column());
        case Qt::AccessibleTextRole:
            return SpokenText(place, index.row(), index.column());
        case Qt::ToolTipRole:
            // A long place is cut in its column: the pointer over it shows it whole.
            if (index.column() == PlaceColumn) return PlaceText(place);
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
        case MarkColumn:
            return QStringLiteral("Mark");
        case PlaceColumn:
            return QStringLiteral("Place");
        case SalaryColumn:
            return QStringLiteral("Comparable salary");
        default: {
            // The categories as the window's captions word them, without the colon.
            for (const CategoryNames& names : Categories) {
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

bool RankingModel::Less(std::uint32_t a, std::uint32_t b, int column) const {
    switch (column) {
        case MarkColumn: {
            // The marked rows first: the home, then the target.
            const auto key = [this](std::uint32_t p) { return home_ == p ? 0 : target_ == p ? 1 : 2; };
            return key(a) < key(b);
        }
        case PlaceColumn: {
            const int city = CompareFolded(places_.City(a), places_.City(b));
            return city != 0 ? city < 0 : CompareFolded(places_.State(a), places_.State(b)) < 0;
        }
        case SalaryColumn:
            return ranking_.SalaryStanding(a) < ranking_.SalaryStanding(b);
        default: {
            const auto k = static_cast<std::size_t>(column - FirstCategoryColumn);
            return ranking_.Percent(a, k) < ranking_.Percent(b, k);
        }
    }
}

bool RankingModel::Contains(int row, const QString& text) const {
    const std::uint32_t place = PlaceAt(row);
    if (shownStates_[places_.StateOf(place)].contains(text, Qt::CaseInsensitive)) return true;
    const std::string_view city = places_.City(place);
    // A short name of printable ASCII is shown as stored; building every
    // shown name made a filter of 10^4 rows take 50 ms.
    if (ShownAsItIs(city))
        return QLatin1StringView(city.data(), static_cast<qsizetype>(city.size())).contains(text, Qt::CaseInsensitive);
    return QString::fromStdString(ShownName(city)).contains(text, Qt::CaseInsensitive);
}

RankingProxy::RankingProxy(RankingModel* model, QObject* parent) : QSortFilterProxyModel(parent), model_(model) {
    setSourceModel(model);
    setDynamicSortFilter(true);
}

void RankingProxy::SetFilter(const QString& text) {
    if (text == filter_) return;
    filter_ = text;
    // Rebuilt whole: row by row, the removals took 4.6 s on 10^5 rows.
    invalidate();
}

void RankingProxy::sort(int column, Qt::SortOrder order) { model_->sort(column, order); }

bool RankingProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return filter_.isEmpty() || model_->Contains(sourceRow, filter_);
}

}  // namespace brevanta
