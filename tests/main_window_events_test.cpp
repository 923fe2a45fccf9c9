// What the user's mouse and keyboard reach: every gesture leaves the window
// comparing the cities it highlights, and a handler runs only when it should.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QDesktopServices>
#include <QMessageBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "types/error.h"
#include "tests/window_fixture.h"

namespace brevanta::test {
namespace {

// Sends synthetic mouse and key events to the window's lists, state picker, salary slider and
// links, then reads the widgets back. To learn whether a comparison ran, a test first writes
// kStale into the salary label: a comparison overwrites it, so text that is still stale shows that
// none ran. List and picker gestures are table entries whose lambda receives the widget to act on,
// while one parameterized test per table holds the shared checks. Those checks rely on the state
// the first load leaves, so the marker has to be written after loading and before the gesture.
constexpr const char* kStale = "stale";

// The viewport point just below the last city; Alabama's four leave room.
QPoint BelowLastCity(const QListWidget* list) {
    // Needs a list with at least one row, since the point is measured from the last one. The x
    // stays within the row's width, so only the height puts the point outside a city.
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    return {last.center().x(), last.bottom() + 10};
}

void Key(QListWidget* list, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    list->setFocus();
    QTest::keyClick(list, key, modifiers);
}

void Click(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = {}) {
    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the list widget around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(list->item(row)).center());
}

struct ListGesture {
    const char* name;
    std::function<void(QListWidget*)> act;
    int selected;  // the row selected afterwards, Auburn-Opelika (1) before
    bool fires;    // whether the comparison ran
};
// GoogleTest finds this by argument-dependent lookup and prints the gesture's name for a failing
// case instead of the struct's raw bytes.
void PrintTo(const ListGesture& g, std::ostream* out) { *out << g.name; }

using StatePicker = LoadedWindow;
using SalarySlider = LoadedWindow;
using MakerLink = LoadedWindow;

class CityListGesture : public LoadedWindow, public ::testing::WithParamInterface<ListGesture> {};

// The target list after the first load: Anniston, Auburn-Opelika (selected),
// Birmingham, Mobile.
TEST_P(CityListGesture, KeepsOneCitySelectedAndComparesIt) {
    const ListGesture& g = GetParam();
    f.activateWindow();
    // The expected rows in the table are counted from this start; with another row selected, a
    // case such as "ClickTheSelectedCity" would test something else.
    ASSERT_EQ(Selected(f.CityList2), 1);
    f.lSalary->setText(kStale);

    g.act(f.CityList2);
    EXPECT_EQ(Selected(f.CityList2), g.selected);
    EXPECT_EQ(Selected(f.CityList1), 0);
    if (g.fires) {
        // The expected label is built from the text of the highlighted row, so highlight and
        // comparison cannot drift apart unnoticed.
        EXPECT_EQ(f.lComparable->text(),
                  "Comparable salary in " + f.CityList2->item(g.selected)->text() + ", Alabama:");
        EXPECT_NE(f.lSalary->text(), kStale);
    } else {
        // Covers gestures that must change nothing: a comparison giving the same salary as before
        // would still replace the marker.
        EXPECT_EQ(f.lSalary->text(), kStale);
    }
    // The other list still answers, and compares the highlighted pair.
    Click(f.CityList1, 2);
    EXPECT_EQ(f.lComparable->text(), "Comparable salary in " + f.CityList2->item(g.selected)->text() + ", Alabama:");
    EXPECT_TRUE(t.reporter.messages.isEmpty()) << t.reporter.messages.join('|').toStdString();
}

// Two expected rows come from the sample cities: End reaches 3 as the last of four rows, and
// typing M reaches the same row because Mobile is the only name starting with it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CityListGesture,
    ::testing::Values(
        ListGesture{"ClickBelowTheLastCity",
                    [](QListWidget* l) { QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, BelowLastCity(l)); }, 1,
                    false},
        ListGesture{"DragFromEmptySpaceOntoACity",
                    [](QListWidget* l) {
                        // The drag is sent as separate press, move and release because its start
                        // and end differ: it begins on no item and must still finish with row 2
                        // selected and compared.
                        QTest::mousePress(l->viewport(), Qt::LeftButton, {}, BelowLastCity(l));
                        QTest::mouseMove(l->viewport(), l->visualItemRect(l->item(2)).center());
                        QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(2)).center());
                    },
                    2, true},
        ListGesture{"ClickTheSelectedCity", [](QListWidget* l) { Click(l, 1); }, 1, false},
        ListGesture{"CtrlClickTheSelectedCity", [](QListWidget* l) { Click(l, 1, Qt::ControlModifier); }, 1, false},
        ListGesture{"CtrlClickAnotherCity", [](QListWidget* l) { Click(l, 3, Qt::ControlModifier); }, 3, true},
        ListGesture{"ShiftClickAnotherCity", [](QListWidget* l) { Click(l, 0, Qt::ShiftModifier); }, 0, true},
        ListGesture{"CtrlSpace", [](QListWidget* l) { Key(l, Qt::Key_Space, Qt::ControlModifier); }, 1, false},
        ListGesture{"CtrlSpaceTwice",
                    [](QListWidget* l) {
                        // In a list that toggles, two presses would cancel out and leave row 1
                        // selected anyway; the stale salary shows that neither press ran a
                        // comparison.
                        Key(l, Qt::Key_Space, Qt::ControlModifier);
                        Key(l, Qt::Key_Space, Qt::ControlModifier);
                    },
                    1, false},
        ListGesture{"Space", [](QListWidget* l) { Key(l, Qt::Key_Space); }, 1, false},
        ListGesture{"CtrlDownThenCtrlSpace",
                    [](QListWidget* l) {
                        // Starting from row 1, the pair must end on row 2. Only the end state is
                        // checked, not which of the two keys made the comparison.
                        Key(l, Qt::Key_Down, Qt::ControlModifier);
                        Key(l, Qt::Key_Space, Qt::ControlModifier);
                    },
                    2, true},
        ListGesture{"UpAtTheTop",
                    [](QListWidget* l) {
                        // The first Up goes from row 1 to 0 and compares; the second has no row
                        // above it and must leave row 0 selected.
                        Key(l, Qt::Key_Up);
                        Key(l, Qt::Key_Up);
                    },
                    0, true},
        ListGesture{"End", [](QListWidget* l) { Key(l, Qt::Key_End); }, 3, true},
        ListGesture{"CtrlA", [](QListWidget* l) { Key(l, Qt::Key_A, Qt::ControlModifier); }, 1, false},
        ListGesture{"TypeALetter", [](QListWidget* l) { Key(l, Qt::Key_M); }, 3, true}),
    [](const auto& param) { return std::string(param.param.name); });

