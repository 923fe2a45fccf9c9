// Failures leave the window as far as the handler got and no further.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "tests/window_fixture.h"

namespace brevanta::test {
namespace {

const QStringList kInitialResults{
    "Comparable salary in Auburn-Opelika, Alabama:", "106862 $", "3% more", "6% more", "1% more", "8% more", "4% less"};

// The window in a folder with no "Prices": the first load fails and the
// placeholders stand.
class WindowWithoutPrices : public ::testing::Test {
protected:
    WindowWithoutPrices() {
        t.ShowAndLoad();
        f.activateWindow();
    }

    WindowTest t{"", ""};
    TForm1& f = *t.form;
};

TEST_F(WindowWithoutPrices, KeepsPlaceholdersAndCreatesNoFile) {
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

TEST_F(WindowWithoutPrices, PickingThePlaceholderStateReportsAgain) {
    ASSERT_EQ(t.reporter.messages, QStringList{"unable to open database file."});
    OpenPopup(f.CState1);
    QTest::keyClick(f.CState1->view(), Qt::Key_Return);
    EXPECT_EQ(t.reporter.messages, (QStringList{2, "unable to open database file."}));
    EXPECT_EQ(f.CityList1->count(), 0);
}

TEST_F(WindowWithoutPrices, SliderBeforeAnyRatioOnlyWritesTheBox) {
    ASSERT_EQ(t.reporter.messages, QStringList{"unable to open database file."});
    f.TrackBar1->triggerAction(QSlider::SliderToMinimum);
    EXPECT_EQ(f.TSalary->text(), "0");
    EXPECT_EQ(f.lSalary->text(), "106862 $");
    EXPECT_EQ(f.C, 0.0);
}

// After a good first load the file changes under the running window (through
// another connection) and the user clicks Birmingham as the target. Figures no
// sound file holds end in a result or in the error box; an error changes
// nothing on screen, and the window still takes events.
struct ComparisonCase {
    const char* name;
    const char* change;
    const char* message;  // empty: no error
    const char* salary;   // the comparable salary shown afterwards
    double ratioAfter;
};
void PrintTo(const ComparisonCase& c, std::ostream* out) { *out << c.name; }

class WindowComparison : public LoadedWindow, public ::testing::WithParamInterface<ComparisonCase> {};

TEST_P(WindowComparison, ComparesOrLeavesTheScreenAsItWas) {
    const ComparisonCase& c = GetParam();
    ASSERT_TRUE(t.reporter.messages.isEmpty());
    ExecuteSql(t.dir.Path() / "Prices", c.change);

    ClickCity(f.CityList2, 2);
    const bool failed = c.message[0] != '\0';
    EXPECT_EQ(t.reporter.messages, failed ? QStringList{c.message} : QStringList{});
    EXPECT_EQ(f.lSalary->text(), c.salary);
    if (failed) {
        EXPECT_EQ(Results(f), kInitialResults);
    }
    EXPECT_DOUBLE_EQ(f.C, c.ratioAfter);
    EXPECT_EQ(f.TrackBar1->value(), 100000);
    QTest::keyClick(f.TrackBar1, Qt::Key_End);  // the window still takes events
    EXPECT_EQ(f.TSalary->text(), "500000");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowComparison,
    ::testing::Values(ComparisonCase{"TargetCoefZero", "UPDATE PData SET Coef = 0 WHERE ID = 3", "", "0 $", 0.0},
                      ComparisonCase{"TargetCoefNegative", "UPDATE PData SET Coef = -0.5 WHERE ID = 3", "", "0 $",
                                     -0.5},
                      ComparisonCase{"MissingColumn", "ALTER TABLE PData DROP COLUMN \"Health Care\"",
                                     "Field 'Health Care' not found.", "106862 $", 1.06862},
                      ComparisonCase{"BadCoef", "UPDATE PData SET Coef = '0,9' WHERE ID = 3",
                                     "'0,9' is not a valid floating point value.", "106862 $", 1.06862},
                      ComparisonCase{"CoefNaNText", "UPDATE PData SET Coef = 'NaN' WHERE ID = 3",
                                     "'NaN' is not a valid floating point value.", "106862 $", 1.06862},
                      ComparisonCase{"BadIndex", "UPDATE PData SET Housing = '6%' WHERE ID = 3",
                                     "''6%'' is not a valid integer value.", "106862 $", 1.06862},
                      ComparisonCase{"HomeCoefZero", "UPDATE PData SET Coef = 0 WHERE ID = 1",
                                     "Floating point division by zero.", "106862 $", 1.06862},
                      // An infinite real is read through its text form, like the same text stored.
                      ComparisonCase{"TargetCoefInfinite", "UPDATE PData SET Coef = 1e999 WHERE ID = 3",
                                     "'Inf' is not a valid floating point value.", "106862 $", 1.06862},
                      ComparisonCase{"HomeCoefInfinite", "UPDATE PData SET Coef = 9e999 WHERE ID = 1",
                                     "'Inf' is not a valid floating point value.", "106862 $", 1.06862},
                      ComparisonCase{"BothCoefMinusInfinite", "UPDATE PData SET Coef = -9e999 WHERE ID IN (1, 3)",
                                     "'-Inf' is not a valid floating point value.", "106862 $", 1.06862},
                      ComparisonCase{"HomeZeroTargetInfinite",
                                     "UPDATE PData SET Coef = 0 WHERE ID = 1;"
                                     " UPDATE PData SET Coef = -1e999 WHERE ID = 3",
                                     "'-Inf' is not a valid floating point value.", "106862 $", 1.06862},
                      ComparisonCase{"BothCoefZero", "UPDATE PData SET Coef = 0 WHERE ID IN (1, 3)",
                                     "Invalid floating point operation.", "106862 $", 1.06862},
                      // The ratio is formed and kept; the category that cannot be is not shown.
                      ComparisonCase{"CategoryHomeMinus100", "UPDATE PData SET Housing = -100 WHERE ID = 1",
                                     "Floating point division by zero.", "106862 $", 0.92569}),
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
