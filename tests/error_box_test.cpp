// The error box: which message it shows, and how.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <exception>
#include <gtest/gtest.h>

#include "error.h"
#include "window_fixture.h"

namespace brevanta::test {
namespace {

TEST(ErrorBox, InnermostMessageAndFullStop) {
    struct Case {
        const char* message;
        const char* shown;
    };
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
        return QString();
    };
    EXPECT_EQ(nested("outer", "inner"), "inner.");
    EXPECT_EQ(nested("outer", ""), "outer.");
}

TEST(ErrorBox, ModalWithTitleErrorIconAndOneOkButton) {
    MessageBoxReporter reporter;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QAbstractButton*> buttons;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->buttons();
        modal = box->isModal();
        box->button(QMessageBox::Ok)->click();
    });
    reporter.Report(Error("no such table: PData"));
    EXPECT_EQ(title, "Brevanta");
    EXPECT_EQ(text, "no such table: PData.");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons.size(), 1);
    EXPECT_TRUE(modal);
}

}  // namespace
}  // namespace brevanta::test