struct PickerGesture {
    const char* name;
    std::function<void(QComboBox*)> act;
};
void PrintTo(const PickerGesture& g, std::ostream* out) { *out << g.name; }

// The shown state again: Alabama, with Texas below it.
class RepickShownState : public LoadedWindow, public ::testing::WithParamInterface<PickerGesture> {};

TEST_P(RepickShownState, RefillsSelectsTheFirstCityAndCompares) {
    f.activateWindow();
    f.lSalary->setText(kStale);

    GetParam().act(f.CState2);
    EXPECT_EQ(f.CState2->currentText(), "Alabama");
    // The selection moves from row 1 to row 0 although the state is the same, which shows that the
    // list was really refilled.
    EXPECT_EQ(Selected(f.CityList2), 0);
    // Home and target are now both Anniston, so the ratio is 1 and the salary of 100000 comes back
    // unchanged; with Auburn-Opelika as target it was 106862.
    EXPECT_EQ(Results(f).mid(0, 2), (QStringList{"Comparable salary in Anniston, Alabama:", "100000 $"}));
    EXPECT_TRUE(t.reporter.messages.isEmpty()) << t.reporter.messages.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, RepickShownState,
                         ::testing::Values(PickerGesture{"PopupClick",
                                                         [](QComboBox* p) {
                                                             OpenPopup(p);
                                                             QAbstractItemView* view = p->view();
                                                             const QPoint at =
                                                                 view->visualRect(view->model()->index(0, 0)).center();
                                                             QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                                                               at);
                                                         }},
                                           PickerGesture{"PopupEnter",
                                                         [](QComboBox* p) {
                                                             OpenPopup(p);
                                                             // The popup opens with the shown state as its
                                                             // current row, so Return picks Alabama again without
                                                             // moving.
                                                             QTest::keyClick(p->view(), Qt::Key_Return);
                                                         }},
                                           PickerGesture{"DownThenUp",
                                                         [](QComboBox* p) {
                                                             p->setFocus();
                                                             // With the popup closed the arrow keys change the
                                                             // choice directly: Down to Texas, then Up back to
                                                             // Alabama.
                                                             QTest::keyClick(p, Qt::Key_Down);
                                                             QTest::keyClick(p, Qt::Key_Up);
                                                         }}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(StatePicker, ChangesFromCodeFireNothing) {
    f.lSalary->setText(kStale);
    // Qt emits currentIndexChanged for a change made in code too, but activated only for a user's
    // choice. A refill tied to the former would run here and replace Alabama's cities with those
    // of Texas.
    f.CState2->setCurrentIndex(1);
    f.CState1->setCurrentIndex(1);
    EXPECT_EQ(f.CityList2->item(0)->text(), "Anniston");
    EXPECT_EQ(f.lSalary->text(), kStale);
}

// Pressing and releasing the slider's handle without moving it is a user
// move: the box is rewritten from the slider's position.
TEST_F(SalarySlider, PressAndReleaseOnTheHandleRewritesTheBox) {
    // initStyleOption is protected in QSlider. The using-declaration makes it nameable, and the
    // member pointer taken through Peek still has type pointer to member of QSlider, so it applies
    // to the real slider without a cast or a Peek object.
    struct Peek : QSlider {
        using QSlider::initStyleOption;
    };
    f.TSalary->setCursorPosition(0);
    f.TSalary->setFocus();
    // The leading zero changes the text but not the number, so the slider stays at 100000 and only
    // a rewrite of the box can remove the zero.
    QTest::keyClicks(f.TSalary, "0");
    ASSERT_EQ(f.TSalary->text(), "0100000");

    QStyleOptionSlider option;
    (f.TrackBar1->*(&Peek::initStyleOption))(&option);
    // The style computes where the handle is at the current value. Clicking its centre presses and
    // releases at one point, so the value does not move.
    const QPoint handle =
        f.TrackBar1->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, f.TrackBar1).center();
    QTest::mouseClick(f.TrackBar1, Qt::LeftButton, {}, handle);
    EXPECT_EQ(f.TrackBar1->value(), 100000);
    EXPECT_EQ(f.TSalary->text(), "100000");
    EXPECT_TRUE(t.reporter.messages.isEmpty()) << t.reporter.messages.join('|').toStdString();
}

