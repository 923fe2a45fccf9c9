// Where the ranking opens (run on offscreen screens set up by CTest): beside
// the main window, whole where the screen has room for it, narrowed to the
// room beside where that still shows the place and the first figures, and
// always on the screen.
#include <QHeaderView>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "main_window/ranking_model.h"
#include "main_window/ranking_window.h"
#include "tests/window_fixture.h"

namespace brevanta::test {
namespace {

TEST(RankingScreen, OpensBesideTheMainWindowWhereTheScreenHasRoom) {
    WindowTest t;
    t.ShowAndLoad();
    TForm1& f = *t.form;
    f.activateWindow();
    QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier);
    ASSERT_NE(f.Ranking, nullptr);
    RankingWindow& w = *f.Ranking;
    const QRect available = f.screen()->availableGeometry();
    const QRect main = f.frameGeometry(), ranking = w.frameGeometry();
    EXPECT_TRUE(available.contains(ranking)) << available.width() << 'x' << available.height();

    // What a narrowed window shows: the row header, the place, the salary and one category.
    int least = w.Table->verticalHeader()->width();
    for (int c = 0; c <= RankingModel::FirstCategoryColumn; ++c)
        least += w.Table->columnWidth(c);
    const int roomBeside = std::max(available.right() - main.right(), main.left() - available.left());
    if (roomBeside >= least) {
        EXPECT_FALSE(main.intersects(ranking));
        EXPECT_EQ(ranking.top(), main.top());
        EXPECT_TRUE(ranking.left() == main.right() + 1 || ranking.right() + 1 == main.left());
    }
    // Every column shown where the room beside holds them all.
    if (roomBeside >= 1100) {
        EXPECT_EQ(ranking.left(), main.right() + 1);
        QApplication::processEvents();  // the layout, which the showing asked for
        EXPECT_LE(w.Table->horizontalHeader()->length(), w.Table->viewport()->width());
    } else if (roomBeside >= least) {
        QApplication::processEvents();
        EXPECT_GT(w.Table->horizontalHeader()->length(), w.Table->viewport()->width());
    }
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

}  // namespace
}  // namespace brevanta::test
