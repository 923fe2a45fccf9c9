// Failures leave the window as far as the handler got and no further.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "window_fixture.h"

namespace brevanta::test {
namespace {

const QStringList kInitialResults{
    "Comparable salary in Auburn-Opelika, Alabama:", "106862 $", "3% more", "6% more", "1% more", "8% more", "4% less"};

TEST(WindowFailure, NoDatabaseKeepsPlaceholdersAndCreatesNoFile) {
    WindowTest t("", "");
    t.ShowAndLoad();
    TForm1& f = *t.form;
    EXPECT_EQ(t.reporter.messages, QStringList{"unable to open database file."});
    EXPECT_EQ(f.CState1->count(), 1);
    EXPECT_EQ(f.CState1->currentText(), "Alabama");
    EXPECT_EQ(f.CityList1->count(), 10);
    EXPECT_EQ(Results(f), kInitialResults);
    EXPECT_FALSE(std::filesystem::exists(t.dir.Path() / "Prices"));

    // Each later comparison asks again and fails again, the same way.
    ClickCity(f.CityList2, 3);
    EXPECT_EQ(t.reporter.messages.size(), 2);
    EXPECT_EQ(t.reporter.messages.last(), "unable to open database file.");
    EXPECT_TRUE(std::filesystem::is_empty(t.dir.Path()));

    // Once the file is there, the next action works.
    WriteDatabase(t.dir.Path() / "Prices", std::string(kPDataSchema) + kSampleRows);
    f.CState2->setCurrentIndex(0);
    f.Guarded([&](const Deadline& action) { f.LoadStates(action); });
    EXPECT_EQ(t.reporter.messages.size(), 2);
    EXPECT_EQ(f.CState1->count(), 2);
}

// After a good first load the file changes under the running window (through
// another connection); comparing Anniston with Birmingham then fails, and
// nothing on screen changes.
struct ComparisonFailure {
    const char* name;
    const char* change;
    const char* message;
    double ratioAfter;
};
void PrintTo(const ComparisonFailure& c, std::ostream* out) { *out << c.name; }

class WindowComparisonFailure : public LoadedWindow, public ::testing::WithParamInterface<ComparisonFailure> {};

TEST_P(WindowComparisonFailure, LeavesTheScreenAsItWas) {
    const ComparisonFailure& c = GetParam();
    ASSERT_TRUE(t.reporter.messages.isEmpty());
    ExecuteSql(t.dir.Path() / "Prices", c.change);

    ClickCity(f.CityList2, 2);
    EXPECT_EQ(t.reporter.messages, QStringList{c.message});
    EXPECT_EQ(Results(f), kInitialResults);
    EXPECT_DOUBLE_EQ(f.C, c.ratioAfter);
    EXPECT_EQ(f.TrackBar1->value(), 100000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowComparisonFailure,
    ::testing::Values(ComparisonFailure{"MissingColumn", "ALTER TABLE PData DROP COLUMN \"Health Care\"",
                                        "Field 'Health Care' not found.", 1.06862},
                      ComparisonFailure{"BadCoef", "UPDATE PData SET Coef = '0,9' WHERE ID = 3",
                                        "'0,9' is not a valid floating point value.", 1.06862},
                      ComparisonFailure{"BadIndex", "UPDATE PData SET Housing = '6%' WHERE ID = 3",
                                        "''6%'' is not a valid integer value.", 1.06862},
                      ComparisonFailure{"HomeCoefZero", "UPDATE PData SET Coef = 0 WHERE ID = 1",
                                        "Floating point division by zero.", 1.06862},
                      // An infinite real is read through its text form, like the same text stored.
                      ComparisonFailure{"TargetCoefInfinite", "UPDATE PData SET Coef = 1e999 WHERE ID = 3",
                                        "'Inf' is not a valid floating point value.", 1.06862},
                      ComparisonFailure{"HomeZeroTargetInfinite",
                                        "UPDATE PData SET Coef = 0 WHERE ID = 1;"
                                        " UPDATE PData SET Coef = -1e999 WHERE ID = 3",
                                        "'-Inf' is not a valid floating point value.", 1.06862},
                      ComparisonFailure{"BothCoefZero", "UPDATE PData SET Coef = 0 WHERE ID IN (1, 3)",
                                        "Invalid floating point operation.", 1.06862},
                      // The ratio is formed and kept; the category that cannot be is not shown.
                      ComparisonFailure{"CategoryHomeMinus100", "UPDATE PData SET Housing = -100 WHERE ID = 1",
                                        "Floating point division by zero.", 0.92569}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(WindowFailure, FirstStateWithOneCity) {
    WindowTest t(
        "INSERT INTO PData VALUES (1,'Alaska','Anchorage',1.2,1,2,3,4,5),"
        " (2,'Texas','Austin',1.0,0,0,0,0,0);");
    t.ShowAndLoad();
    TForm1& f = *t.form;
    EXPECT_EQ(t.reporter.messages, QStringList{"List index out of bounds (1)"});
    // The comparison made by the target state's change stands: home and target
    // both the first city.
    EXPECT_EQ(Results(f),
              (QStringList{"Comparable salary in Anchorage, Alaska:", "100000 $", "0%", "0%", "0%", "0%", "0%"}));
}

TEST(WindowFailure, EmptyTable) {
    WindowTest t("");
    t.ShowAndLoad();
    TForm1& f = *t.form;
    EXPECT_EQ(t.reporter.messages, QStringList{"List index out of bounds (0)"});
    EXPECT_EQ(f.CState1->count(), 0);
    EXPECT_EQ(f.CState1->currentIndex(), -1);
    EXPECT_EQ(f.CityList1->count(), 0);
    EXPECT_EQ(Results(f), kInitialResults);
}

TEST(WindowFailure, ListCitiesFailureLeavesListEmptyAndComparesNothing) {
    WindowTest t("INSERT INTO PData VALUES (1, 'Texas', 1.0), (2, 'Texas', 1.1);",
                 "CREATE TABLE PData (ID INTEGER PRIMARY KEY, State TEXT, Coef REAL);");
    t.ShowAndLoad();
    TForm1& f = *t.form;
    EXPECT_EQ(t.reporter.messages, QStringList{"Field 'City' not found."});
    EXPECT_EQ(f.CState1->currentText(), "Texas");
    EXPECT_EQ(f.CityList1->count(), 0);
    EXPECT_EQ(f.CityList2->count(), 10);  // the target side was never reached
    EXPECT_EQ(Results(f), kInitialResults);
}

}  // namespace
}  // namespace brevanta::test
