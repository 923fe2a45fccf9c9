// The program's start-up: title, version, visual style, icon, the shown window.
#include <QApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QAbstractItemView>
#include <QTest>
#include <QStatusBar>
#include <QFrame>
#include <QPalette>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "app/look/theme.h"
#include "app/startup.h"
#include "tests/look_theme.h"
#include "tests/contrast.h"
#include "tests/window_fixture.h"

namespace brevanta::test {
namespace {

TEST(StartUp, TitleVersionStyleIconAndShownWindow) {
    ScratchDir dir;
    WriteDatabase(dir.Path() / "Prices", std::string(kPDataSchema) + kSampleRows);
    auto& app = *qobject_cast<QApplication*>(QCoreApplication::instance());
    RecordingReporter reporter;
    const auto window = StartUp(app, reporter, "Prices");

    EXPECT_EQ(QApplication::applicationDisplayName(), "Brevanta");
    EXPECT_EQ(QApplication::applicationVersion(), "1.0.0.0");
    EXPECT_EQ(window->windowTitle(), "Brevanta");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(QApplication::style()->objectName(), "Amethyst Kamri");
    const QColor highlight = ThemeColour({"palette", "highlight"});
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), highlight);

    const QIcon icon = QApplication::windowIcon();
    QList<int> sides;
    for (const QSize& size : icon.availableSizes())
        sides << size.width();
    EXPECT_EQ(sides, (QList<int>{16, 24, 32, 48, 64, 72, 128, 256}));
    for (int side : sides)
        EXPECT_EQ(icon.pixmap(side).size(), QSize(side, side));
    // The window lists its sizes up to 64 px (what an X window sends as it
    // is created) and still draws every carried size.
    sides.clear();
    for (const QSize& size : window->windowIcon().availableSizes())
        sides << size.width();
    EXPECT_EQ(sides, (QList<int>{16, 24, 32, 48, 64}));
    EXPECT_EQ(window->windowIcon().pixmap(256).size(), QSize(256, 256));

    WaitForFirstLoad(*window);
    EXPECT_TRUE(reporter.messages.isEmpty());
    EXPECT_EQ(window->CState1->currentText(), "Alabama");
    EXPECT_DOUBLE_EQ(window->C, 1.06862);

    // A style the program does not carry changes nothing.
    EXPECT_FALSE(ApplyVisualStyle(app, "No Such Style"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), highlight);
}