// The URL handler is called by method name through Qt's meta-object system, so this needs
// Q_OBJECT, a slot taking a QUrl, and the moc include at the end of the file.
class UrlCounter : public QObject {
    Q_OBJECT
public:
    int opened = 0;
public slots:
    void Open(const QUrl&) { ++opened; }
};

// The link is one Tab stop, from the salary box to the first control, and
// Enter or Space on it opens the address, as a click does.
TEST_F(MakerLink, OneTabStopOpenedByEnterSpaceOrClick) {
    f.activateWindow();
    f.TSalary->setFocus();
    QTest::keyClick(f.TSalary, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f.LinkLabel);

    UrlCounter counter;
    // While this is registered, https addresses go to the counter and no browser is started.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &counter, "Open");
    // Return, Enter and Space each open the link once; A is the control that must not, hence 3 and
    // not 4.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_A})
        QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_EQ(counter.opened, 3);
    QTest::mouseClick(f.LinkLabel, Qt::LeftButton, {}, f.LinkLabel->rect().center());
    // The registration holds for the whole process, so it is withdrawn as soon as the mouse click
    // has been sent.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(counter.opened, 4);

    QTest::keyClick(f.LinkLabel, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.RankingLink);
    QTest::keyClick(f.RankingLink, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.CityList1);
    // Walks the same stops backwards, because a link that takes one Tab going forward could still
    // trap or skip the focus on Backtab.
    QTest::keyClick(f.CityList1, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), f.RankingLink);
    QTest::keyClick(f.RankingLink, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), f.LinkLabel);
    QTest::keyClick(f.LinkLabel, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), f.TSalary);
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

// What a screen reader is told of the window: a window named by its title.
TEST(Accessibility, TheWindowIsNamedByItsTitle) {
    WindowTest t;
    // Shows the window without the first load, as its name and role do not depend on the price
    // file.
    t.form->show();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(t.form.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Brevanta");
    // Qt caches one interface per object, so comparing pointers is enough to show that the panel
    // sits directly under the window.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(t.form->Panel1)->parent(), window);
}

}  // namespace
}  // namespace brevanta::test

#include "main_window_events_test.moc"
