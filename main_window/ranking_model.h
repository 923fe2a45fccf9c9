#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <optional>
#include <string>

#include "comparison/engine.h"
#include "comparison/places.h"

namespace brevanta {

// The engine's ranking as a table, one row per ranked place in the ranking's
// order: a mark for the home and the target, the place ("City, State"), the
// comparable salary and the five categories, each as the window writes it.
// Every figure is the ranking's; nothing is asked of the store. Each cell's
// accessible text says what a screen reader reading the row should hear:
// the rank and mark, the place, and each figure after its column's header.
class RankingModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { MarkColumn, PlaceColumn, SalaryColumn, FirstCategoryColumn };
    static constexpr int kColumns = FirstCategoryColumn + static_cast<int>(CategoryCount);

    explicit RankingModel(DecimalSeparator decimalSeparator, QObject* parent = nullptr);

    // A new ranking of `places`, in the order last asked of Sort(); the marks are cleared.
    void Reset(Places places, Ranking ranking);
    void Clear();
    // The same places at another salary, marks and order kept
    // (Ranking::Rerank); a failure leaves no rows.
    void Rerank(std::int32_t salary, const Deadline& deadline);
    // The rows by a column's figures (a column < 0: the ranking's own order),
    // the least first or the greatest, equal ones in the window's order as
    // everywhere (SortPlaces).
    void sort(int column, Qt::SortOrder order) override;
    // The places (indices into Places) that the mark column names.
    void Mark(std::optional<std::uint32_t> home, std::optional<std::uint32_t> target);

    const Places& RankedPlaces() const { return places_; }
    std::uint32_t PlaceAt(int row) const { return view_[static_cast<std::size_t>(row)]; }
    // What a column sorts by: the ranked figure, the place's shown name, the mark.
    bool Less(std::uint32_t a, std::uint32_t b, int column) const;
    // Whether the place's city or state contains `text`, letter case ignored.
    bool Contains(int row, const QString& text) const;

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
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::vector<QString> shownStates_;
    std::optional<std::uint32_t> home_, target_;
};

// Keeps the rows whose place or state contains the filter, in the model's
// order: a sort is the model's own (RankingModel::Sort).
class RankingProxy final : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit RankingProxy(RankingModel* model, QObject* parent = nullptr);
    void SetFilter(const QString& text);
    void sort(int column, Qt::SortOrder order) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    RankingModel* model_;
    QString filter_;
};

}  // namespace brevanta
