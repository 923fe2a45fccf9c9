#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "main_window/ranking_table.h"
#include "price_store/price_store.h"
#include "typed_places/place_facts.h"

class QComboBox;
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

// Every area of the price file compared with the main window's home at its
// salary: a table sorted by any figure, the cheapest or the dearest first,
// chosen by its header or by "Sort by" and "Order"; a filter on the place and
// state and on what its text names as --from would read it (with the place
// file at `placesPath`, read once a ranking, where it filters); the home and
// target marked. Not modal; Escape closes it. Enter or a double click on a row
// hands its place to `pick`; Ctrl+C copies the selected rows, and a copy
// beyond its bounds, or a place file that fails, goes to `reporter`. To a
// screen reader it is a window that says what it holds, and every change of
// sort or filter and every dead end of the keyboard is told.
class RankingWindow final : public QWidget {
    Q_OBJECT

public:
    RankingWindow(DecimalSeparator decimalSeparator, std::function<void(const PlaceKey&)> pick, ErrorReporter& reporter,
                  QWidget* parent, std::string placesPath = {});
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

    // Beside `window` on the side of the screen with room for it, narrowed to
    // that room where it holds the place and the figures' first columns, else
    // at the screen's edge.
    void PlaceBeside(const QWidget& window);
    // The focus on the home's row where it is shown, else on the first row,
    // else, with no rows, on the filter.
    void FocusStart();
    // The rows by a figure's column, as the user asks it of any control: the
    // header, "Sort by" and "Order" all show it, the first row becomes the
    // current one, and a screen reader hears it.
    void SortBy(int column, Qt::SortOrder order);

    // "N of M areas", as shown under the filter and told to a screen reader.
    QString CountText() const;
    // "Sorted by Housing, cheapest first".
    QString SortText() const;
    // The count, after the filter where there is one: "Filtered by 'tex': 2 of 6 areas".
    QString FilteredCountText() const;

    QLabel* Caption = nullptr;
    QLabel* FilterLabel = nullptr;
    QLineEdit* Filter = nullptr;
    QLabel* Count = nullptr;
    QLabel* SortLabel = nullptr;
    QComboBox* SortChoice = nullptr;  // the salary, then each category
    QLabel* OrderLabel = nullptr;
    QComboBox* OrderChoice = nullptr;  // the cheapest first, or the dearest
    RankingTable* Table = nullptr;
    RankingModel* Model = nullptr;
    RankingProxy* Proxy = nullptr;
    Announcer* Announcements = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ConnectUserEvents();
    void FilterChanged();
    void FromFilterToTable();
    void HeaderSorted(int section, Qt::SortOrder order);
    void MakeCurrent(int row, bool centred);
    void UpdateCount();
    void ShowCaption();
    // What a screen reader finds in the window's and the choices' descriptions.
    void Describe();
    // After the user's pause, the screen reader hears `words`.
    void Tell(std::function<QString()> words);
    QString DeadEndText(RankingTable::DeadEnd where) const;
    std::optional<std::uint32_t> Find(const std::optional<PlaceKey>& key) const;
    std::shared_ptr<const PlaceFacts> ReadPlaceFacts(const Deadline& deadline) const;

    DecimalSeparator decimalSeparator_;
    std::function<void(const PlaceKey&)> pick_;
    ErrorReporter& reporter_;
    std::function<QString()> told_;
    QSize whole_;  // the size that shows every column, where the screen has room
    std::string placesPath_;
    struct Ranked {
        PlaceKey home;
        std::int32_t salary = 0;
        std::optional<PriceStore::FileVersion> version;  // the file's before it was read
    };
    std::optional<Ranked> ranked_;
};

}  // namespace brevanta
