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
class ErrorReporter;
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

// What one copy of the ranking's rows may hold, so that copying any selection
// ends within the answer time and keeps the window within its memory: the
// rows, and their text as the clipboard holds it (UTF-16).
inline constexpr qsizetype MaxCopiedRows = 100000;
inline constexpr qsizetype MaxCopiedBytes = 16 * 1024 * 1024;

// The ranking's table: Ctrl+C asks for the selected rows to be copied.
// Reached by the keyboard, it tells assistive technologies which cell is
// current.
class RankingTable final : public QTableView {
    Q_OBJECT

public:
    explicit RankingTable(QWidget* parent);
    // The selected rows as tab-separated text under a line of the headers;
    // fails, before building any of it where it can, beyond the copy's bounds.
    QString SelectedText() const;

signals:
    void copyAsked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

// Every area of the price file compared with the main window's home at its
// salary, the cheapest first: a table that sorts by any column, a filter on
// the place and state, the home and target marked. Not modal; Escape closes
// it. Enter or a double click on a row hands its place to `pick`; Ctrl+C
// copies the selected rows, and a copy beyond its bounds goes to `reporter`.
class RankingWindow final : public QWidget {
    Q_OBJECT

public:
    RankingWindow(DecimalSeparator decimalSeparator, std::function<void(const PlaceKey&)> pick,
                  ErrorReporter& reporter, QWidget* parent);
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
    ErrorReporter& reporter_;
    struct Ranked {
        PlaceKey home;
        std::int32_t salary = 0;
        std::optional<PriceStore::FileVersion> version;  // the file's before it was read
    };
    std::optional<Ranked> ranked_;
};

}  // namespace brevanta
