// The error box: which message it shows, and how.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <gtest/gtest.h>

#include "types/error.h"
#include "tests/window_fixture.h"

namespace brevanta::test {
namespace {

TEST(ErrorBox, InnermostMessageAndFullStop) {
    struct Case {
        const char* message;
        const char* shown;
    };
    // A full stop is expected only where the last character's code is above that of the stop
    // itself: "PData" ends in 'a' (0x61) and gains one, while ')' (0x29), a blank (0x20) and '.'
    // (0x2E) do not. An empty message stays empty.
    const Case cases[] = {
        {"no such table: PData", "no such table: PData."},
        {"Field 'City' not found", "Field 'City' not found."},
        {"ends with a stop.", "ends with a stop."},
        {"List index out of bounds (1)", "List index out of bounds (1)"},  // ")" is below "."
        {"trailing blank ", "trailing blank "},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorBoxText(Error(c.message)), c.shown) << c.message;

    // Throws the inner Error first and wraps it inside the handler, because std::throw_with_nested
    // attaches the exception being handled at that moment. The text is taken while the outer
    // exception is still alive.
    auto nested = [](const char* outer, const char* inner) {
        try {
            try {
                throw Error(inner);
            } catch (...) {
                std::throw_with_nested(Error(outer));
            }
        } catch (const std::exception& e) {
            return ErrorBoxText(e);
        }
        return std::string();
    };
    EXPECT_EQ(nested("outer", "inner"), "inner.");
    // An empty inner message gives way to the outer one, so the box is not left blank.
    EXPECT_EQ(nested("outer", ""), "outer.");
}

// What the user sees and what a screen reader is told: an alert named by the
// application's title that carries the message.
TEST(ErrorBox, ModalWithTitleErrorIconAndOneOkButton) {
    MessageBoxReporter reporter;
    QString title, text, accessibleName, accessibleValue;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QAccessible::Role role = QAccessible::NoRole;
    QList<QAbstractButton*> buttons;
    bool modal = false;
    // Values are copied out while the box is open, since the checks run after Report has returned.
    // The list holds bare pointers to the box's buttons, so after that only its size is used.
    ErrorBoxWatch watch([&](QMessageBox& box) {
        title = box.windowTitle();
        text = box.text();
        icon = box.icon();
        buttons = box.buttons();
        modal = box.isModal();
        QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(&box);
        role = alert->role();
        accessibleName = alert->text(QAccessible::Name);
        accessibleValue = alert->text(QAccessible::Value);
    });
    reporter.Report(Error("no such table: PData"));
    EXPECT_EQ(watch.seen, 1);
    EXPECT_EQ(title, "Brevanta");
    EXPECT_EQ(text, "no such table: PData.");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons.size(), 1);
    EXPECT_TRUE(modal);
    EXPECT_EQ(role, QAccessible::AlertMessage);
    EXPECT_EQ(accessibleName, "Brevanta");
    EXPECT_EQ(accessibleValue, "no such table: PData.");
}

}  // namespace
}  // namespace brevanta::test
