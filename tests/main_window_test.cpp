// The window's behaviour, driven on the real TForm1 with real "Prices" files.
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

QStringList Items(const QComboBox* picker) {
    QStringList items;
    for (int i = 0; i < picker->count(); ++i)
        items << picker->itemText(i);
    return items;
}

QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// What the user does, through the same signals a real keyboard uses.
void TypeSalary(TForm1& f, const QString& keys) {
    f.TSalary->setFocus();
    QTest::keyClicks(f.TSalary, keys);
}

void EraseSalary(TForm1& f) {
    f.TSalary->selectAll();
    QTest::keyClick(f.TSalary, Qt::Key_Backspace);
}

using WindowLoad = LoadedWindow;
using WindowChoices = LoadedWindow;
using WindowSalary = LoadedWindow;

TEST_F(WindowLoad, FirstLoadShowsFirstStateFirstTwoCities) {
    EXPECT_TRUE(t.reporter.messages.isEmpty()) << t.reporter.messages.join('|').toStdString();
    EXPECT_EQ(Items(f.CState1), (QStringList{"Alabama", "Texas"}));
    // One list of states serves both pickers; what can differ is each one's pick.
    EXPECT_EQ(f.CState2->model(), f.CState1->model());
    EXPECT_EQ(f.CState1->currentText(), "Alabama");
    EXPECT_EQ(f.CState2->currentText(), "Alabama");
    EXPECT_EQ(Items(f.CityList1), (QStringList{"Anniston", "Auburn-Opelika", "Birmingham", "Mobile"}));
    EXPECT_EQ(Selected(f.CityList1), 0);
    EXPECT_EQ(Selected(f.CityList2), 1);
    EXPECT_DOUBLE_EQ(f.C, 1.06862);
    EXPECT_EQ(Results(f), (QStringList{"Comparable salary in Auburn-Opelika, Alabama:", "106862 $", "3% more",
                                       "6% more", "1% more", "8% more", "4% less"}));
    EXPECT_EQ(f.lSalary->x(), f.lComparable->x() + f.lComparable->width() + 10);
    EXPECT_EQ(f.TrackBar1->value(), 100000);
    EXPECT_EQ(f.TSalary->text(), "100000");
    EXPECT_FALSE(f.Timer->isActive());
}

TEST_F(WindowChoices, PickingTargetStateRefreshesAtOnceAndKeepsHome) {
    ClickCity(f.CityList1, 2);  // Birmingham at home
    PickState(f.CState2, 1);    // Texas

    EXPECT_TRUE(t.reporter.messages.isEmpty());
    EXPECT_EQ(Items(f.CityList2), (QStringList{"Austin", "Dallas"}));
    EXPECT_EQ(Selected(f.CityList2), 0);
    EXPECT_EQ(Selected(f.CityList1), 2);
    EXPECT_EQ(Items(f.CityList1).size(), 4);
    EXPECT_EQ(f.CState1->currentText(), "Alabama");  // the shared list keeps each picker's own pick
    EXPECT_EQ(f.CState2->currentText(), "Texas");
    // Birmingham (0.92569; -1, -20, 3, -3, 5) to Austin (1.25; 10, 50, -5, 2, 0).
    EXPECT_EQ(Results(f), (QStringList{"Comparable salary in Austin, Texas:", "135034 $", "11% more", "88% more",
                                       "8% less", "5% more", "5% less"}));
}

