// The window on a screen smaller than itself (run on offscreen screens set up
// by CTest): centred as far as it can be, with its top-left corner on the
// screen so that the state pickers stay reachable.
#include <QScreen>
#include <gtest/gtest.h>

#include "main_window/ranking_window.h"
#include "tests/window_fixture.h"

namespace brevanta::test {
namespace {

TEST(WindowScreen, TopLeftStaysOnASmallScreen) {
    WindowTest t;
    t.ShowAndLoad();
    const QRect available = t.form->screen()->availableGeometry();
    ASSERT_LT(available.height(), t.form->height()) << "the screen must be smaller than the window";
    EXPECT_TRUE(available.contains(t.form->geometry().topLeft()));
    EXPECT_TRUE(available.contains(t.form->CState1->mapTo(t.form.get(), QPoint(0, 0)) + t.form->geometry().topLeft()));
    // Still centred along the side where it fits.
    if (available.width() >= t.form->width()) {
        EXPECT_EQ(t.form->x(), available.center().x() - t.form->rect().center().x());
    }
}

// The ranking opens no larger than the screen, at any scale: its table scrolls.
TEST(WindowScreen, TheRankingFitsOnTheScreen) {
    WindowTest t;
    t.ShowAndLoad();
    t.form->Guarded([&] { t.form->OpenRanking(); });
    ASSERT_NE(t.form->Ranking, nullptr);
    const QRect available = t.form->Ranking->screen()->availableGeometry();
    EXPECT_LE(t.form->Ranking->width(), available.width());
    EXPECT_LE(t.form->Ranking->height(), available.height());
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

}  // namespace
}  // namespace brevanta::test
