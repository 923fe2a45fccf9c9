// What a screen reader hears of the ranking's table, reached and walked with
// real keys: Orca reads a row on Up and Down as its cells' names alone, so
// each cell names its rank, mark or header with its value; and the table,
// reached by Tab, reports its current cell once it holds the focus.
#include <QAccessible>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "main_window/ranking_model.h"
#include "main_window/ranking_window.h"
#include "tests/window_fixture.h"

namespace brevanta::test {
namespace {

// A focus event as the toolkit hands it to its screen-reader bridge: the
// table, or one of its cells at (row, column).
struct Focused {
    QAccessible::Role role;
    int row = -1, column = -1;
    bool operator==(const Focused&) const = default;
};
void PrintTo(const Focused& f, std::ostream* out) { *out << f.role << " at " << f.row << ',' << f.column; }

std::vector<Focused> focused;

void Record(QAccessibleEvent* event) {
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

void ClickHeader(RankingWindow& w, int column) {
    QHeaderView* header = w.Table->horizontalHeader();
    const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
}

// The ranking opened with Ctrl+R, a screen reader listening.
class RankingListened : public LoadedWindow {
protected:
    RankingListened() {
        focused.clear();
        previous_ = QAccessible::installUpdateHandler(Record);
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
        f.activateWindow();
        QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier);
        w = f.Ranking;
        // Tab moves the focus only inside the active window.
        w->activateWindow();
        QApplication::processEvents();
        EXPECT_TRUE(w->isActiveWindow());
    }
    ~RankingListened() override {
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
        QAccessible::installUpdateHandler(previous_);
    }

    // Tab from the filter into the table, as the keyboard reaches it.
    void TabIntoTable() {
        w->Filter->setFocus();
        QTest::keyClick(w->Filter, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), w->Table);
        QApplication::processEvents();
    }

    // The names of the current row's cells, as Orca reads a row.
    QStringList CurrentRowRead() const {
        QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(w->Table)->tableInterface();
        QStringList names;
        for (int c = 0; c < table->columnCount(); ++c)
            names << table->cellAt(w->Table->currentIndex().row(), c)->text(QAccessible::Name);
        return names;
    }

    // The row header of the current row, the rank as the table shows it.
    QString CurrentRowHeader() const {
        QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(w->Table)->tableInterface();
        QAccessibleInterface* cell = table->cellAt(w->Table->currentIndex().row(), 0);
        // Qt 6.4 makes a new header cell for each call and neither keeps nor frees it.
        const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->rowHeaderCells();
        const QString name = headers.isEmpty() ? QString() : headers.first()->text(QAccessible::Name);
        for (QAccessibleInterface* header : headers)
            QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
        return name;
    }

    RankingWindow* w = nullptr;

private:
    QAccessible::UpdateHandler previous_ = nullptr;
};

using TableReached = RankingListened;

// Qt's view reports the current cell while taking the focus and the table
// after it, so a screen reader stayed on the table and heard no row.
TEST_F(TableReached, ByTabReportsItsCurrentCellLast) {
    TabIntoTable();
    ASSERT_FALSE(focused.empty());
    EXPECT_EQ(focused.back(), (Focused{QAccessible::Cell, 0, 0}));
    const auto table = std::find(focused.begin(), focused.end(), Focused{QAccessible::Table});
    EXPECT_NE(table, focused.end());

    focused.clear();
    QTest::keyClick(w->Table, Qt::Key_Down);
    QTest::keyClick(w->Table, Qt::Key_Right);
    QApplication::processEvents();
    EXPECT_EQ(focused, (std::vector<Focused>{{QAccessible::Cell, 1, 0}, {QAccessible::Cell, 1, 1}}));
}

// A row reached by the keyboard, after what the user did to the table first.
struct RowCase {
    const char* name;
    std::function<void(RankingWindow&)> before;
    QString place;
    QStringList heard;  // the row's cells, left to right
};
void PrintTo(const RowCase& c, std::ostream* out) { *out << c.name; }

class RowRead : public RankingListened, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowRead, SaysTheRankAndMarkThePlaceAndEachHeaderWithItsValue) {
    const RowCase& c = GetParam();
    c.before(*w);
    TabIntoTable();
    for (int down = 0; w->Table->currentIndex().siblingAtColumn(RankingModel::PlaceColumn).data() != c.place; ++down) {
        ASSERT_LT(down, w->Proxy->rowCount()) << "no row " << c.place.toStdString();
        QTest::keyClick(w->Table, Qt::Key_Down);
    }
    EXPECT_EQ(CurrentRowRead(), c.heard);
    // The rank heard is the one the row header shows, whatever the sort and filter.
    EXPECT_EQ(QStringLiteral("Rank ") + CurrentRowHeader(), c.heard.first().section(u',', 0, 0));
}

const int kHousing = RankingModel::FirstCategoryColumn + static_cast<int>(Housing);

INSTANTIATE_TEST_SUITE_P(
    Rows, RowRead,
    ::testing::Values(
        RowCase{"TheCheapest",
                [](RankingWindow&) {},
                "Mobile, Alabama",
                {"Rank 1", "Mobile, Alabama", "Comparable salary 0 dollars", "Groceries 0%", "Housing 0%",
                 "Utilities 0%", "Transportation 0%", "Health Care 0%"}},
        RowCase{"TheHome",
                [](RankingWindow&) {},
                "Anniston, Alabama",
                {"Rank 4, home", "Anniston, Alabama", "Comparable salary 100000 dollars", "Groceries 0%", "Housing 0%",
                 "Utilities 0%", "Transportation 0%", "Health Care 0%"}},
        RowCase{"TheTarget",
                [](RankingWindow&) {},
                "Auburn-Opelika, Alabama",
                {"Rank 5, target", "Auburn-Opelika, Alabama", "Comparable salary 106862 dollars", "Groceries 3% more",
                 "Housing 6% more", "Utilities 1% more", "Transportation 8% more", "Health Care 4% less"}},
        RowCase{"Filtered",
                [](RankingWindow& w) { QTest::keyClicks(w.Filter, "tex"); },
                "Austin, Texas",
                {"Rank 6", "Austin, Texas", "Comparable salary 125000 dollars", "Groceries 10% more",
                 "Housing 50% more", "Utilities 5% less", "Transportation 2% more", "Health Care 0%"}},
        RowCase{"SortedByHousing",
                [](RankingWindow& w) { ClickHeader(w, kHousing); },
                "Birmingham, Alabama",
                {"Rank 1", "Birmingham, Alabama", "Comparable salary 92569 dollars", "Groceries 1% less",
                 "Housing 20% less", "Utilities 3% more", "Transportation 3% less", "Health Care 5% more"}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace brevanta::test