// The style's own parts, as painted: panels with their edges, caption
// colours, the framed edit and lists (their border dark and wide where the
// focus is), a framed combo box popup and a framed tool tip.
TEST(StartUp, StyleColoursEdgesAndFrames) {
    ScratchDir dir;
    WriteDatabase(dir.Path() / "Prices", std::string(kPDataSchema) + kSampleRows);
    RecordingReporter reporter;
    const auto window = StartUp(*qobject_cast<QApplication*>(QCoreApplication::instance()), reporter, "Prices");
    const QImage panel = window->Panel1->grab().toImage();
    EXPECT_EQ(panel.pixelColor(5, 5), ThemeColour({"roles", "upper-panel", "background"}));
    EXPECT_EQ(panel.pixelColor(5, panel.height() - 1), ThemeColour({"roles", "upper-panel", "border-bottom"}));
    const QImage status = window->StatusBar1->grab().toImage();
    EXPECT_EQ(status.pixelColor(5, 0), ThemeColour({"roles", "status-bar", "border-top"}));
    EXPECT_EQ(status.pixelColor(5, 5), ThemeColour({"roles", "status-bar", "background"}));
    for (QLabel* heading : {window->Label1, window->Label2})
        EXPECT_EQ(heading->palette().color(QPalette::WindowText), ThemeColour({"roles", "heading", "color"}));
    EXPECT_EQ(window->lSalary->palette().color(QPalette::WindowText),
              ThemeColour({"roles", "comparable-salary", "color"}));
    EXPECT_EQ(window->Label3->palette().color(QPalette::WindowText), ThemeColour({"palette", "windowText"}));
    const QColor border = ThemeColour({"frames", "border"}), focusBorder = ThemeColour({"frames", "focus-border"});
    const QImage edit = window->TSalary->grab().toImage();
    EXPECT_EQ(edit.pixelColor(edit.width() / 2, edit.height() - 1), border);
    // The rounded corner over the panel: some of the border on the panel's colour.
    const QColor under = ThemeColour({"roles", "middle-panel", "background"});
    const QImage corner = window->grab(QRect(window->TSalary->mapTo(window.get(), QPoint()), QSize(2, 2))).toImage();
    const QColor seen = corner.pixelColor(0, 0);
    EXPECT_NE(seen, under);
    EXPECT_NE(seen, border);
    for (const auto channel : {&QColor::red, &QColor::green, &QColor::blue})
        EXPECT_TRUE(std::clamp((seen.*channel)(), std::min((under.*channel)(), (border.*channel)()),
                               std::max((under.*channel)(), (border.*channel)())) == (seen.*channel)())
            << seen.name().toStdString();
    EXPECT_EQ(edit.pixelColor(1, edit.height() / 2), ThemeColour({"frames", "background"}));

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->TrackBar1->setFocus();
    QTest::keyClick(window->TrackBar1, Qt::Key_Tab);
    ASSERT_TRUE(window->TSalary->hasFocus());
    const QImage focusedEdit = window->TSalary->grab().toImage();
    EXPECT_EQ(focusedEdit.pixelColor(0, focusedEdit.height() / 2), focusBorder);
    QTest::keyClick(window->TSalary, Qt::Key_Backtab);
    QTest::keyClick(window->TrackBar1, Qt::Key_Backtab);
    QTest::keyClick(window->CState2, Qt::Key_Backtab);
    ASSERT_TRUE(window->CityList2->hasFocus());
    // Inside the frame's border and the room its padding leaves for the ring.
    const int inset = ThemeNumber({"frames", "border-width"}) + ThemeNumber({"frames", "ring-width"});
    for (QListWidget* list : {window->CityList1, window->CityList2}) {
        const QImage image = list->grab().toImage();
        EXPECT_EQ(image.pixelColor(0, image.height() / 2), list->hasFocus() ? focusBorder : border);
        EXPECT_EQ(image.pixelColor(image.width() / 2, 0), list->hasFocus() ? focusBorder : border);
        EXPECT_EQ(list->viewport()->geometry(), list->rect().adjusted(inset, inset, -inset, -inset));
    }

    window->CState1->setFocus();
    QTest::keyClick(window->CState1, Qt::Key_F4);
    QAbstractItemView* popup = window->CState1->view();
    ASSERT_TRUE(popup->isVisible());
    const QImage popupImage = popup->grab().toImage();
    EXPECT_EQ(popupImage.pixelColor(0, popupImage.height() / 2), ThemeColour({"frames", "popup-border"}));
    window->CState1->hidePopup();

    QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), window->Label9->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(window->Label9, &hover);
    QWidget* tip = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowType() == Qt::ToolTip && w->isVisible()) tip = w;
    ASSERT_NE(tip, nullptr);
    const QImage tipImage = tip->grab().toImage();
    EXPECT_EQ(tipImage.pixelColor(0, tipImage.height() / 2), ThemeColour({"frames", "tip-border"}));
    // A tip label's own margin of 1, the sheet's border and padding.
    EXPECT_EQ(static_cast<QLabel*>(tip)->margin(),
              1 + ThemeNumber({"frames", "border-width"}) + ThemeNumber({"frames", "tip-padding"}));
}

// The pixels of `area` whose colour changed between the two pictures by a
// contrast of 3:1 or more.
int StrongChanges(const QImage& before, const QImage& after, const QRect& area) {
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            changed += Contrast(before.pixelColor(x, y), after.pixelColor(x, y)) >= 3.0;
    return changed;
}

// The area of a ring two pixels wide just inside `r`.
int TwoPixelRing(const QRect& r) { return 2 * (2 * r.width() + 2 * r.height()) - 16; }

// Focus reached by Tab changes, on every control, at least the area of a
// two-pixel ring around it by a contrast of 3:1 or more; in a list, also
// around its current item.
TEST(StartUp, EveryFocusChangesATwoPixelRingByThreeToOne) {
    ScratchDir dir;
    WriteDatabase(dir.Path() / "Prices", std::string(kPDataSchema) + kSampleRows);
    RecordingReporter reporter;
    const auto window = StartUp(*qobject_cast<QApplication*>(QCoreApplication::instance()), reporter, "Prices");
    WaitForFirstLoad(*window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const std::vector<QWidget*> chain = {window->CityList1, window->CState1, window->CityList2, window->CState2,
                                         window->TrackBar1, window->TSalary, window->LinkLabel, window->RankingLink};
    for (std::size_t i = 0; i < chain.size(); ++i) {
        QWidget* control = chain[i];
        QWidget* before = chain[(i + chain.size() - 1) % chain.size()];
        SCOPED_TRACE(control->objectName().toStdString());
        before->setFocus(Qt::TabFocusReason);
        const QImage unfocused = control->grab().toImage();
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_TRUE(control->hasFocus());
        const QImage focused = control->grab().toImage();
        EXPECT_GE(StrongChanges(unfocused, focused, control->rect()), TwoPixelRing(control->rect()));
        if (auto* list = qobject_cast<QListWidget*>(control)) {
            const QRect item = list->visualItemRect(list->currentItem()).translated(list->viewport()->pos());
            EXPECT_GE(StrongChanges(unfocused, focused, item), TwoPixelRing(item));
        }
    }
    EXPECT_TRUE(reporter.messages.isEmpty());
}

}  // namespace
}  // namespace brevanta::test
