// What a screen reader reads of the salary box through its text interface:
// the whole value as its line, wherever the caret is, the selection Tab makes,
// every character the arrow keys reach, and what the box said of itself before.
#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "tests/window_fixture.h"

namespace brevanta::test {
namespace {

QAccessibleInterface* Salary(TForm1& f) { return QAccessible::queryAccessibleInterface(f.TSalary); }

// The line as Orca 43 speaks it: it walks the attribute runs from each
// offset to the end of the last, joins neighbouring runs of one language (all
// of them here) and speaks the text of the joined run.
QString SpokenLine(QAccessibleTextInterface* text) {
    const int count = text->characterCount();
    int first = -1, last = 0;
    for (int offset = 0; offset < count;) {
        int start = 0, end = 0;
        text->attributes(offset, &start, &end);
        if (first < 0) first = std::max(start, offset);
        last = end;
        offset = std::max(end, offset + 1);
    }
    return first < 0 ? QString() : text->text(std::max(first, 0), std::min(last, count));
}

// The box reached by Tab from the slider, as the user reaches it.
void TabToSalary(TForm1& f) {
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.TrackBar1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.TrackBar1, Qt::Key_Tab);
    ASSERT_TRUE(f.TSalary->hasFocus());
}

using SalaryBoxRead = LoadedWindow;

TEST_F(SalaryBoxRead, TabSelectsTheWholeValueAndTheLineHoldsIt) {
    TabToSalary(f);
    QAccessibleTextInterface* text = Salary(f)->textInterface();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->selectionCount(), 1);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 6));
    EXPECT_EQ(text->text(start, end), "100000");
    EXPECT_EQ(SpokenLine(text), "100000");
    for (int offset = 0; offset <= text->characterCount(); ++offset) {
        text->attributes(offset, &start, &end);
        EXPECT_TRUE(start <= offset && (offset < end || offset == text->characterCount())) << offset;
    }
}

struct Move {
    const char* name;
    std::vector<Qt::Key> keys;  // after Tab reached the box
    int caret;
    QString character;  // at the caret, as the character boundary reads it
};

void PrintTo(const Move& m, std::ostream* out) { *out << m.name; }

class SalaryBoxMoves : public LoadedWindow, public ::testing::WithParamInterface<Move> {};

TEST_P(SalaryBoxMoves, ReadEveryCharacterAndTheWholeLine) {
    TabToSalary(f);
    for (Qt::Key key : GetParam().keys)
        QTest::keyClick(f.TSalary, key);
    QAccessibleTextInterface* text = Salary(f)->textInterface();
    EXPECT_EQ(text->cursorPosition(), GetParam().caret);
    EXPECT_EQ(text->selectionCount(), 0);
    int start = 0, end = 0;
    EXPECT_EQ(text->textAtOffset(-2, QAccessible::CharBoundary, &start, &end), GetParam().character);
    EXPECT_EQ(SpokenLine(text), "100000");
    EXPECT_EQ(text->textAtOffset(-2, QAccessible::LineBoundary, &start, &end), "100000");
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Keys, SalaryBoxMoves,
                         ::testing::Values(Move{"Home", {Qt::Key_Home}, 0, "1"},
                                           Move{"HomeRight", {Qt::Key_Home, Qt::Key_Right}, 1, "0"},
                                           Move{"HomeRightRight", {Qt::Key_Home, Qt::Key_Right, Qt::Key_Right}, 2, "0"},
                                           Move{"EndLeft", {Qt::Key_End, Qt::Key_Left}, 5, "0"},
                                           Move{"EndLeftLeft", {Qt::Key_End, Qt::Key_Left, Qt::Key_Left}, 4, "0"},
                                           Move{"End", {Qt::Key_End}, 6, ""}),
                         [](const ::testing::TestParamInfo<Move>& row) { return std::string(row.param.name); });

TEST_F(SalaryBoxRead, ATypedValueIsReadWhole) {
    TabToSalary(f);
    QTest::keyClicks(f.TSalary, "85000");
    QAccessibleTextInterface* text = Salary(f)->textInterface();
    EXPECT_EQ(SpokenLine(text), "85000");
    EXPECT_EQ(text->cursorPosition(), 5);
    QTest::keyClick(f.TSalary, Qt::Key_Home);
    EXPECT_EQ(SpokenLine(text), "85000");
    int start = 0, end = 0;
    EXPECT_EQ(text->textAfterOffset(-2, QAccessible::CharBoundary, &start, &end), "5");
}

// Everything else is as the toolkit's own line edit reported it.
TEST_F(SalaryBoxRead, SaysWhatTheBoxSaidBefore) {
    QAccessibleInterface* box = Salary(f);
    EXPECT_EQ(box->role(), QAccessible::EditableText);
    EXPECT_EQ(box->text(QAccessible::Name), "Annual salary");
    EXPECT_EQ(box->text(QAccessible::Value), "100000");
    const QAccessible::State state = box->state();
    EXPECT_TRUE(state.editable && state.selectableText && state.focusable);
    EXPECT_FALSE(state.readOnly || state.passwordEdit || state.multiLine);
    ASSERT_NE(box->actionInterface(), nullptr);
    EXPECT_EQ(box->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::setFocusAction()});
    EXPECT_NE(box->editableTextInterface(), nullptr);
    EXPECT_EQ(box->valueInterface(), nullptr);

    // A character's place on the screen, and back.
    QAccessibleTextInterface* text = box->textInterface();
    const QRect second = text->characterRect(1);
    ASSERT_TRUE(second.isValid());
    EXPECT_TRUE(f.TSalary->rect().contains(f.TSalary->mapFromGlobal(second.center())));
    EXPECT_GT(second.left(), text->characterRect(0).left());
    EXPECT_EQ(text->offsetAtPoint(second.center() - QPoint(second.width() / 4, 0)), 1);
    EXPECT_FALSE(text->characterRect(6).isValid());

    // What is set through it passes the box's validator, as typing does.
    box->setText(QAccessible::Value, QStringLiteral("12x"));
    EXPECT_EQ(f.TSalary->text(), "100000");
    box->setText(QAccessible::Value, QStringLiteral("120000"));
    EXPECT_EQ(f.TSalary->text(), "120000");
    EXPECT_EQ(f.TrackBar1->value(), 120000);
}

}  // namespace
}  // namespace brevanta::test
