// The window over names and values that try to reach past their place: cut,
// on one line, balanced and isolated wherever they are shown, and pickers
// whose popup stays quick with tens of thousands of them.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/window_fixture.h"

namespace brevanta::test {
namespace {
// A 200 kB name is shown cut, with an ellipsis, as plain text.
TEST(WindowHostile, ALongNameIsShownCut) {
    WindowTest t(
        "INSERT INTO PData VALUES (1, 'Alabama', 'Anniston', 1.0, 0,0,0,0,0),"
        " (2, 'Alabama', '<b>' || printf('%.*c', 200000, 'n'), 2.0, 0,0,0,0,0);");
    t.ShowAndLoad();
    TForm1& f = *t.form;
    EXPECT_TRUE(t.reporter.messages.isEmpty());
    EXPECT_EQ(f.CityList2->item(1)->text(), "<b>" + QString(253, 'n') + QChar(0x2026));
    EXPECT_TRUE(f.lComparable->text().startsWith("Comparable salary in <b>nnn"));
    EXPECT_EQ(f.lComparable->textFormat(), Qt::PlainText);
    EXPECT_EQ(f.lSalary->text(), "200000 $");
}

// A state name that is not UTF-8 still finds its rows, and a city name with a
// NUL byte is listed whole, the NUL shown as a replacement character.
TEST(WindowHostile, NamesThatAreNotUtf8) {
    WindowTest t(
        "INSERT INTO PData VALUES (1, 'Alabama', 'Anniston', 1.0, 0,0,0,0,0),"
        " (4, 'Alabama', 'Auburn', 1.0, 0,0,0,0,0),"
        " (2, CAST(X'4261640AFF00C3' AS TEXT), 'Other', 2.0, 0,0,0,0,0),"
        " (3, CAST(X'4261640AFF00C3' AS TEXT), CAST(X'4E554C00FF' AS TEXT), 1.0, 0,0,0,0,0);");
    t.ShowAndLoad();
    TForm1& f = *t.form;
    ASSERT_EQ(f.CState2->count(), 2);
    PickState(f.CState2, 1);
    ASSERT_EQ(f.CityList2->count(), 2);
    EXPECT_EQ(f.lSalary->text(), "200000 $");
    ClickCity(f.CityList2, 1);
    EXPECT_EQ(f.CityList2->item(1)->text(), QString::fromUtf8("NUL\uFFFD\xff"));
    EXPECT_EQ(f.lSalary->text(), "100000 $");
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

// True when every direction control in `text` closes only what the text
// itself opened and it leaves nothing open: it can reorder only itself.
bool SelfContained(const QString& text) {
    QList<bool> open;  // isolate or not, innermost last
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 0x202A && u <= 0x202E && u != 0x202C) || (u >= 0x2066 && u <= 0x2068)) {
            open.append(u >= 0x2066);
        } else if (u == 0x202C) {
            if (open.isEmpty() || open.back()) return false;
            open.removeLast();
        } else if (u == 0x2069) {
            if (open.isEmpty() || !open.back()) return false;
            open.removeLast();
        }
    }
    return open.isEmpty();
}

// A name as the file stores it (an SQL expression), and as every list,
// picker and caption shows it. FSI ... PDI is the isolation the window adds.
struct HostileName {
    const char* name;
    std::string stored;
    QString shown;
};

void PrintTo(const HostileName& c, std::ostream* out) { *out << c.name; }

class WindowHostileName : public ::testing::TestWithParam<HostileName> {};

