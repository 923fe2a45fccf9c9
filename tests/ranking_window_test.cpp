// The ranking of every area, opened from the real window on offscreen and
// driven with real clicks and keys: its rows are the engine's, they sort and
// filter, follow the window's home and salary, and a row's activation is a
// user's pick of that area.
#include <QAccessible>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleOptionViewItem>
#include <QSlider>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

#include "comparison/engine.h"
#include "main_window/announcer.h"
#include "main_window/ranking_model.h"
#include "main_window/ranking_window.h"
#include "shown_text/shown_text.h"
#include "tests/hostile_file.h"
#include "tests/ranking_fixture.h"
#include "tests/window_fixture.h"

namespace brevanta::test {
namespace {

// The texts of a row as the table shows them.
QStringList Row(const RankingWindow& w, int row) {
    // Reads through the proxy, so `row` counts the rows as sorted and filtered, not the model's
    // own rows. The place comes without its home or target mark, which Shown adds.
    QStringList cells;
    for (int c = 0; c < RankingModel::kColumns; ++c)
        cells << w.Proxy->index(row, c).data().toString();
    return cells;
}

// A place as its cell draws it whole: the name, then the mark.
QString Shown(const RankingWindow& w, int row) {
    // The two roles hold UTF-8 bytes, joined here before they are converted. The tail is kept
    // apart from the city because a narrow column shortens the city and leaves the tail whole.
    const QModelIndex place = w.Proxy->index(row, RankingModel::PlaceColumn);
    return QString::fromUtf8(place.data(RankingModel::ShownCityRole).toByteArray() +
                             place.data(RankingModel::ShownTailRole).toByteArray());
}

QStringList Column(const RankingWindow& w, int column) {
    QStringList cells;
    for (int row = 0; row < w.Proxy->rowCount(); ++row)
        cells << w.Proxy->index(row, column).data().toString();
    return cells;
}

// The row that shows `place`, or -1.
int ViewRow(const RankingWindow& w, const QString& place) {
    // Compares the text without its mark, so a place is found by the same words whether or not it
    // is the home or the target.
    return Column(w, RankingModel::PlaceColumn).indexOf(place);
}

// What the engine ranks for the home at `home` (its index in Places) and the
// salary: each place's texts as a click in the window would show them, in
// the ranking's order.
struct Expected {
    QStringList places;
    std::map<QString, QStringList> figures;  // by place: salary, then the categories
};

// `category` and `dearestFirst` sort it as the engine sorts a ranking.
Expected Engine(std::size_t home, std::int32_t salary, std::optional<std::size_t> category = std::nullopt,
                bool dearestFirst = false) {
    // Opens the price file with a store of its own and takes nothing from the window, so the
    // expected rows can't repeat a mistake in the window's model.
    PriceStore store(DecimalSeparator("."));
    const Places places = ReadPlaces(store, Deadline{}, true);
    const Ranking ranking = Rank(store, places, places.Key(home), salary, std::nullopt, Deadline{});
    Expected expected;
    // The order comes from the ranking, but the figures come from a separate comparison for each
    // place, the one a click shows. The ranking's figures are thereby checked against a second
    // calculation.
    for (const std::uint32_t place : ranking.OrderBy(category, dearestFirst)) {
        const QString name =
            QString::fromStdString(ShownName(places.City(place)) + ", " + ShownName(places.State(place)));
        const ComparisonTexts click =
            CompareTexts(store, places, home, place, salary, DecimalSeparator("."), Deadline{});
        QStringList figures{QString::fromStdString(click.salaryText)};
        for (const std::string& text : click.percentText)
            figures << QString::fromStdString(text);
        expected.places << name;
        expected.figures[name] = figures;
    }
    return expected;
}

// Every row shown is the engine's, and every place the engine ranks is shown.
void ExpectRanked(const RankingWindow& w, std::size_t home, std::int32_t salary) {
    // The count is that of the model, before filtering, while the loop runs over the rows shown.
    // So this also holds with a filter on, and the order of the rows is left to the callers.
    const Expected expected = Engine(home, salary);
    ASSERT_EQ(w.Model->rowCount(), expected.places.size());
    for (int row = 0; row < w.Proxy->rowCount(); ++row) {
        const QStringList cells = Row(w, row);
        // Fatal, because at() on the next line would throw for a place the engine does not have.
        ASSERT_TRUE(expected.figures.contains(cells[RankingModel::PlaceColumn])) << cells.join('|').toStdString();
        EXPECT_EQ(cells.mid(RankingModel::SalaryColumn), expected.figures.at(cells[RankingModel::PlaceColumn]));
    }
}

// The sample's places in the window's order: Alabama's, then Texas's.
enum SamplePlace { Anniston, AuburnOpelika, Birmingham, Mobile, Austin, Dallas };

class Ranked : public LoadedWindow {
protected:
    Ranked() {
        // Qt delivers a shortcut to the active window, so the main window is activated before
        // Ctrl+R is sent.
        f.activateWindow();
        QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier);
        w = f.Ranking;
    }

