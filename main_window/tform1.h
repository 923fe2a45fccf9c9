#pragma once

#include <QWidget>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "main_window/announcer.h"
#include "main_window/error_reporter.h"
#include "price_store/price_store.h"
#include "types/categories.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QSlider;
class QStatusBar;
class QTimer;

namespace brevanta {

class RankingWindow;
struct PlaceKey;

// The application's title: the window's caption and every error box's.
inline constexpr const char* kApplicationTitle = "Brevanta";

// Makes the fonts the window is drawn in available to the application.
void LoadWindowFonts();

// The main window. Its handlers carry the program's behaviour; every user
// action enters through Guarded(), so no exception ever crosses a Qt frame.
// Handlers that run inside other handlers are called directly, and every
// change the code makes to a control is made with its signals blocked.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    // decimalSeparator: the user's locale decimal separator (UTF-8).
    // pricesPath: the price file the store opens; placesPath: the place file
    // the ranking's filter reads (none: the filter reads the price file alone).
    TForm1(ErrorReporter& reporter, DecimalSeparator decimalSeparator, std::string pricesPath = "Prices",
           std::string placesPath = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // The ratio of the last comparison (target Coef / home Coef); 0 until then.
    double C = 0.0;

    // Handlers and operations, public so that tests can run them the way the
    // user's events do. Those that ask the store take the deadline of the
    // user action they serve.
    void FormShow();
    void TimerTimer(const Deadline& action);
    void LoadStates(const Deadline& action);
    void CState1Change(const Deadline& action);
    void CState2Change(const Deadline& action);
    void CityList1Click(const Deadline& action);
    void UpdateComparison(const Deadline& action);
    void TSalaryChange();
    void TrackBar1Change();
    void LinkLabelLinkClick();
    // Shows the ranking of every area against the home, beside the window
    // where it was closed, and it follows the window from then on; in
    // ranking_follow.cpp.
    void OpenRanking();
    // Makes `place` the target as a user's pick of its state and then its
    // city does, through the same events.
    void PickTarget(const PlaceKey& place);

    // Runs one user event's handler as one action, handing any error to the
    // reporter; true when the handler ended without one. The action's deadline
    // starts as the event arrives; a handler that asks the store is given it.
    template <class Handler>
    bool Guarded(Handler&& handler) noexcept {
        bool done = false;
        const Deadline action;
        try {
            // Whatever the handler reads comes from one version of the file.
            ReadTransaction reading(Store);
            if constexpr (std::is_invocable_v<Handler, const Deadline&>)
                handler(action);
            else
                handler();
            reading.Finish();
            done = true;
        } catch (const std::exception& error) {
            // The error box is heard, not a comparison still waiting.
            Announcements->Cancel();
            reporter_.Report(error);
        }
        if (!FollowRanking(action, done)) done = false;
        Announcements->Describe();
        return done;
    }

    // A change of city, state or salary that the user makes: once its handler
    // has run without error, a screen reader hears the new comparison, after
    // the words `lead` gives, if any.
    template <class Handler>
    void UserChange(Handler&& handler, std::function<QString()> lead = {}) noexcept {
        if (Guarded(std::forward<Handler>(handler))) Announcements->Announce(std::move(lead));
    }

    // The controls, as the window's definition names them.
    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* CState1 = nullptr;
    QListWidget* CityList1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QComboBox* CState2 = nullptr;
    QListWidget* CityList2 = nullptr;

    QFrame* Panel2 = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* TSalary = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label14 = nullptr;
    QSlider* TrackBar1 = nullptr;
    QLabel* Label15 = nullptr;

    QLabel* lComparable = nullptr;
    QLabel* lSalary = nullptr;
    QLabel* lCity = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* LGroceries = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* LHealthcare = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* LUtilities = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* LTransportation = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* LHousing = nullptr;

    // Each category's caption and the label that shows its difference,
    // indexed by Category, so in the order of Categories.
    struct CategoryLabels {
        QLabel* caption = nullptr;
        QLabel* result = nullptr;
    };
    std::array<CategoryLabels, CategoryCount> CategoryControls() const;  // in tform1_layout.cpp

    QStatusBar* StatusBar1 = nullptr;
    QLabel* LinkLabel = nullptr;
    QLabel* RankingLink = nullptr;
    QTimer* Timer = nullptr;
    RankingWindow* Ranking = nullptr;  // once opened

    // What a screen reader hears beyond the controls themselves.
    Announcer* Announcements = nullptr;

    // The maker's web address, as shown at the foot of the window.
    static QString MakerAddress();

signals:
    // The deferred load of a showing has run, with or without an error; the
    // window is then in its working state.
    void firstLoadFinished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();  // layout, in tform1_layout.cpp
    void ConnectUserEvents();
    // What a side's city list was filled from: the stored state, and whether
    // the price file listed it (the placeholders are no file's).
    struct ListedSide {
        std::string state;
        bool fromFile = false;
    };
    void StateChange(QComboBox* picker, QListWidget* cities, ListedSide& listed, std::size_t& held,
                     const Deadline& action);
    // Re-ranks the open ranking after a user action, outside the action's
    // handlers; false when it reported an error, which it does only where the
    // action reported none (`report`).
    bool FollowRanking(const Deadline& action, bool report) noexcept;  // in ranking_follow.cpp
    void DescribeControls();                                           // in tform1_speech.cpp
    QString SpokenComparison() const;
    QString SpokenPlace(const QLabel* side, const QComboBox* picker, const QListWidget* cities) const;

    // Control operations with the semantics the handlers rely on.
    void SetSalaryText(const QString& text);
    void SetTrackBarPosition(long long position);
    std::int32_t ParseSalary() const;
    // The place a side's list has selected, as its list holds it; 0 home, 1 target.
    std::optional<PlaceKey> SideKey(std::size_t side) const;

    ErrorReporter& reporter_;
    DecimalSeparator decimalSeparator_;
    PriceStore Store;
    std::string placesPath_;
    std::array<ListedSide, 2> listed_;  // home, target

    // What the lists hold, as the store counts each (AnswerBytes()); all three
    // together stay within MaxWindowAnswerBytes.
    struct HeldAnswers {
        std::size_t states = 0, homeCities = 0, targetCities = 0;
        // What a list may hold that takes the place of one holding `replaced`.
        std::size_t RoomFor(std::size_t replaced) const {
            return MaxWindowAnswerBytes - (states + homeCities + targetCities - replaced);
        }
    } held_;
};

}  // namespace brevanta