// The name is both a city of Alabama and a state of two cities; in every
// place it stays within itself, and the program's own words around it in the
// caption (", Alabama:") stay outside it, in order, on one line.
TEST_P(WindowHostileName, StaysInItsOwnPlace) {
    const HostileName& c = GetParam();
    WindowTest t(
        "INSERT INTO PData VALUES (1, 'Alabama', 'Anniston', 1.0, 0,0,0,0,0),"
        " (2, 'Alabama', " +
        c.stored +
        ", 2.0, 0,0,0,0,0),"
        " (3, " +
        c.stored + ", 'Dallas', 0.5, 0,0,0,0,0), (4, " + c.stored + ", 'Austin', 0.5, 0,0,0,0,0);");
    t.ShowAndLoad();
    TForm1& f = *t.form;
    PickState(f.CState2, f.CState2->findText("Alabama"));
    const QList<QListWidgetItem*> city = f.CityList2->findItems(c.shown, Qt::MatchExactly);
    ASSERT_EQ(city.size(), 1) << "the list shows the name as expected";
    EXPECT_TRUE(SelfContained(city.first()->text()));
    ClickCity(f.CityList2, f.CityList2->row(city.first()));
    EXPECT_EQ(f.lComparable->text(), "Comparable salary in " + c.shown + ", Alabama:");
    EXPECT_LT(f.lComparable->height(), 2 * f.lCity->height()) << "one line";
    EXPECT_EQ(f.lSalary->text(), "200000 $");

    const int state = f.CState2->findText(c.shown);
    ASSERT_GE(state, 0) << "the pickers show the name as expected";
    PickState(f.CState2, state);
    EXPECT_EQ(f.CState2->currentText(), c.shown);
    EXPECT_EQ(f.CState2->view()->model()->index(state, 0).data().toString(), c.shown) << "the popup's text";
    ASSERT_EQ(f.CityList2->count(), 2) << "the state's own rows";
    EXPECT_EQ(f.lComparable->text(), "Comparable salary in " + f.CityList2->item(0)->text() + ", " + c.shown + ":");
    EXPECT_EQ(f.lSalary->text(), "50000 $");
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

const QString kFsi(QChar(0x2068)), kPdi(QChar(0x2069)), kPdf(QChar(0x202C)), kRlo(QChar(0x202E)), kRli(QChar(0x2067));

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowHostileName,
    ::testing::Values(
        HostileName{"ClosesTheIsolationEarlyThenOverrides", "'Austin' || char(0x2069, 0x202E) || ':amabalA ,'",
                    kFsi + "Austin" + kRlo + ":amabalA ," + kPdf + kPdi},
        HostileName{"OverridesToItsEnd", "'evil' || char(0x202E) || 'emoh'",
                    kFsi + "evil" + kRlo + "emoh" + kPdf + kPdi},
        HostileName{"OpensAnIsolate", "'x' || char(0x2067) || 'y'", kFsi + "x" + kRli + "y" + kPdi + kPdi},
        HostileName{"StrayClosers", "'Waco' || char(0x202C, 0x2069, 0x2069)", "Waco"},
        HostileName{"RightToLeftLetters", "char(0x5D2, 0x5D3)", kFsi + QChar(0x5D2) + QChar(0x5D3) + kPdi},
        HostileName{"LineBreaks", "'Fort' || char(10) || 'Worth' || char(13, 10) || 'TX' || char(0x2028) || 'US'",
                    "Fort\u21B5Worth\u21B5TX\u21B5US"},
        HostileName{"LineBreaksInsideAnOverride", "char(0x202E) || 'a' || char(10) || 'b'",
                    kFsi + kRlo + "a\u21B5b" + kPdf + kPdi}),
    [](const auto& param) { return std::string(param.param.name); });

// Where the style makes the picker's popup a list below the box (as the
// theme does, so that opening it never measures every name), it still opens on
// a click and picks with a click and with the keys, each pick running the
// state's change once, a pick of the shown state too.
TEST(WindowHostile, APickerWhosePopupIsAListStillPicks) {
    qApp->setStyleSheet("QComboBox { combobox-popup: 0; }");
    const std::shared_ptr<void> plainAgain(nullptr, [](void*) { qApp->setStyleSheet(QString()); });
    WindowTest t;
    t.ShowAndLoad();
    TForm1& f = *t.form;
    QComboBox* picker = f.CState2;
    QAbstractItemView* view = picker->view();
    int changes = 0;
    QObject::connect(picker, &QComboBox::activated, [&] { ++changes; });
    const auto open = [&] {
        QTest::mouseClick(picker, Qt::LeftButton);
        ASSERT_TRUE(view->isVisible());
        EXPECT_GE(view->mapToGlobal(QPoint()).y(), picker->mapToGlobal(QPoint(0, picker->height())).y()) << "below";
        // The popup takes no click within a double click of the one that opened
        // it until the mouse moves, as a user's does on its way to a state.
        QTest::mouseMove(view->viewport(), view->visualRect(view->currentIndex()).center());
    };
    open();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
    EXPECT_EQ(picker->currentText(), "Texas");
    EXPECT_EQ(f.lComparable->text(), "Comparable salary in Austin, Texas:");
    open();
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(f.lComparable->text(), "Comparable salary in Anniston, Alabama:");
    ClickCity(f.CityList2, 2);
    open();
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(f.lComparable->text(), "Comparable salary in Anniston, Alabama:") << "the shown state picked again";
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

}  // namespace
}  // namespace brevanta::test
