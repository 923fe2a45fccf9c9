#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <optional>
#include <string>
#include <utility>

#include "comparison/engine.h"
#include "comparison/places.h"
#include "main_window/place_filter.h"

namespace brevanta {

// The engine's ranking as a table, one row per ranked place in the order
// last asked of sort(): the place ("City, State"), the comparable salary and
// the five categories, each as the window writes it; the home and the target
// marked after the place's name and in bold. Every figure is the ranking's;
// nothing is asked of the store. The row headers are the rows' places in the
// order. Each cell's accessible text says what a screen reader reading the
// row should hear: the rank, the place and its mark, each figure after its
// column's name.
class RankingModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { PlaceColumn, SalaryColumn, FirstCategoryColumn };
    static constexpr int kColumns = FirstCategoryColumn + static_cast<int>(CategoryCount);
    // What a place's cell is drawn from, each in UTF-8 (QByteArray): the city
    // as shown, and what follows it, ", State" and the mark.
    enum Role { ShownCityRole = Qt::UserRole, ShownTailRole };

    explicit RankingModel(DecimalSeparator decimalSeparator, QObject* parent = nullptr);

    // A new ranking of `places`, in the order last asked of sort(); the marks are cleared.
    void Reset(Places places, Ranking ranking);
    void Clear();
    // The same places at another salary, marks and order kept
    // (Ranking::Rerank); a failure leaves no rows.
    void Rerank(std::int32_t salary, const Deadline& deadline);
    // The rows by a figure's column (the comparable salary or a category),
    // the least first or the greatest, equal ones in the window's order as
    // everywhere (Ranking::OrderBy); a column < 0 is the ranking's own order,
    // the salary's, the least first. The place column sorts nothing: the
    // places come in a figure's order, as the terminal ranks them.
    void sort(int column, Qt::SortOrder order) override;
    int SortColumn() const { return sortColumn_; }
    Qt::SortOrder SortOrder() const { return sortOrder_; }
    // The places (indices into Places) marked as the home and the target.
    void Mark(std::optional<std::uint32_t> home, std::optional<std::uint32_t> target);
    std::optional<std::uint32_t> Home() const { return home_; }

    const Places& RankedPlaces() const { return places_; }
    std::uint32_t PlaceAt(int row) const { return view_[static_cast<std::size_t>(row)]; }
    int RowOf(std::uint32_t place) const;
    // Whether the place's city or state contains `text`, letter case ignored.
    bool Contains(int row, const QString& text) const;
    // What a screen reader hears of a row's place: "Rank 8, Austin, Texas",
    // and where only some rows are shown, its place among them first:
    // "Row 1 of 27, rank 8, Austin, Texas".
    QString SpokenPlace(int row, std::optional<std::pair<int, int>> shownRowOf = std::nullopt) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString MarkText(std::uint32_t place) const;
    QString PlaceText(std::uint32_t place) const;
    QString FigureText(std::uint32_t place, int column) const;
    QString SpokenText(std::uint32_t place, int row, int column) const;
    void MakeView();

    DecimalSeparator decimalSeparator_;
    Places places_;
    Ranking ranking_;
    std::vector<std::uint32_t> view_;  // the ranked places in the rows' order
    int sortColumn_ = SalaryColumn;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::vector<QString> shownStates_;
    std::optional<std::uint32_t> home_, target_;
};

// Keeps the rows whose place or state contains the filter, and those it names
// by any reading (PlaceFilter), in the model's order: a sort is the model's
// own (RankingModel::sort). A filtered row's place says where it stands among
// the rows kept. The columns have no names of their own to assistive
// technologies: each cell names its column (the header shows the model's), so
// a screen reader says the name once.
class RankingProxy final : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit RankingProxy(RankingModel* model, QObject* parent = nullptr);
    void SetFilter(const QString& text);
    const QString& Filter() const { return filter_; }
    // The place file's facts for the filter; none: not read for this ranking.
    void SetPlaceFacts(std::shared_ptr<const PlaceFacts> facts);
    bool PlaceFactsRead() const { return named_.Facts() != nullptr; }
    void sort(int column, Qt::SortOrder order) override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    RankingModel* model_;
    QString filter_;
    PlaceFilter named_;
};

}  // namespace brevanta
