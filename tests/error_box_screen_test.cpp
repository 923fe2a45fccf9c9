// The application's error box over hostile price files, on a 1280x900 screen
// (set up by CTest): the file's text drawn as plain text, its tags as typed,
// and the whole box with its button on the screen.
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <gtest/gtest.h>

#include "tests/window_fixture.h"

namespace brevanta::test {
namespace {

// What the box showed, read while it is open.
struct Shown {
    QString text;  // without the zero-width spaces that let a long word wrap
    Qt::TextFormat format = Qt::AutoText;
    QString informative;
    bool textFits = false;  // every line within the label, none cut off at its edge
    bool onScreen = false;
    bool buttonOnScreen = false;
};

Shown Read(const QMessageBox& box) {
    const QLabel* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QRect needed =
        label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 1 << 20), Qt::TextWordWrap, label->text());
    const QRect screen = box.screen()->availableGeometry();
    const QAbstractButton* ok = box.button(QMessageBox::Ok);
    return {QString(box.text()).remove(QChar(0x200B)),
            label->textFormat(),
            box.informativeText(),
            needed.width() <= label->width() && needed.height() <= label->height(),
            screen.contains(box.frameGeometry()),
            screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size()))};
}

struct BoxCase {
    const char* name;
    std::string coef;  // SQL for the target city's Coef on the first load
    QString text;
};

void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

class ErrorBoxOnScreen : public ::testing::TestWithParam<BoxCase> {};

TEST_P(ErrorBoxOnScreen, ShowsTheTextAsTypedWhollyOnTheScreen) {
    ScratchDir dir;
    WriteDatabase("Prices",
                  kPDataSchema + kSampleRows + "UPDATE PData SET Coef = " + GetParam().coef + " WHERE ID = 2;");
    MessageBoxReporter reporter;
    TForm1 form(reporter, DecimalSeparator("."));
    std::vector<Shown> shown;
    ErrorBoxWatch watch([&](QMessageBox& box) { shown.push_back(Read(box)); });
    form.show();
    WaitForFirstLoad(form);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, GetParam().text);
    EXPECT_EQ(shown[0].format, Qt::PlainText);
    EXPECT_TRUE(shown[0].informative.isEmpty());
    EXPECT_TRUE(shown[0].textFits);
    EXPECT_TRUE(shown[0].onScreen);
    EXPECT_TRUE(shown[0].buttonOnScreen);
}

const QString kFloatMessage = "' is not a valid floating point value.";

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorBoxOnScreen,
    ::testing::Values(
        BoxCase{"ImageOfEndlessBytes", "'<img src=\"/dev/zero\">'", "'<img src=\"/dev/zero\">" + kFloatMessage},
        BoxCase{"NestedTables", "replace(printf('%.*c', 16, 'x'), 'x', '<table><tr><td>')",
                "'" + QString("<table><tr><td>").repeated(16) + kFloatMessage},
        BoxCase{"FakeMessageWithALink", "'<b>Prices are up to date.</b> <a href=\"https://example.org\">Update</a>'",
                "'<b>Prices are up to date.</b> <a href=\"https://example.org\">Update</a>" + kFloatMessage},
        BoxCase{"ManyLines", "replace(printf('%.*c', 125000, 'a'), 'a', 'a' || char(10))",
                "'" + QString("a\u21B5").repeated(128) + "\u2026" + kFloatMessage},
        BoxCase{"OneLongWord", "printf('%.*c', 100000, 'W')", "'" + QString(256, 'W') + "\u2026" + kFloatMessage},
        BoxCase{"WideCharacters", "printf('%.*c', 1000, char(0x6F22))",
                "'" + QString(256, QChar(0x6F22)) + "\u2026" + kFloatMessage}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace brevanta::test