TEST_F(WindowChoices, ClickingCitiesComparesThem) {
    ClickCity(f.CityList2, 0);  // the same city on both sides
    EXPECT_EQ(Results(f),
              (QStringList{"Comparable salary in Anniston, Alabama:", "100000 $", "0%", "0%", "0%", "0%", "0%"}));
    EXPECT_DOUBLE_EQ(f.C, 1.0);

    ClickCity(f.CityList1, 1);  // Auburn-Opelika at home, Anniston as target
    EXPECT_EQ(f.lSalary->text(), "93579 $");
    EXPECT_EQ(f.LTransportation->text(), "7% less");
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

TEST(WindowFigures, ExtremeIndicesShowTheTruePercentage) {
    // Against home 0 the percentage is the target's index; against -99 it is
    // (t + 100) * 100 - 100, beyond 32 bits.
    WindowTest t(
        "INSERT INTO PData VALUES (1, 'Ohio', 'Akron', 1.0, 0, -99, 0, 0, 0),"
        " (2, 'Ohio', 'Canton', 1.0, 30000000, 2147483647, 0, 0, 0);");
    t.ShowAndLoad();
    TForm1& f = *t.form;
    EXPECT_TRUE(t.reporter.messages.isEmpty()) << t.reporter.messages.join('|').toStdString();
    EXPECT_EQ(f.LGroceries->text(), "30000000% more");
    EXPECT_EQ(f.LHousing->text(), "214748374600% more");
}

TEST_F(WindowSalary, BoxAndSliderStayInStep) {
    ClickCity(f.CityList2, 0);  // ratio 1: the comparable salary is the salary
    EraseSalary(f);
    t.reporter.messages.clear();

    struct Step {
        const char* keys;
        const char* text;
        int slider;
        const char* salary;
    };
    // Digit by digit; a value past 500000 moves the slider to its end, whose
    // change writes "500000" back; further digits no longer move it.
    const Step steps[] = {
        {"6", "6", 6, "6 $"},
        {"0", "60", 60, "60 $"},
        {"0000", "500000", 500000, "500000 $"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys);
        TypeSalary(f, QString::fromLatin1(step.keys));
        EXPECT_EQ(f.TSalary->text(), step.text);
        EXPECT_EQ(f.TrackBar1->value(), step.slider);
        EXPECT_EQ(f.lSalary->text(), step.salary);
    }
    EXPECT_TRUE(t.reporter.messages.isEmpty());

    // The slider is at its end and stays there; the figure is the typed salary's all the same.
    TypeSalary(f, "7");
    EXPECT_EQ(f.TSalary->text(), "5000007");
    EXPECT_EQ(f.TrackBar1->value(), 500000);
    EXPECT_EQ(f.lSalary->text(), "5000007 $");
    QTest::keyClick(f.TSalary, Qt::Key_Backspace);
    EXPECT_EQ(f.TSalary->text(), "500000");
    EXPECT_EQ(f.lSalary->text(), "500000 $");
    TypeSalary(f, "9");
    f.Guarded([&](const Deadline& action) { f.UpdateComparison(action); });
    EXPECT_EQ(f.lSalary->text(), "5000009 $");
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

TEST_F(WindowSalary, FigureFollowsTheBoxPastTheSlidersEnd) {
    // Auburn-Opelika against Anniston: the ratio 1.06862 makes every salary's figure its own.
    ClickCity(f.CityList2, 1);
    f.TrackBar1->setFocus();
    QTest::keyClick(f.TrackBar1, Qt::Key_End);
    ASSERT_EQ(f.TSalary->text(), "500000");
    EXPECT_EQ(f.lSalary->text(), "534310 $");
    f.TSalary->setFocus();
    f.TSalary->end(false);
    TypeSalary(f, "1");
    EXPECT_EQ(f.TrackBar1->value(), 500000);
    EXPECT_EQ(f.lSalary->text(), "5343101 $");  // 5000001 * 1.06862 = 5343100.7
    QTest::keyClick(f.TSalary, Qt::Key_Backspace);
    EXPECT_EQ(f.lSalary->text(), "534310 $");
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

TEST_F(WindowSalary, LeadingZerosVanishWhenTheSliderMoves) {
    f.TSalary->setCursorPosition(0);
    TypeSalary(f, "0");  // 0100000: the same value, the slider does not move
    EXPECT_EQ(f.TSalary->text(), "0100000");
    f.TSalary->end(false);
    QTest::keyClick(f.TSalary, Qt::Key_Backspace);  // 010000: the slider moves and rewrites the box
    EXPECT_EQ(f.TSalary->text(), "10000");
    EXPECT_EQ(f.TrackBar1->value(), 10000);
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

TEST_F(WindowSalary, EmptyBoxReportsAndLeavesSlider) {
    EraseSalary(f);
    EXPECT_EQ(t.reporter.messages, QStringList{"'''' is not a valid integer value."});
    EXPECT_EQ(f.TrackBar1->value(), 100000);

    // While the box stays empty a comparison stops at the salary: the caption
    // and the salary's place are new, its text and the percentages are not.
    ClickCity(f.CityList2, 2);
    EXPECT_EQ(t.reporter.messages.size(), 2);
    EXPECT_EQ(f.lComparable->text(), "Comparable salary in Birmingham, Alabama:");
    EXPECT_EQ(f.lSalary->text(), "106862 $");
    EXPECT_EQ(f.LHousing->text(), "6% more");
    EXPECT_EQ(f.lSalary->x(), f.lComparable->x() + f.lComparable->width() + 10);
}

TEST_F(WindowSalary, SalaryBeyond32BitsIsRejected) {
    TypeSalary(f, "00000");  // 1000000 moves the slider to 500000; four more zeros
    EXPECT_EQ(t.reporter.messages, QStringList{"''5000000000'' is not a valid integer value."});
    EXPECT_EQ(f.TrackBar1->value(), 500000);
}

TEST_F(WindowSalary, SliderToZero) {
    f.TrackBar1->setFocus();
    QTest::keyClick(f.TrackBar1, Qt::Key_Home);
    EXPECT_EQ(f.TrackBar1->value(), 0);
    EXPECT_EQ(f.TSalary->text(), "0");
    EXPECT_EQ(f.lSalary->text(), "0 $");

    QTest::keyClick(f.TrackBar1, Qt::Key_Right);  // arrow keys move by 1
    EXPECT_EQ(f.TSalary->text(), "1");
    QTest::keyClick(f.TrackBar1, Qt::Key_PageUp);  // page keys by 2
    EXPECT_EQ(f.TSalary->text(), "3");
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

}  // namespace
}  // namespace brevanta::test
