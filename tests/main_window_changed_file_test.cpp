// The price file changes under the window after its lists were filled: a click
// on a listed city shows that city's own row or an error that says the file
// changed, never another row's figures under its name and never "0 $". The
// ranking's rows follow it at a new salary, and a row whose place is gone moves nothing.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "comparison/engine.h"
#include "main_window/ranking_model.h"
#include "main_window/ranking_window.h"
#include "shown_text/shown_text.h"
#include "tests/window_fixture.h"

namespace brevanta::test {
namespace {

namespace fs = std::filesystem;

// A new file written beside the old one and renamed over it, as a package upgrade does.
void RenameOver(const fs::path& prices, const std::string& rows) {
    const fs::path fresh = prices.parent_path() / "Prices.new";
    WriteDatabase(fresh, kPDataSchema + rows);
    fs::rename(fresh, prices);
}

// The same, but written into the old file's own bytes, as "cp" does.
void CopyOver(const fs::path& prices, const std::string& rows) {
    const fs::path fresh = prices.parent_path() / "Prices.new";
    WriteDatabase(fresh, kPDataSchema + rows);
    const std::string bytes = ReadBytes(fresh);
    fs::remove(fresh);
    std::ofstream(prices, std::ios::binary | std::ios::trunc) << bytes;
}

// Birmingham's ID 3 now names another city; the rest as before.
const std::string kShuffled =
    "INSERT INTO PData VALUES (1, 'Alabama', 'Anniston', 1.0, 0, 0, 0, 0, 0),"
    " (2, 'Alabama', 'Auburn-Opelika', 1.06862, 3, 6, 1, 8, -4), (3, 'Alabama', 'Ccity', 9.0, 90, 90, 90, 90, 90),"
    " (8, 'Alabama', 'Birmingham', 0.5, 0, 0, 0, 0, 0);";

const QString kBirminghamGone =
    "The price file \"Prices\" changed after its places were listed: it has no row \"Birmingham, Alabama\" with ID 3"
    " now. Pick the state again to list its places anew.";

struct Change {
    const char* name;
    std::function<void(const fs::path& prices)> apply;
    QString message;  // what a click on Birmingham shows; empty: its figures
    QString salary;   // the comparable salary shown once Birmingham is compared
};
void PrintTo(const Change& c, std::ostream* out) { *out << c.name; }

class FileChangedUnderTheWindow : public LoadedWindow, public ::testing::WithParamInterface<Change> {};

TEST_P(FileChangedUnderTheWindow, AClickShowsTheNamedRowOrSaysSo) {
    const Change& c = GetParam();
    ASSERT_TRUE(t.reporter.messages.isEmpty());
    const QStringList before = Results(f);
    c.apply(t.dir.Path() / "Prices");

    ClickCity(f.CityList2, 2);  // Birmingham, listed with ID 3
    if (!c.message.isEmpty()) {
        EXPECT_EQ(t.reporter.messages, QStringList{c.message});
        EXPECT_EQ(Results(f), before);
        // Picking the state again lists the file as it is now.
        PickState(f.CState2, 0);
        ClickCity(f.CityList2, f.CityList2->row(f.CityList2->findItems("Birmingham", Qt::MatchExactly).first()));
    }
    EXPECT_EQ(t.reporter.messages.size(), c.message.isEmpty() ? 0 : 1);
    EXPECT_EQ(f.lComparable->text(), "Comparable salary in Birmingham, Alabama:");
    EXPECT_EQ(f.lSalary->text(), c.salary);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FileChangedUnderTheWindow,
    ::testing::Values(Change{"RenamedOverIdNowAnotherCity", [](const fs::path& p) { RenameOver(p, kShuffled); },
                             kBirminghamGone, "50000 $"},
                      Change{"CopiedOverIdNowAnotherCity", [](const fs::path& p) { CopyOver(p, kShuffled); },
                             kBirminghamGone, "50000 $"},
                      Change{"RewrittenInPlaceByAnotherProgram",
                             [](const fs::path& p) {
                                 ExecuteSql(
                                     p,
                                     "UPDATE PData SET City = 'Ccity', Coef = 9.0 WHERE ID = 3;"
                                     "INSERT INTO PData VALUES (8, 'Alabama', 'Birmingham', 0.5, 0, 0, 0, 0, 0);");
                             },
                             kBirminghamGone, "50000 $"},
                      Change{"RowDeleted",
                             [](const fs::path& p) {
                                 ExecuteSql(
                                     p,
                                     "DELETE FROM PData WHERE ID = 3;"
                                     "INSERT INTO PData VALUES (9, 'Alabama', 'Birmingham', 2.0, 0, 0, 0, 0, 0);");
                             },
                             kBirminghamGone, "200000 $"},
                      // Same names and IDs, new figures: they are Birmingham's own.
                      Change{"RenamedOverWithNewFigures",
                             [](const fs::path& p) {
                                 RenameOver(p,
                                            Replaced(kSampleRows, "0.92569, -1, -20, 3, -3, 5", "1.5, 0, 0, 0, 0, 0"));
                             },
                             "", "150000 $"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace brevanta::test

namespace brevanta::test {
namespace {

// Rows whose IDs convert to one number, in a column without a type: each city
// shows its own row's figures, as the engine's ranking ranks it.
TEST(FileRepeatingAnId, EachCityShowsItsOwnRowAsTheRankingDoes) {
    WindowTest t(
        "INSERT INTO PData VALUES (1, 'Alabama', 'Home', 1.0, 0, 0, 0, 0, 0),"
        " ('1', 'Alabama', 'Text', 2.0, 20, 0, 0, 0, 0), (1.0, 'Alabama', 'Real', 3.0, 30, 0, 0, 0, 0),"
        " (x'31', 'Alabama', 'Blob', 4.0, 40, 0, 0, 0, 0);",
        "CREATE TABLE PData (ID, State, City, Coef, Groceries, Housing, Utilities, Transportation,"
        " \"Health Care\");");
    t.ShowAndLoad();
    TForm1& f = *t.form;
    PriceStore store(DecimalSeparator("."));
    const Places places = ReadPlaces(store, Deadline{}, true);
    const Ranking ranking = Rank(store, places, places.Key(0), 100000, std::nullopt, Deadline{});
    for (int row = 0; row < f.CityList2->count(); ++row) {
        ClickCity(f.CityList2, row);
        EXPECT_EQ(f.lSalary->text().toStdString(), KeptPaceText(ranking.Salary(row), DecimalSeparator("."))) << row;
        EXPECT_EQ(f.LGroceries->text().toStdString(), PercentText(ranking.Percent(row, Groceries))) << row;
    }
    EXPECT_EQ(f.lSalary->text(), "400000 $");
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

}  // namespace
}  // namespace brevanta::test

namespace brevanta::test {
namespace {

// The ranking's rows as the table shows them: "place|salary|percentages".
QStringList ShownRows(const RankingWindow& w) {
    QStringList rows;
    for (int row = 0; row < w.Proxy->rowCount(); ++row) {
        QStringList cells;
        for (int c = RankingModel::PlaceColumn; c < RankingModel::kColumns; ++c)
            cells << w.Proxy->index(row, c).data().toString();
        rows << cells.join('|');
    }
    return rows;
}

// The same rows from a fresh reading of the file as it is now, against its first place.
QStringList FreshRows(std::int32_t salary) {
    PriceStore store(DecimalSeparator("."));
    const Places places = ReadPlaces(store, Deadline{}, true);
    const Ranking ranking = Rank(store, places, places.Key(0), salary, std::nullopt, Deadline{});
    QStringList rows;
    for (const std::uint32_t place : ranking.Order()) {
        QStringList cells{QString::fromStdString(ShownName(places.City(place)) + ", " + ShownName(places.State(place))),
                          QString::fromStdString(KeptPaceText(ranking.Salary(place), DecimalSeparator(".")))};
        for (std::size_t k = 0; k < CategoryCount; ++k)
            cells << QString::fromStdString(PercentText(ranking.Percent(place, k)));
        rows << cells.join('|');
    }
    return rows;
}

class Ranking : public LoadedWindow {
protected:
    Ranking() {
        f.activateWindow();
        QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier);
        w = f.Ranking;
    }
    RankingWindow* w = nullptr;
};

// Another connection rewrites Austin's row in place; its size and time put back, only SQLite can tell.
void RewriteAustinInPlace(const fs::path& prices) {
    const auto time = fs::last_write_time(prices);
    ExecuteSql(prices, "UPDATE PData SET Coef = 1.75, Housing = 60 WHERE City = 'Austin';");
    fs::last_write_time(prices, time);
}

struct FileChange {
    const char* name;
    std::function<void(const fs::path& prices)> apply;
};
void PrintTo(const FileChange& c, std::ostream* out) { *out << c.name; }

class FileChangedUnderTheRanking : public Ranking, public ::testing::WithParamInterface<FileChange> {};

TEST_P(FileChangedUnderTheRanking, ANewSalaryShowsTheFileAsItIsNow) {
    ASSERT_EQ(ShownRows(*w), FreshRows(100000));
    const QStringList stale = FreshRows(50000);
    GetParam().apply(t.dir.Path() / "Prices");
    ASSERT_NE(FreshRows(50000), stale);
    f.TSalary->setFocus();
    f.TSalary->selectAll();
    QTest::keyClicks(f.TSalary, "50000");
    EXPECT_EQ(ShownRows(*w), FreshRows(50000));
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Changes, FileChangedUnderTheRanking,
                         ::testing::Values(FileChange{"RewrittenInPlaceSameSizeAndTime", RewriteAustinInPlace},
                                           FileChange{"RenamedOver",
                                                      [](const fs::path& p) { RenameOver(p, kShuffled); }},
                                           FileChange{"CopiedOver", [](const fs::path& p) { CopyOver(p, kShuffled); }}),
                         [](const auto& param) { return std::string(param.param.name); });

// What the main window shows and holds on its target's side.
QStringList TargetSide(const TForm1& f) {
    QStringList side = Results(f);
    side << f.CState2->currentText() << QString::number(Selected(f.CityList2));
    for (int row = 0; row < f.CityList2->count(); ++row)
        side << f.CityList2->item(row)->text();
    return side;
}

struct GonePlace {
    const char* name;
    const char* sql;    // what another connection does to the file
    const char* place;  // the ranking's row then activated
};
void PrintTo(const GonePlace& g, std::ostream* out) { *out << g.name; }

class RankingRowGone : public Ranking, public ::testing::WithParamInterface<GonePlace> {};

// Enter on a row whose place the file no longer has: the error, and nothing moved.
TEST_P(RankingRowGone, ActivatedSaysSoAndLeavesTheWindowAsItWas) {
    const GonePlace& g = GetParam();
    const QStringList before = TargetSide(f);
    ExecuteSql(t.dir.Path() / "Prices", g.sql);
    const int row = ShownRows(*w).indexOf(QRegularExpression(QRegularExpression::escape(g.place) + "\\|.*"));
    ASSERT_GE(row, 0);
    w->Table->setFocus();
    w->Table->setCurrentIndex(w->Proxy->index(row, RankingModel::PlaceColumn));
    QTest::keyClick(w->Table, Qt::Key_Return);
    EXPECT_EQ(t.reporter.messages, QStringList{QString("%1 is not in the lists.").arg(g.place)});
    EXPECT_EQ(TargetSide(f), before);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RankingRowGone,
    ::testing::Values(
        GonePlace{"RowDeleted", "DELETE FROM PData WHERE ID = 5;", "Dallas, Texas"},
        GonePlace{"CityRenamed", "UPDATE PData SET City = 'Dallas-Plano' WHERE ID = 5;", "Dallas, Texas"},
        GonePlace{"IdNowAnotherRow",
                  "DELETE FROM PData WHERE ID = 5;"
                  "INSERT INTO PData VALUES (5, 'Texas', 'Houston', 1.0, 0, 0, 0, 0, 0);",
                  "Dallas, Texas"},
        // The pickers still list Texas; the file has no place in it.
        GonePlace{"StateRenamed", "UPDATE PData SET State = 'Tejas' WHERE State = 'Texas';", "Dallas, Texas"},
        // In the target's own state, which the old way listed anew first.
        GonePlace{"RowOfTheTargetsStateDeleted", "DELETE FROM PData WHERE ID = 3;", "Birmingham, Alabama"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace brevanta::test
