// The price file changes under the window after its lists were filled: a click
// on a listed city shows that city's own row or an error that says the file
// changed, never another row's figures under its name and never "0 $".
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "comparison/engine.h"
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
