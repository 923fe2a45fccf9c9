// What a screen reader finds in the ranking window, driven with real keys and
// read through the events and interfaces the toolkit hands to its bridge: a
// frame that says what it holds as it opens, the focus on the home's row,
// Tab between the controls and the arrows between the cells, sorting by
// keyboard told once, Down and Enter from the filter into the rows, a filtered
// row's place among the rows kept, each cell read once with its column's name,
// and every dead end told.
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "main_window/ranking_model.h"
#include "main_window/ranking_window.h"
#include "tests/ranking_fixture.h"
#include "tests/window_fixture.h"

namespace brevanta::test {
namespace {

// A focus event as the toolkit hands it to its screen-reader bridge: a
// control, or one of the table's cells at (row, column).
struct Focused {
    QAccessible::Role role;
    int row = -1, column = -1;
    bool operator==(const Focused&) const = default;
};
void PrintTo(const Focused& f, std::ostream* out) { *out << f.role << " at " << f.row << ',' << f.column; }

std::vector<Focused> focused;
QStringList told;  // what the ranking's announcer said as it showed
const Announcer* announcer = nullptr;
const QObject* filter = nullptr;
std::vector<QAccessible::Event> filterEvents;  // those of the filter, in their order

void Record(QAccessibleEvent* event) {
    if (event->type() == QAccessible::ObjectShow && announcer != nullptr && event->object() == announcer)
        told << announcer->Told();
    if (filter != nullptr && event->object() == filter) filterEvents.push_back(event->type());
    if (event->type() != QAccessible::Focus) return;
    QAccessibleInterface* target = event->accessibleInterface();
    if (target == nullptr) return;
    Focused f{target->role()};
    if (QAccessibleTableCellInterface* cell = target->tableCellInterface()) {
        f.row = cell->rowIndex();
        f.column = cell->columnIndex();
    }
    focused.push_back(f);
}

constexpr int kHousing = RankingModel::FirstCategoryColumn + static_cast<int>(Housing);
constexpr int kGroceries = RankingModel::FirstCategoryColumn + static_cast<int>(Groceries);

void ClickHeader(RankingWindow& w, int column) {
    QHeaderView* header = w.Table->horizontalHeader();
    const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
}

// The places as the table's rows hold them.
QStringList Places(const RankingWindow& w) {
    QStringList places;
    for (int row = 0; row < w.Proxy->rowCount(); ++row)
        places << w.Proxy->index(row, RankingModel::PlaceColumn).data().toString();
    return places;
}

// The ranking opened with Ctrl+R, a screen reader listening.
class RankingListened : public LoadedWindow {
protected:
    RankingListened() {
        focused.clear();
        told.clear();
        previous_ = QAccessible::installUpdateHandler(Record);
        f.activateWindow();
        QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier);
        w = f.Ranking;
        announcer = w->Announcements;
        filter = w->Filter;
        filterEvents.clear();
        // Tab moves the focus only inside the active window.
        w->activateWindow();
        QApplication::processEvents();
        EXPECT_TRUE(w->isActiveWindow());
    }
    ~RankingListened() override {
        announcer = nullptr;
        filter = nullptr;
        QAccessible::installUpdateHandler(previous_);
    }

    // A key to the control that has the focus, as the keyboard sends it.
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // Shift+Tab from the filter, the last control before it, as the keyboard reaches it.
    void TabIntoTable() {
        w->Filter->setFocus();
        Key(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), w->Table);
        QApplication::processEvents();
    }

    int CurrentRow() const { return w->Table->currentIndex().row(); }

    // The names of the current row's cells, as Orca reads a row.
    QStringList CurrentRowRead() const {
        QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(w->Table)->tableInterface();
        QStringList names;
        for (int c = 0; c < table->columnCount(); ++c)
            names << table->cellAt(CurrentRow(), c)->text(QAccessible::Name);
        return names;
    }