    void ClickHeader(int column) {
        // Mouse events of a scroll area go to its viewport, and sectionViewportPosition already
        // allows for scrolling. A further click on the same column turns the sort round.
        QHeaderView* header = w->Table->horizontalHeader();
        const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    }

    // Needs the qualified name: inside the class, plain ViewRow would find this member and not the
    // function above.
    int ViewRow(const QString& place) const { return test::ViewRow(*w, place); }

    RankingWindow* w = nullptr;
};

struct Opening {
    const char* name;
    std::function<void(TForm1&)> open;
};
// GoogleTest finds this by the argument's type and prints the name for a failing case, where it
// would otherwise print the struct's bytes. It has to stay in the type's namespace to be found.
void PrintTo(const Opening& o, std::ostream* out) { *out << o.name; }

// Built on LoadedWindow and not on Ranked, whose constructor would already have opened the
// ranking.
class RankingOpens : public LoadedWindow, public ::testing::WithParamInterface<Opening> {};

TEST_P(RankingOpens, TheCheapestFirstWithTheHomeAndTargetMarked) {
    f.activateWindow();
    GetParam().open(f);
    ASSERT_NE(f.Ranking, nullptr);
    RankingWindow& w = *f.Ranking;
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.isWindow());
    EXPECT_FALSE(w.isModal());
    EXPECT_EQ(Column(w, RankingModel::PlaceColumn), Engine(Anniston, 100000).places);
    EXPECT_EQ(Column(w, RankingModel::PlaceColumn).first(), "Mobile, Alabama");  // a Coef of 0 ranks at 0 $
    ExpectRanked(w, Anniston, 100000);
    // At 100000 $ the salaries run 0, 50000, 92569, 100000, 106862 and 125000, so the home is at
    // row 3 and the target Auburn-Opelika at row 4.
    EXPECT_EQ(Row(w, 3).mid(0, 2), (QStringList{"Anniston, Alabama", "100000 $"}));
    EXPECT_EQ(Shown(w, 3), "Anniston, Alabama (home)");
    EXPECT_EQ(Shown(w, 4), "Auburn-Opelika, Alabama (target)");
    EXPECT_EQ(Shown(w, 0), "Mobile, Alabama");
    // The bold type covers the whole row: it is checked in the place column for the home and in
    // the salary column for the target.
    EXPECT_TRUE(w.Proxy->index(3, RankingModel::PlaceColumn).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(w.Proxy->index(4, RankingModel::SalaryColumn).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(w.Proxy->index(0, RankingModel::PlaceColumn).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(w.Count->text(), "6 of 6 areas");
    EXPECT_TRUE(t.reporter.messages.isEmpty());

    QTest::keyClick(w.Table, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RankingOpens,
    ::testing::Values(Opening{"TheLink",
                              [](TForm1& f) {
                                  QTest::mouseClick(f.RankingLink, Qt::LeftButton, {}, f.RankingLink->rect().center());
                              }},
                      Opening{"CtrlR", [](TForm1& f) { QTest::keyClick(f.CityList1, Qt::Key_R, Qt::ControlModifier); }},
                      Opening{"TabAndReturn",
                              [](TForm1& f) {
                                  // The focus starts on the control before the link, so one Tab
                                  // must reach it. A failed assertion here leaves just the lambda,
                                  // and the test then fails on its own checks.
                                  f.LinkLabel->setFocus();
                                  QTest::keyClick(f.LinkLabel, Qt::Key_Tab);
                                  ASSERT_EQ(QApplication::focusWidget(), f.RankingLink);
                                  QTest::keyClick(f.RankingLink, Qt::Key_Return);
                              }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Ranked, EveryFigureIsTheWindowsComparison) {
    // Row 0 is Anniston, the home itself, which therefore carries both marks. The other two are
    // targets alone.
    for (const int target : {0, 1, 2}) {
        ClickCity(f.CityList2, target);
        const QString place = f.CityList2->item(target)->text() + ", Alabama";
        const QStringList row = Row(*w, ViewRow(place));
        EXPECT_EQ(Shown(*w, ViewRow(place)), place + (target == 0 ? " (home, target)" : " (target)"));
        // Both sides drop their first entry, the place in the row and the first text of the
        // window's results, which leaves the salary and the categories to compare.
        EXPECT_EQ(row.mid(RankingModel::SalaryColumn), Results(f).mid(1));
    }
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

TEST_F(Ranked, SortsOnTheFiguresTiesInTheListsOrderEitherWay) {
    const int housing = RankingModel::FirstCategoryColumn + static_cast<int>(Housing);
    // The first click on a column sorts it cheapest first, and the second, below, dearest first.
    ClickHeader(housing);
    // -20, then three at 0 in the lists' order, then 6 and 50.
    const QStringList ascending{"Birmingham, Alabama", "Anniston, Alabama",       "Mobile, Alabama",
                                "Dallas, Texas",       "Auburn-Opelika, Alabama", "Austin, Texas"};
    EXPECT_EQ(Column(*w, RankingModel::PlaceColumn), ascending);
    ClickHeader(housing);
    // Not the ascending list reversed: Anniston, Mobile and Dallas tie at 0 and keep that order
    // both ways. A plain reversal would put Dallas ahead of Mobile and Anniston.
    const QStringList descending{"Austin, Texas",   "Auburn-Opelika, Alabama", "Anniston, Alabama",
                                 "Mobile, Alabama", "Dallas, Texas",           "Birmingham, Alabama"};
    EXPECT_EQ(Column(*w, RankingModel::PlaceColumn), descending);

    // The salary sorts as a number: 92569 $ before 100000 $.
    ClickHeader(RankingModel::SalaryColumn);
    // Sorted as text, "100000 $" would come before "50000 $", since 1 comes before 5.
    EXPECT_EQ(Column(*w, RankingModel::SalaryColumn),
              (QStringList{"0 $", "50000 $", "92569 $", "100000 $", "106862 $", "125000 $"}));

    // No sort indicator is the ranking's own order.
    ClickHeader(housing);
    // Column -1 is Qt's way to ask for no sorting. The table must fall back to salary, cheapest
    // first, and also show its sort indicator there.
    w->Table->sortByColumn(-1, Qt::AscendingOrder);
    EXPECT_EQ(Column(*w, RankingModel::PlaceColumn), Engine(Anniston, 100000).places);
    EXPECT_EQ(w->SortText(), "Sorted by Salary, cheapest first");
    EXPECT_EQ(w->Table->horizontalHeader()->sortIndicatorSection(), RankingModel::SalaryColumn);
}

TEST_F(Ranked, FiltersOnPlaceOrStateAndSaysHowMany) {
    EXPECT_EQ(w->FilterLabel->buddy(), w->Filter);
    // Mixed case on purpose, since the filter ignores it. The two rows stay in the ranking's
    // order, Dallas at 50000 $ before Austin at 125000 $.
    QTest::keyClicks(w->Filter, "tEX");
    EXPECT_EQ(Column(*w, RankingModel::PlaceColumn), (QStringList{"Dallas, Texas", "Austin, Texas"}));
    EXPECT_EQ(w->Count->text(), "2 of 6 areas");
    EXPECT_EQ(w->CountText(), w->Count->text());
    w->Filter->clear();
    // Matches in the middle of "Auburn", so the filter is not tied to the start of a word. The "x"
    // typed next makes it "burnx", which no place contains.
    QTest::keyClicks(w->Filter, "burn");
    EXPECT_EQ(Column(*w, RankingModel::PlaceColumn), (QStringList{"Auburn-Opelika, Alabama"}));
    QTest::keyClicks(w->Filter, "x");
    EXPECT_EQ(w->Count->text(), "0 of 6 areas");
}

// The engine's order of the rows that contain `text`.
QStringList Containing(const QStringList& places, const QString& text) {
    // Keeps the order of `places` and ignores case, so the result can be compared with a filtered
    // table row by row.
    QStringList kept;
    for (const QString& place : places)
        if (place.contains(text, Qt::CaseInsensitive)) kept << place;
    return kept;
}

TEST_F(Ranked, FollowsANewSalaryAndANewHomeKeepingSortAndFilter) {
    const int housing = RankingModel::FirstCategoryColumn + static_cast<int>(Housing);
    // Keeps the four Alabama places. "Dallas" has "alla" but not "ala", so it goes.
    QTest::keyClicks(w->Filter, "ala");
    ClickHeader(housing);
    ClickHeader(housing);
    f.TSalary->setFocus();
    // Selects the old salary so that the first key replaces it; otherwise the digits would be
    // added to it.
    f.TSalary->selectAll();
    QTest::keyClicks(f.TSalary, "50000");
    ExpectRanked(*w, Anniston, 50000);
    // Dearest housing first: Auburn-Opelika at 6, Anniston and Mobile tied at 0 in the lists'
    // order, Birmingham at -20. The new salary leaves these percentages as they were.
    EXPECT_EQ(Column(*w, RankingModel::PlaceColumn),
              (QStringList{"Auburn-Opelika, Alabama", "Anniston, Alabama", "Mobile, Alabama", "Birmingham, Alabama"}));
    EXPECT_EQ(Row(*w, 1)[RankingModel::SalaryColumn], "50000 $");

    ClickCity(f.CityList1, Birmingham);
    ExpectRanked(*w, Birmingham, 50000);
    // A new home changes each percentage, so the order is taken from a fresh ranking by housing,
    // dearest first, cut down to what the filter keeps.
    EXPECT_EQ(Column(*w, RankingModel::PlaceColumn),
              Containing(Engine(Birmingham, 50000, Housing, true).places, QStringLiteral("ala")));
    EXPECT_EQ(Shown(*w, ViewRow("Birmingham, Alabama")), "Birmingham, Alabama (home)");
    EXPECT_EQ(Row(*w, ViewRow("Birmingham, Alabama"))[RankingModel::SalaryColumn], "50000 $");
    EXPECT_EQ(w->Count->text(), "4 of 6 areas");
    EXPECT_EQ(w->SortText(), "Sorted by Housing, dearest first");
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

struct SalaryStep {
    const char* name;
    std::function<void(TForm1&)> step;
};
void PrintTo(const SalaryStep& s, std::ostream* out) { *out << s.name; }

// Takes Ranked as its base, so the ranking is already open at 100000 $ when the step changes the
// salary. What is tested is the update of an open window.
class RankingFollowsASalary : public Ranked, public ::testing::WithParamInterface<SalaryStep> {};

// Each step of a salary shows what a fresh ranking at it shows: its order, ties
// included, its figures, the marks and the salary in the caption.
TEST_P(RankingFollowsASalary, AsAFreshRankingAtIt) {
    GetParam().step(f);
    // Read back from the field because the slider's steps set a salary that the test does not
    // name.
    const std::int32_t salary = f.TSalary->text().toInt();
    // Guards against a step that does nothing: the ranking would still match the engine at 100000
    // $ and the test would pass without having tested a change.
    ASSERT_NE(salary, 100000);
    EXPECT_EQ(Column(*w, RankingModel::PlaceColumn), Engine(Anniston, salary).places);
    ExpectRanked(*w, Anniston, salary);
    EXPECT_EQ(Shown(*w, ViewRow("Anniston, Alabama")), "Anniston, Alabama (home)");
    EXPECT_EQ(Shown(*w, ViewRow("Auburn-Opelika, Alabama")), "Auburn-Opelika, Alabama (target)");
    EXPECT_EQ(w->Caption->text(),
              QStringLiteral("Every area compared with Anniston, Alabama, at a salary of %1 $").arg(salary));
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

// Sends one key after another, so typing 85000 takes the field through 8, 85, 850 and 8500, and
// the ranking must end at the last value.
void TypeSalary(TForm1& f, const char* keys) {
    f.TSalary->setFocus();
    f.TSalary->selectAll();
    QTest::keyClicks(f.TSalary, keys);
}

INSTANTIATE_TEST_SUITE_P(Steps, RankingFollowsASalary,
                         ::testing::Values(
                             // At 1 every place but the two at 0 $ ties, in the window's order.
                             SalaryStep{"TypedDownToOne", [](TForm1& f) { TypeSalary(f, "1"); }},
                             SalaryStep{"TypedKeyByKey", [](TForm1& f) { TypeSalary(f, "85000"); }},
                             SalaryStep{"SliderPageUpAndRight",
                                        [](TForm1& f) {
                                            f.TrackBar1->setFocus();
                                            QTest::keyClick(f.TrackBar1, Qt::Key_PageUp);
                                            QTest::keyClick(f.TrackBar1, Qt::Key_Right);
                                        }}),
                         [](const auto& p) { return std::string(p.param.name); });

// What a user's own pick of Dallas, Texas shows, in a window of its own.
QStringList PickedByHand() {
    WindowTest other;
    other.ShowAndLoad();
    // These are rows of the two lists, not SamplePlace values: state 1 is Texas, and city 1 in its
    // list is Dallas, whose SamplePlace value is 5.
    PickState(other.form->CState2, 1);
    ClickCity(other.form->CityList2, 1);
    EXPECT_TRUE(other.reporter.messages.isEmpty());
    return Results(*other.form);
}

struct Activation {
    const char* name;
    std::function<void(RankingTable*, const QModelIndex&)> activate;
};
void PrintTo(const Activation& a, std::ostream* out) { *out << a.name; }

class RankingActivates : public Ranked, public ::testing::WithParamInterface<Activation> {};

TEST_P(RankingActivates, MakesTheRowTheTargetAsAUsersPick) {
    // Made first, in a window that is gone again when the function returns, so it can't take the
    // activation from the window under test.
    const QStringList expected = PickedByHand();
    // QComboBox emits activated for a user's choice and not when code sets the index. One signal
    // therefore shows that the row went the way of a user's pick.
    QSignalSpy picked(f.CState2, &QComboBox::activated);
    const QModelIndex dallas = w->Proxy->index(ViewRow("Dallas, Texas"), RankingModel::PlaceColumn);
    GetParam().activate(w->Table, dallas);
    EXPECT_EQ(picked.size(), 1);
    EXPECT_EQ(f.CState2->currentText(), "Texas");
    EXPECT_EQ(Selected(f.CityList2), 1);
    EXPECT_EQ(Results(f), expected);
    // The mark has to move: the new target gains it and the old one loses it.
    EXPECT_EQ(Shown(*w, ViewRow("Dallas, Texas")), "Dallas, Texas (target)");
    EXPECT_EQ(Shown(*w, ViewRow("Auburn-Opelika, Alabama")), "Auburn-Opelika, Alabama");
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ways, RankingActivates,
                         ::testing::Values(Activation{"Return",
                                                      [](RankingTable* table, const QModelIndex& row) {
                                                          table->setFocus();
                                                          table->setCurrentIndex(row);
                                                          QTest::keyClick(table, Qt::Key_Return);
                                                      }},
                                           Activation{"DoubleClick",
                                                      [](RankingTable* table, const QModelIndex& row) {
                                                          // The rectangle is in the viewport's coordinates, so
                                                          // the events go to the viewport. A single click
                                                          // comes before the double click, as it does from a
                                                          // real mouse.
                                                          const QPoint at = table->visualRect(row).center();
                                                          QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
                                                          QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
                                                      }}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Ranked, CtrlCCopiesTheSelectedRowsUnderTheHeaders) {
    w->Table->setFocus();
    // Rows 1 and 2 as the table shows them. The click with Shift extends the selection from the
    // first row to the second.
    QTest::mouseClick(w->Table->viewport(), Qt::LeftButton, {}, w->Table->visualRect(w->Proxy->index(1, 1)).center());
    QTest::mouseClick(w->Table->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      w->Table->visualRect(w->Proxy->index(2, 1)).center());
    QTest::keyClick(w->Table, Qt::Key_C, Qt::ControlModifier);
    // The headers come first, then the rows in the order shown, with tabs between cells and a line
    // break after each line, the last one too.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Place\tComparable salary\tGroceries\tHousing\tUtilities\tTransportation\tHealth Care\n"
              "Dallas, Texas\t50000 $\t0%\t0%\t0%\t0%\t100% less\n"
              "Birmingham, Alabama\t92569 $\t1% less\t20% less\t3% more\t3% less\t5% more\n");
}

// A copy beyond its bounds is refused in the error box, the clipboard as it was;
// the largest one allowed is copied whole.
struct CopyCase {
    const char* name;
    int rows;
    const char* city;  // SQL for a row's city, from its number i
    int selected;      // rows selected from the first; 0: all of them
    // The error box's words, or an empty text where the copy has to succeed.
    const char* refused;
};
void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.name; }

class CopyBounds : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyBounds, RefusedBeyondThemInTheirWords) {
    const CopyCase& c = GetParam();
    // The recursive query numbers the rows from 1 to c.rows. Odd ones are in Ohio and even ones in
    // Texas, all with the same figures, so just the count and the length of the names differ
    // between cases.
    WindowTest t("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(c.rows) +
                 ") INSERT INTO PData SELECT i, iif(i % 2, 'Ohio', 'Texas'), " + c.city +
                 ", 1.0, 0, 0, 0, 0, 0 FROM n;");
    t.ShowAndLoad();
    t.form->activateWindow();
    QTest::keyClick(t.form.get(), Qt::Key_R, Qt::ControlModifier);
    RankingWindow& w = *t.form->Ranking;
    ASSERT_EQ(w.Model->rowCount(), c.rows);
    // A known text, so that a refused copy can be seen to have left the clipboard alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    w.Table->setFocus();
    if (c.selected == 0) {
        QTest::keyClick(w.Table, Qt::Key_A, Qt::ControlModifier);
    } else {
        // Selects through the model to get an exact number of rows. The second corner belongs to
        // the selection, hence the minus 1 on the row and on the column.
        w.Table->selectionModel()->select(
            QItemSelection(w.Proxy->index(0, 0), w.Proxy->index(c.selected - 1, RankingModel::kColumns - 1)),
            QItemSelectionModel::ClearAndSelect);
    }
    QTest::keyClick(w.Table, Qt::Key_C, Qt::ControlModifier);
    if (*c.refused != '\0') {
        EXPECT_EQ(t.reporter.messages, QStringList{QString::fromUtf8(c.refused)});
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    } else {
        EXPECT_TRUE(t.reporter.messages.isEmpty()) << t.reporter.messages.join(u'|').toStdString();
        // One line break for each row and one for the header line: 100,000 rows give 100,001.
        EXPECT_EQ(QGuiApplication::clipboard()->text().count(u'\n'), c.selected + 1);
    }
}

// The last case has 40,000 rows, under the row limit, so it is the length that refuses it: 40,000
// times 270 characters at 2 bytes is about 21.6 million bytes, against 16,777,216 in 16 MiB.
INSTANTIATE_TEST_SUITE_P(
    Copies, CopyBounds,
    ::testing::Values(CopyCase{"TheMostRowsAllowed", MaxCopiedRows, "'City ' || i", MaxCopiedRows, ""},
                      CopyCase{"OneRowTooMany", MaxCopiedRows + 1, "'City ' || i", 0,
                               "The selection holds 100,001 rows, more than the 100,000 this program copies at a"
                               " time: select fewer and copy again."},
                      // 240 characters a name: about 270 a row, twice that in bytes.
                      CopyCase{"TextTooLong", 40000, "printf('%240d', i)", 0,
                               "The selection's text is longer than the 16 MiB this program copies at a time:"
                               " select fewer rows and copy again."}),
    [](const auto& p) { return std::string(p.param.name); });

// A place cut in its column is shown whole under the pointer.
TEST_F(Ranked, APlaceIsShownWholeUnderThePointer) {
    // Thirty pixels are too few for the name and state, so the cell has to shorten them while the
    // tip must not.
    w->Table->setColumnWidth(RankingModel::PlaceColumn, 30);
    const QRect cell = w->Table->visualRect(w->Proxy->index(0, RankingModel::PlaceColumn));
    QHelpEvent hover(QEvent::ToolTip, cell.center(), w->Table->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(w->Table->viewport(), &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), Row(*w, 0)[RankingModel::PlaceColumn]);
    EXPECT_TRUE(QToolTip::text().endsWith(", Alabama") || QToolTip::text().endsWith(", Texas"));
    QToolTip::hideText();
}

// What the table draws of each place, row by row, as the style is asked to draw it.
class DrawnPlaces final : public QProxyStyle {
public:
    // Records the text that the style is handed, already shortened for the column, then lets the
    // real style draw it. Cells of other columns pass straight through.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
            element == CE_ItemViewItem && item != nullptr && item->index.column() == RankingModel::PlaceColumn)
            drawn[item->index.data().toString()] = {item->text, item->fontMetrics.horizontalAdvance(item->text)};
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    struct Drawn {
        QString text;
        int width = 0;
    };
    // Mutable because drawControl is const in QStyle and has to be overridden as such.
    mutable std::map<QString, Drawn> drawn;  // by the place's whole name
};

// The two rows of a metro area that spans two states, cut to their column,
// still read apart: each keeps its state and mark whole and loses the middle
// of its name; the pointer and a screen reader have them whole.
TEST(RankingPlaces, CutInTheirColumnReadApart) {
    WindowTest t(
        "INSERT INTO PData VALUES (1, 'Oregon', 'Portland-Vancouver-Hillsboro (OR-WA)', 1.05, 6, 24, 9, 0, 2),"
        " (2, 'Oregon', 'Salem', 0.98, 0, 0, 0, 0, 0),"
        " (3, 'Washington', 'Portland-Vancouver-Hillsboro (OR-WA)', 1.05, 6, 24, 9, 0, -3);");
    t.ShowAndLoad();
    t.form->activateWindow();
    QTest::keyClick(t.form.get(), Qt::Key_R, Qt::ControlModifier);
    RankingWindow& w = *t.form->Ranking;
    // Measured from a text shorter than the home's full one, so the name must be cut, yet wide
    // enough for its start, an ellipsis, the state and the mark.
    const int column =
        QFontMetrics(w.Table->font()).horizontalAdvance(QStringLiteral("Portland-Vancouver-Hills, Oregon (home)"));
    w.Table->setColumnWidth(RankingModel::PlaceColumn, column);
    DrawnPlaces style;
    // setStyle does not take ownership, and `style` is destroyed before the window, so the table
    // is given its usual style back below. The grab in between makes it paint at once.
    w.Table->setStyle(&style);
    w.Table->grab();
    w.Table->setStyle(nullptr);

    const QString oregon = "Portland-Vancouver-Hillsboro (OR-WA), Oregon";
    const QString washington = "Portland-Vancouver-Hillsboro (OR-WA), Washington";
    // Fatal, because operator[] below would add an empty entry for a row that was never drawn, and
    // the checks would then read that.
    ASSERT_TRUE(style.drawn.contains(oregon) && style.drawn.contains(washington));
    const DrawnPlaces::Drawn& home = style.drawn[oregon];
    const DrawnPlaces::Drawn& twin = style.drawn[washington];
    EXPECT_TRUE(home.text.startsWith("Portl")) << home.text.toStdString();
    EXPECT_TRUE(home.text.contains(u'\u2026') && home.text.endsWith(", Oregon (home)")) << home.text.toStdString();
    EXPECT_TRUE(twin.text.startsWith("Portl")) << twin.text.toStdString();
    EXPECT_TRUE(twin.text.contains(u'\u2026') && twin.text.endsWith(", Washington")) << twin.text.toStdString();
    // The point of the test: cut at the end instead, both rows would show the same start of the
    // same name.
    EXPECT_NE(home.text, twin.text);
    EXPECT_LT(home.width, column);
    EXPECT_LT(twin.width, column);
    EXPECT_EQ(style.drawn["Salem, Oregon"].text, "Salem, Oregon (target)");

    const QModelIndex homeRow = w.Proxy->index(ViewRow(w, oregon), RankingModel::PlaceColumn);
    EXPECT_EQ(homeRow.data(Qt::ToolTipRole), oregon + " (home)");
    // Compares just the end, because the spoken text begins with the row's rank.
    EXPECT_TRUE(homeRow.data(Qt::AccessibleTextRole).toString().endsWith(oregon + ", home"));
}

// A screen reader reads a cell as its column's name and its value, once:
// the header cell it would name on its own has no name; the marks are words;
// it hears the filter's count once the typing pauses.
TEST_F(Ranked, HeardAsTheColumnsNameAndValueAndTheFiltersCount) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(w->Table);
    ASSERT_NE(table->tableInterface(), nullptr);
    // Row 3 is Anniston, the home, whose housing compared with itself is 0%.
    QAccessibleInterface* cell =
        table->tableInterface()->cellAt(3, RankingModel::FirstCategoryColumn + static_cast<int>(Housing));
    ASSERT_NE(cell, nullptr);
    // Qt 6.4 makes a new header cell for each call and neither keeps nor frees it.
    const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers.first()->text(QAccessible::Name), "");
    // Registering an interface hands it to Qt's cache and gives the identifier that
    // deleteAccessibleInterface needs, which then frees it.
    for (QAccessibleInterface* header : headers)
        QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
    EXPECT_EQ(cell->text(QAccessible::Name), "Housing 0%");
    // The spoken rank counts from 1, so row 3 is heard as rank 4.
    EXPECT_EQ(table->tableInterface()->cellAt(3, RankingModel::PlaceColumn)->text(QAccessible::Name),
              "Rank 4, Anniston, Alabama, home");
    // The header's name is withheld from the screen reader alone; the model still gives it for the
    // screen.
    EXPECT_EQ(w->Table->horizontalHeader()->model()->headerData(RankingModel::FirstCategoryColumn, Qt::Horizontal),
              "Groceries");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w->Filter)->text(QAccessible::Name), "Filter by place or state");

    // Has to live until the end of the test: the announcer's words are written for a listening
    // screen reader, and the wait below depends on them.
    const ScreenReaderListening listening;
    QTest::keyClicks(w->Filter, "tex");
    ASSERT_TRUE(WaitForTold(*w->Announcements));
    EXPECT_EQ(w->Announcements->Told(), "2 of 6 areas");
    EXPECT_EQ(w->Count->text(), "2 of 6 areas");
}

// A failure leaves one error box and an empty table, never the last ranking.
TEST(RankingFails, ASharedNameAndIdGiveTheErrorBoxAndNoRows) {
    WindowTest t(
        "INSERT INTO PData VALUES (1,'Ohio','Home',1.0,0,0,0,0,0), (3,'Ohio','Other',1.0,0,0,0,0,0),"
        " (4,'Ohio','Twin',1.0,0,0,0,0,0), (4,'Ohio','Twin',3.0,0,0,0,0,0);",
        kUntyped);
    t.ShowAndLoad();
    // Loading the file reports nothing, so the one message checked below comes from opening the
    // ranking.
    ASSERT_TRUE(t.reporter.messages.isEmpty());
    t.form->activateWindow();
    QTest::keyClick(t.form.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(t.reporter.messages,
              QStringList{"The price file \"Prices\" gives ID 4 to more than one row named \"Twin, Ohio\""});
    EXPECT_EQ(t.form->Ranking->Model->rowCount(), 0);
    EXPECT_EQ(t.form->Ranking->Count->text(), "0 of 0 areas");
}

TEST_F(Ranked, AHomeThatFailsShowsOneErrorBoxAndEmptiesTheTable) {
    ASSERT_EQ(w->Model->rowCount(), 6);
    ClickCity(f.CityList1, Mobile);  // a Coef of 0
    // As a target, Mobile's Coef of 0 just gives 0 $, but the home's Coef is the divisor, so the
    // same place fails as the home.
    EXPECT_EQ(t.reporter.messages, QStringList{"Floating point division by zero."});
    EXPECT_EQ(w->Model->rowCount(), 0);
    // A usable home must fill the table again, so the failure leaves nothing behind that stops a
    // later ranking.
    ClickCity(f.CityList1, Anniston);
    ExpectRanked(*w, Anniston, 100000);
}

}  // namespace
}  // namespace brevanta::test
