// The program's start-up: title, version, visual style, icon, the shown window.
#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QTimer>
#include <gtest/gtest.h>

#include "startup.h"
#include "window_fixture.h"

namespace brevanta::test {
namespace {

TEST(StartUp, TitleVersionStyleIconAndShownWindow) {
    ScratchDir dir;
    WriteDatabase(dir.Path() / "Prices", std::string(kPDataSchema) + kSampleRows);
    auto& app = *qobject_cast<QApplication*>(QCoreApplication::instance());
    RecordingReporter reporter;
    const auto window = StartUp(app, reporter);

    EXPECT_EQ(QApplication::applicationDisplayName(), "Brevanta");
    EXPECT_EQ(QApplication::applicationVersion(), "1.0.0.0");
    EXPECT_EQ(window->windowTitle(), "Brevanta");
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(app.styleSheet().isEmpty());
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor("#7a4bb5"));

    const QIcon icon = QApplication::windowIcon();
    QList<int> sides;
    for (const QSize& size : icon.availableSizes())
        sides << size.width();
    EXPECT_EQ(sides, (QList<int>{16, 24, 32, 48, 64, 72, 128, 256}));
    for (int side : sides)
        EXPECT_EQ(icon.pixmap(side).size(), QSize(side, side));

    for (int i = 0; i < 1000 && window->Timer->isActive(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(reporter.messages.isEmpty());
    EXPECT_EQ(window->CState1->currentText(), "Alabama");
    EXPECT_DOUBLE_EQ(window->C, 1.06862);

    // A style the program does not carry changes nothing.
    EXPECT_FALSE(ApplyVisualStyle(app, "No Such Style"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor("#7a4bb5"));
}

}  // namespace
}  // namespace brevanta::test