    // The row header of the current row, the rank as the table shows it.
    QString CurrentRowHeader() const {
        QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(w->Table)->tableInterface();
        QAccessibleInterface* cell = table->cellAt(CurrentRow(), 0);
        // Qt 6.4 makes a new header cell for each call and neither keeps nor frees it.
        const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->rowHeaderCells();
        const QString name = headers.isEmpty() ? QString() : headers.first()->text(QAccessible::Name);
        for (QAccessibleInterface* header : headers)
            QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
        return name;
    }

    const ScreenReaderListening listening_;
    RankingWindow* w = nullptr;

private:
    QAccessible::UpdateHandler previous_ = nullptr;
};

using RankingOpened = RankingListened;

TEST_F(RankingOpened, IsAFrameThatSaysWhatItHoldsWithItsName) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(w);
    EXPECT_EQ(window->role(), QAccessible::Window);  // a frame, to AT-SPI
    EXPECT_EQ(window->text(QAccessible::Name), "Every area ranked - Brevanta");
    EXPECT_EQ(window->text(QAccessible::Description),
              "Every area compared with Anniston, Alabama, at a salary of 100000 dollars."
              " Sorted by Salary, cheapest first. 6 of 6 areas.");
    // Said once, with the window's name, and not again as a notification.
    EXPECT_FALSE(w->Announcements->isVisible());
}

TEST_F(RankingOpened, FocusesTheHomesRow) {
    // The table reports its cell once it holds the focus, after the events of its window's activation.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w->Table);
    EXPECT_EQ(w->Proxy->index(CurrentRow(), RankingModel::PlaceColumn).data(), "Anniston, Alabama");
    EXPECT_EQ(w->Table->selectionModel()->selectedRows().size(), 1);
    ASSERT_FALSE(focused.empty());
    EXPECT_EQ(focused.back(), (Focused{QAccessible::Cell, 3, 0}));
}

// A filter left from last time stays, and is said as the window opens again;
// the last announcement is not heard again, and the focus goes to the first row.
TEST_F(RankingOpened, AgainSaysTheFilterLeftInForce) {
    w->Filter->setFocus();
    QTest::keyClicks(w->Filter, "Austin");
    ASSERT_TRUE(WaitForTold(*w->Announcements));
    Key(Qt::Key_Escape);
    ASSERT_FALSE(w->isVisible());
    told.clear();
    f.activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(f.isActiveWindow());
    QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description),
              "Every area compared with Anniston, Alabama, at a salary of 100000 dollars."
              " Sorted by Salary, cheapest first. Filtered by 'Austin': 1 of 6 areas.");
    EXPECT_FALSE(w->Announcements->isVisible());
    EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
    EXPECT_EQ(w->focusWidget(), w->Table);
    EXPECT_EQ(CurrentRow(), 0);
}

using RankingKeys = RankingListened;

// Tab and Shift+Tab go from control to control, the table one of them.
TEST_F(RankingKeys, TabLeavesTheTableAndShiftTabComesBack) {
    ASSERT_EQ(QApplication::focusWidget(), w->Table);
    const std::vector<QWidget*> forward{w->Filter, w->SortChoice, w->OrderChoice, w->Table};
    for (QWidget* next : forward) {
        Key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    for (auto next = forward.rbegin() + 1; next != forward.rend(); ++next) {
        Key(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), *next) << (*next)->objectName().toStdString();
    }
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->Table);
    // Ctrl+Tab leaves it as it leaves any control that takes Tab for itself.
    Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->Filter);
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->OrderChoice);
    Key(Qt::Key_Tab);
    // The arrows stay in the table, moving its current cell.
    Key(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), w->Table);
    EXPECT_EQ(w->Table->currentIndex().column(), RankingModel::SalaryColumn);
}

// A line edit reached by a key selects its text and reports the caret before
// its focus; Orca then took the caret's report as the focus, silently, and
// heard nothing of the empty filter. Its focus comes first; with text, the
// text is selected as in any line edit.
TEST_F(RankingKeys, TheFilterReachedByTabReportsItsFocusFirst) {
    Key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w->Filter);
    ASSERT_FALSE(filterEvents.empty());
    EXPECT_EQ(filterEvents.front(), QAccessible::Focus);

    QTest::keyClicks(w->Filter, "tex");
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), w->Filter);
    EXPECT_EQ(w->Filter->selectedText(), "tex");
}

