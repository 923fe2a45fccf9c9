#pragma once

#include <QTableView>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "price_store/price_store.h"

class QLabel;
class QLineEdit;

namespace brevanta {

class Announcer;
class RankingModel;
class RankingProxy;

// A place as the main window's lists hold it: its ID and stored names.
struct PlaceKey {
    std::int32_t id = 0;
    std::string state, city;
    bool listed = true;

    CityKey Key() const { return {id, state, city, listed}; }
    bool operator==(const PlaceKey&) const = default;
};

// The ranking's table: Ctrl+C copies the selected rows as tab-separated text
// under a line of the headers. Reached by the keyboard, it tells assistive
// technologies which cell is current.
class RankingTable final : public QTableView {
    Q_OBJECT

public:
    explicit RankingTable(QWidget* parent);
    QString SelectedText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

// Every area of the price file compared with the main window's home at its
// salary, the cheapest first: a table that sorts by any column, a filter on
// the place and state, the home and target marked. Not modal; Escape closes
// it. Enter or a double click on a row hands its place to `pick`.
class RankingWindow final : public QWidget {
    Q_OBJECT

public:
    RankingWindow(DecimalSeparator decimalSeparator, std::function<void(const PlaceKey&)> pick, QWidget* parent);
    ~RankingWindow() override;

    // Ranks again where the home or the salary differ from the last ranking
    // (or after Forget()), and marks the home's and the target's rows. A new
    // salary alone re-ranks what the table holds while the store says the
    // file is the one ranked, and reads it again otherwise. A failure empties
    // the table and is thrown.
    void Follow(PriceStore& store, const PlaceKey& home, const std::optional<PlaceKey>& target, std::int32_t salary,
                const Deadline& deadline);
    void Forget();  // the next Follow ranks again
    void Clear();   // no rows, and the next Follow ranks again

    // "N of M areas", as shown under the filter and told to a screen reader.
    QString CountText() const;

    QLabel* Caption = nullptr;
    QLabel* FilterLabel = nullptr;
    QLineEdit* Filter = nullptr;
    QLabel* Count = nullptr;
    RankingTable* Table = nullptr;
    RankingModel* Model = nullptr;
    RankingProxy* Proxy = nullptr;
    Announcer* Announcements = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FilterChanged();
    void UpdateCount();
    void ShowCaption();
    std::optional<std::uint32_t> Find(const std::optional<PlaceKey>& key) const;

    DecimalSeparator decimalSeparator_;
    std::function<void(const PlaceKey&)> pick_;
    struct Ranked {
        PlaceKey home;
        std::int32_t salary = 0;
        std::optional<PriceStore::FileVersion> version;  // the file's before it was read
    };
    std::optional<Ranked> ranked_;
};

}  // namespace brevanta