// Qt's view reports the current cell while taking the focus and the table
// after it, so a screen reader stayed on the table and heard no row.
TEST_F(RankingKeys, ReachedByTabTheTableReportsItsCurrentCellLast) {
    focused.clear();
    TabIntoTable();
    ASSERT_FALSE(focused.empty());
    EXPECT_EQ(focused.back(), (Focused{QAccessible::Cell, 3, 0}));
    EXPECT_NE(std::find(focused.begin(), focused.end(), Focused{QAccessible::Table}), focused.end());

    focused.clear();
    Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    QApplication::processEvents();
    EXPECT_EQ(focused, (std::vector<Focused>{{QAccessible::Cell, 4, 0}, {QAccessible::Cell, 4, 1}}));
}

// "Sort by" and "Order", reached by Tab, sort by their values; the header and
// the choices show the same sort whichever set it, and each sort is told once.
TEST_F(RankingKeys, SortByReachesHousingTheLeastHousingFirst) {
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w->SortChoice);
    focused.clear();
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(w->SortChoice->currentText(), "Housing");
    // The first row is current, and the screen reader stays on "Sort by".
    EXPECT_TRUE(std::none_of(focused.begin(), focused.end(),
                             [](const Focused& event) { return event.role == QAccessible::Cell; }));
    // -20%, then the three at 0% in the lists' order.
    EXPECT_EQ(Places(*w).mid(0, 4),
              (QStringList{"Birmingham, Alabama", "Anniston, Alabama", "Mobile, Alabama", "Dallas, Texas"}));
    EXPECT_EQ(w->Table->horizontalHeader()->sortIndicatorSection(), kHousing);
    EXPECT_EQ(w->Table->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(CurrentRow(), 0);
    ASSERT_TRUE(WaitForTold(*w->Announcements));
    EXPECT_EQ(told, QStringList{"Sorted by Housing, cheapest first."});
    EXPECT_FALSE(w->Announcements->Pending()) << "told once, and nothing more to come";
    EXPECT_EQ(w->SortChoice->accessibleDescription(), "Housing");

    Key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w->OrderChoice);
    Key(Qt::Key_Down);
    EXPECT_EQ(Places(*w).first(), "Austin, Texas");
    EXPECT_EQ(w->Table->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    ASSERT_TRUE(WaitForTold(*w->Announcements));
    EXPECT_EQ(told.last(), "Sorted by Housing, dearest first.");

    ClickHeader(*w, kGroceries);
    EXPECT_EQ(w->SortChoice->currentText(), "Groceries");
    EXPECT_EQ(w->OrderChoice->currentText(), "Cheapest first");
    EXPECT_EQ(Places(*w).first(), "Birmingham, Alabama");  // 1% less
    ASSERT_TRUE(WaitForTold(*w->Announcements));
    EXPECT_EQ(told, (QStringList{"Sorted by Housing, cheapest first.", "Sorted by Housing, dearest first.",
                                 "Sorted by Groceries, cheapest first."}));
}

// The places are ranked by a figure, as the terminal ranks them: a click on
// the place's header leaves the order, the header and the choices as they are.
TEST_F(RankingKeys, APlaceHeaderClickKeepsTheSort) {
    ClickHeader(*w, kHousing);
    const QStringList sorted = Places(*w);
    ASSERT_TRUE(WaitForTold(*w->Announcements));
    ClickHeader(*w, RankingModel::PlaceColumn);
    EXPECT_EQ(Places(*w), sorted);
    EXPECT_EQ(w->Table->horizontalHeader()->sortIndicatorSection(), kHousing);
    EXPECT_EQ(w->SortChoice->currentText(), "Housing");
    EXPECT_EQ(told, QStringList{"Sorted by Housing, cheapest first."});
}

struct FromFilter {
    const char* name;
    Qt::Key key;
};
void PrintTo(const FromFilter& c, std::ostream* out) { *out << c.name; }

class FilterKeys : public RankingListened, public ::testing::WithParamInterface<FromFilter> {};

TEST_P(FilterKeys, ReachTheFirstRowOrSayThereIsNone) {
    Key(Qt::Key_F, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), w->Filter);
    QTest::keyClicks(w->Filter, "tex");
    focused.clear();
    Key(GetParam().key);
    EXPECT_EQ(QApplication::focusWidget(), w->Table);
    EXPECT_EQ(CurrentRow(), 0);
    EXPECT_EQ(w->Table->currentIndex().siblingAtColumn(RankingModel::PlaceColumn).data(), "Dallas, Texas");
    QApplication::processEvents();
    ASSERT_FALSE(focused.empty());
    EXPECT_EQ(focused.back(), (Focused{QAccessible::Cell, 0, 0}));

    // With no row to go to, the focus stays and the screen reader hears why.
    w->Filter->setFocus();
    QTest::keyClicks(w->Filter, "z");
    told.clear();
    Key(GetParam().key);
    EXPECT_EQ(QApplication::focusWidget(), w->Filter);
    ASSERT_TRUE(WaitForTold(*w->Announcements));
    EXPECT_EQ(told, QStringList{"No rows. Filtered by 'texz': 0 of 6 areas."});
}

INSTANTIATE_TEST_SUITE_P(Keys, FilterKeys,
                         ::testing::Values(FromFilter{"Down", Qt::Key_Down}, FromFilter{"Return", Qt::Key_Return},
                                           FromFilter{"Enter", Qt::Key_Enter}),
                         [](const auto& p) { return std::string(p.param.name); });

// A key that finds no cell beyond, or no row, in the table.
struct DeadEndCase {
    const char* name;
    std::function<void(RankingWindow&)> before;  // the focus in the table on the home's row
    Qt::Key key;
    QString heard;
};
void PrintTo(const DeadEndCase& c, std::ostream* out) { *out << c.name; }

class DeadEnds : public RankingListened, public ::testing::WithParamInterface<DeadEndCase> {};

TEST_P(DeadEnds, AreToldAndMoveNothing) {
    const DeadEndCase& c = GetParam();
    c.before(*w);
    w->Table->setFocus();
    const QModelIndex before = w->Table->currentIndex();
    Key(c.key);
    EXPECT_EQ(w->Table->currentIndex(), before);
    ASSERT_TRUE(WaitForTold(*w->Announcements));
    EXPECT_EQ(told, QStringList{c.heard});
    EXPECT_FALSE(w->Announcements->Pending());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DeadEnds,
    ::testing::Values(DeadEndCase{"RightAtTheLastColumn",
                                  [](RankingWindow& w) { QTest::keyClick(w.Table, Qt::Key_End); }, Qt::Key_Right,
                                  "Last column."},
                      DeadEndCase{"LeftAtTheFirstColumn", [](RankingWindow&) {}, Qt::Key_Left, "First column."},
                      DeadEndCase{"UpAtTheFirstRow",
                                  [](RankingWindow& w) { QTest::keyClick(w.Table, Qt::Key_Home, Qt::ControlModifier); },
                                  Qt::Key_Up, "First row."},
                      DeadEndCase{"DownAtTheLastRow",
                                  [](RankingWindow& w) { QTest::keyClick(w.Table, Qt::Key_End, Qt::ControlModifier); },
                                  Qt::Key_Down, "Last row."},
                      DeadEndCase{"DownWithNoRows", [](RankingWindow& w) { QTest::keyClicks(w.Filter, "zzz"); },
                                  Qt::Key_Down, "No rows. Filtered by 'zzz': 0 of 6 areas."},
                      DeadEndCase{"EnterWithNoRows", [](RankingWindow& w) { QTest::keyClicks(w.Filter, "zzz"); },
                                  Qt::Key_Return, "No rows. Filtered by 'zzz': 0 of 6 areas."}),
    [](const auto& p) { return std::string(p.param.name); });

// A row reached by the keyboard, after what the user did to the table first.
struct RowCase {
    const char* name;
    std::function<void(RankingWindow&)> before;
    QString place;
    QStringList heard;  // the row's cells, left to right
};
void PrintTo(const RowCase& c, std::ostream* out) { *out << c.name; }

class RowRead : public RankingListened, public ::testing::WithParamInterface<RowCase> {};

// Orca reads a row on Up and Down as its cells' names alone: the first says
// the rank, the place and its mark, each other its column's name and value,
// and where the filter keeps some rows, the row's place among them.
TEST_P(RowRead, SaysTheRankThePlaceAndEachColumnsNameWithItsValue) {
    const RowCase& c = GetParam();
    c.before(*w);
    TabIntoTable();
    Key(Qt::Key_Home, Qt::ControlModifier);
    for (int down = 0; w->Table->currentIndex().siblingAtColumn(RankingModel::PlaceColumn).data() != c.place; ++down) {
        ASSERT_LT(down, w->Proxy->rowCount()) << "no row " << c.place.toStdString();
        Key(Qt::Key_Down);
    }
    EXPECT_EQ(CurrentRowRead(), c.heard);
    // The rank heard is the one the row header shows, whatever the sort and filter.
    const QRegularExpressionMatch rank = QRegularExpression(QStringLiteral("[Rr]ank (\\d+),")).match(c.heard.first());
    ASSERT_TRUE(rank.hasMatch());
    EXPECT_EQ(rank.captured(1), CurrentRowHeader());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowRead,
    ::testing::Values(
        RowCase{"TheCheapest",
                [](RankingWindow&) {},
                "Mobile, Alabama",
                {"Rank 1, Mobile, Alabama", "Comparable salary 0 dollars", "Groceries 0%", "Housing 0%", "Utilities 0%",
                 "Transportation 0%", "Health Care 0%"}},
        RowCase{"TheHome",
                [](RankingWindow&) {},
                "Anniston, Alabama",
                {"Rank 4, Anniston, Alabama, home", "Comparable salary 100000 dollars", "Groceries 0%", "Housing 0%",
                 "Utilities 0%", "Transportation 0%", "Health Care 0%"}},
        RowCase{"TheTarget",
                [](RankingWindow&) {},
                "Auburn-Opelika, Alabama",
                {"Rank 5, Auburn-Opelika, Alabama, target", "Comparable salary 106862 dollars", "Groceries 3% more",
                 "Housing 6% more", "Utilities 1% more", "Transportation 8% more", "Health Care 4% less"}},
        RowCase{"Filtered",
                [](RankingWindow& w) { QTest::keyClicks(w.Filter, "tex"); },
                "Austin, Texas",
                {"Row 2 of 2, rank 6, Austin, Texas", "Comparable salary 125000 dollars", "Groceries 10% more",
                 "Housing 50% more", "Utilities 5% less", "Transportation 2% more", "Health Care 0%"}},
        RowCase{"SortedByHousing",
                [](RankingWindow& w) { ClickHeader(w, kHousing); },
                "Birmingham, Alabama",
                {"Rank 1, Birmingham, Alabama", "Comparable salary 92569 dollars", "Groceries 1% less",
                 "Housing 20% less", "Utilities 3% more", "Transportation 3% less", "Health Care 5% more"}}),
    [](const auto& p) { return std::string(p.param.name); });

// Orca says a column's header on its own as Left and Right reach a new
// column, and the cell's name, which names the column for the row read: the
// header cells have no name of their own, so the column's name is said once.
TEST_F(RankingKeys, EachColumnsNameIsSaidOnce) {
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(w->Table)->tableInterface();
    for (int c = 0; c < RankingModel::kColumns; ++c) {
        QAccessibleInterface* cell = table->cellAt(0, c);
        const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
        ASSERT_EQ(headers.size(), 1);
        EXPECT_EQ(headers.first()->text(QAccessible::Name), "") << c;
        for (QAccessibleInterface* header : headers)
            QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
        const QString shown = w->Table->horizontalHeader()->model()->headerData(c, Qt::Horizontal).toString();
        if (c != RankingModel::PlaceColumn) {
            EXPECT_TRUE(cell->text(QAccessible::Name).startsWith(shown + u' '))
                << cell->text(QAccessible::Name).toStdString();
        }
    }
}

}  // namespace
}  // namespace brevanta::test
