// The window as it is created: geometry, fonts, contents, keyboard and
// accessibility; the link.
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include "tests/window_fixture.h"

namespace brevanta::test {
namespace {

// Pins down the window first as it is built, then as it is shown, and finally as it answers keys,
// drags and its link. The plain tests each build their own window, which keeps its initial
// contents and an idle timer until show() is called. The TEST_F suites are two names for one
// fixture whose window already holds loaded states and cities, so a key or click there changes
// real captions and figures. Positions are compared as exact pixels, so moving a control means
// changing its entry in the tables here as well.
TEST(WindowLayout, ControlsAtTheirPlaces) {
    WindowTest t;
    TForm1& f = *t.form;
    EXPECT_EQ(f.size(), QSize(693, 551));
    // Equal minimum and maximum sizes rule out resizing, so the absolute positions below never
    // have to adapt to another window size.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    EXPECT_EQ(f.windowTitle(), "Brevanta");
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowMinimizeButtonHint);

    // geometry() is relative to each widget's own parent, so rectangles of controls with different
    // parents can't be compared directly. The heights add up: the status bar starts at 522 and is
    // 29 high, which ends it at 551, the window's height.
    const std::pair<QWidget*, QRect> fixed[] = {
        {f.Panel1, {0, 0, 693, 292}},       {f.CState1, {65, 52, 250, 27}},     {f.CityList1, {65, 97, 250, 168}},
        {f.CState2, {388, 52, 250, 27}},    {f.CityList2, {388, 98, 250, 167}}, {f.Panel2, {0, 292, 693, 77}},
        {f.TSalary, {189, 22, 111, 27}},    {f.TrackBar1, {416, 24, 168, 45}},  {f.StatusBar1, {0, 522, 693, 29}},
        {f.LinkLabel, {304, 529, 153, 20}},
    };
    for (const auto& [widget, rect] : fixed)
        EXPECT_EQ(widget->geometry(), rect) << widget->objectName().toStdString();

    // Only the top-left corner is listed for a label, because its size follows from its text and
    // font and is checked against sizeHint() in the loop.
    const std::pair<QLabel*, QPoint> labels[] = {
        {f.Label1, {18, 16}},       {f.Label3, {18, 56}},        {f.Label4, {18, 98}},
        {f.Label2, {338, 16}},      {f.Label5, {338, 55}},       {f.Label6, {338, 98}},
        {f.Label8, {65, 27}},       {f.Label7, {306, 27}},       {f.Label14, {388, 27}},
        {f.Label15, {590, 27}},     {f.lComparable, {65, 381}},  {f.lSalary, {419, 381}},
        {f.lCity, {65, 422}},       {f.Label9, {210, 422}},      {f.LGroceries, {288, 422}},
        {f.Label13, {210, 457}},    {f.LHealthcare, {304, 457}}, {f.Label12, {210, 494}},
        {f.LUtilities, {274, 494}}, {f.Label11, {432, 422}},     {f.LTransportation, {548, 422}},
        {f.Label10, {432, 457}},    {f.LHousing, {502, 457}},
    };
    for (const auto& [label, place] : labels) {
        EXPECT_EQ(label->pos(), place) << label->objectName().toStdString();
        EXPECT_EQ(label->size(), label->sizeHint()) << label->objectName().toStdString();  // sized to its text
    }
    // pixelSize() gives -1 for a font set in points, so these checks also require the sizes to be
    // set in pixels, independent of the screen's resolution.
    EXPECT_EQ(f.Label1->font().pixelSize(), 19);
    EXPECT_TRUE(f.Label1->font().bold());
    EXPECT_TRUE(f.lSalary->font().bold());
    EXPECT_EQ(f.CityList1->font().pixelSize(), 16);
    EXPECT_EQ(f.Label8->font().family(), "Arial");
}

// The window is not shown here, so the timer is idle and the contents are those it is built with:
// one state, ten cities, and the same salary of 100000 in the box and on the slider.
TEST(WindowLayout, InitialContents) {
    WindowTest t;
    TForm1& f = *t.form;
    const QStringList cities{"Anniston-Calhoun County",
                             "Auburn-Opelika",
                             "Birmingham",
                             "Decatur-Hartselle",
                             "Dothan",
                             "Florence",
                             "Huntsville",
                             "Mobile",
                             "Montogmery",
                             "Tuscaloosa"};
    for (QListWidget* list : {f.CityList1, f.CityList2}) {
        ASSERT_EQ(list->count(), cities.size());
        for (int i = 0; i < list->count(); ++i) {
            EXPECT_EQ(list->item(i)->text(), cities[i]);
            // Ten rows of 19 pixels need 190, more than the 168 and 167 the two lists are high, so
            // not all cities fit at once.
            EXPECT_EQ(list->visualItemRect(list->item(i)).height(), 19);
        }
    }
    for (QComboBox* picker : {f.CState1, f.CState2}) {
        EXPECT_EQ(picker->count(), 1);
        EXPECT_EQ(picker->currentText(), "Alabama");
    }
    EXPECT_EQ(f.TSalary->text(), "100000");
    EXPECT_EQ(f.TrackBar1->minimum(), 0);
    EXPECT_EQ(f.TrackBar1->maximum(), 500000);
    EXPECT_EQ(f.TrackBar1->value(), 100000);
    EXPECT_EQ(f.TrackBar1->tickInterval(), 20000);
    EXPECT_EQ(f.TrackBar1->tickPosition(), QSlider::TicksBelow);
    EXPECT_EQ(f.C, 0.0);
    EXPECT_FALSE(f.Timer->isActive());
    EXPECT_EQ(f.Timer->interval(), 1);
    EXPECT_TRUE(f.StatusBar1->currentMessage().isEmpty());
    EXPECT_TRUE(f.LinkLabel->text().contains(TForm1::MakerAddress()));
}

// Each category's caption reads as the table words it, and the figure beside
// it, the nearest on its line, is described as that category's: the pairing
// that the comparison, the screen reader and Results() go by.
TEST(WindowLayout, EachCategoryCaptionBesideItsResult) {
    WindowTest t;
    const auto categories = t.form->CategoryControls();
    for (const CategoryNames& names : Categories) {
        SCOPED_TRACE(names.label);
        // The category value serves as the index into the controls, so both tables must agree on
        // it.
        const auto [caption, result] = categories[names.category];
        EXPECT_EQ(caption->text(), names.label);
        // The caption's last character is dropped before the comparison, and case is ignored, so
        // the description has to begin with the rest of the caption.
        EXPECT_TRUE(result->accessibleDescription().startsWith(caption->text().chopped(1), Qt::CaseInsensitive));
        EXPECT_EQ(result->y(), caption->y());
        EXPECT_GT(result->x(), caption->x());
        for (const auto& other : categories) {
            for (const QLabel* label : {other.caption, other.result}) {
                // Both comparisons of x are strict, so the caption and its own result don't count
                // as lying between themselves. On the line at y 422, a caption at 210 paired with
                // the result at 548 would fail, since labels at 288 and 432 lie between.
                const bool between =
                    label->y() == caption->y() && label->x() > caption->x() && label->x() < result->x();
                EXPECT_FALSE(between) << label->objectName().toStdString();
            }
        }
    }
}

TEST(WindowLayout, ShowingCentresTheLinkAndStartsTheTimer) {
    WindowTest t;
    TForm1& f = *t.form;
    f.show();
    // Showing moves the link from x 304, where it was created, to (693 - 153) / 2 = 270.
    EXPECT_EQ(f.LinkLabel->x(), (693 - 153) / 2);
    EXPECT_TRUE(f.Timer->isActive());
    // The two sides start on different rows, the first and the second, so the first comparison is
    // between two cities.
    EXPECT_EQ(f.CityList1->selectedItems().first()->text(), "Anniston-Calhoun County");
    EXPECT_EQ(f.CityList2->selectedItems().first()->text(), "Auburn-Opelika");
}

using WindowKeyboard = LoadedWindow;
using WindowMouse = LoadedWindow;

TEST_F(WindowKeyboard, TabOrderAndAccessibleNames) {
    // focusWidget() is null while no window of the application is active, so activation has to
    // come before the focus checks.
    f.activateWindow();
    f.CityList1->setFocus();
    const std::pair<QWidget*, QString> chain[] = {
        {f.CityList1, "Home city"},
        {f.CState1, "Home state"},
        {f.CityList2, "Target city"},
        {f.CState2, "Target state"},
        {f.TrackBar1, "Salary slider"},
        {f.TSalary, "Annual salary"},
        {f.LinkLabel, TForm1::MakerAddress()},
        {f.RankingLink, "Every area ranked"},
    };
    // Each pass checks the widget that has the focus, then sends Tab to it, so the array's order
    // is the tab order. One widget out of place makes the later checks fail too.
    for (std::size_t i = 0; i < std::size(chain); ++i) {
        EXPECT_EQ(chain[i].first->accessibleName(), chain[i].second);
        EXPECT_EQ(QApplication::focusWidget(), chain[i].first) << chain[i].second.toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    for (QLabel* result : {f.lSalary, f.LGroceries, f.LHousing, f.LUtilities, f.LTransportation, f.LHealthcare})
        EXPECT_FALSE(result->accessibleDescription().isEmpty());
    for (QLabel* caption : {f.Label9, f.Label10, f.Label11, f.Label12, f.Label13})
        EXPECT_FALSE(caption->toolTip().isEmpty());
}

// Result texts are selected with a real drag, also after the comparison
// rewrote them.
TEST_F(WindowMouse, ResultTextsSelectableByDragging) {
    for (QLabel* result :
         {f.lComparable, f.lSalary, f.LGroceries, f.LHousing, f.LUtilities, f.LTransportation, f.LHealthcare}) {
        SCOPED_TRACE(result->objectName().toStdString());
        // The drag runs from one pixel inside the left edge to one inside the right at mid-height,
        // which spans the whole text because the label is sized to it.
        const int middle = result->height() / 2;
        QTest::mouseMove(result, {1, middle});
        QTest::mousePress(result, Qt::LeftButton, {}, {1, middle});
        QTest::mouseMove(result, {result->width() - 1, middle});
        QTest::mouseRelease(result, Qt::LeftButton, {}, {result->width() - 1, middle});
        EXPECT_EQ(result->selectedText(), result->text());
    }
    // Picking another city rewrites the figures, so the width is read again for the second drag
    // instead of being kept from the loop.
    ClickCity(f.CityList2, 2);
    QTest::mouseMove(f.LGroceries, {1, 5});
    QTest::mousePress(f.LGroceries, Qt::LeftButton, {}, {1, 5});
    QTest::mouseMove(f.LGroceries, {f.LGroceries->width() - 1, 5});
    QTest::mouseRelease(f.LGroceries, Qt::LeftButton, {}, {f.LGroceries->width() - 1, 5});
    EXPECT_EQ(f.LGroceries->selectedText(), f.LGroceries->text());
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

TEST_F(WindowKeyboard, StatesAndCitiesFromTheKeyboard) {
    f.activateWindow();
    f.CState2->setFocus();
    QTest::keyClick(f.CState2, Qt::Key_Down);  // Texas
    EXPECT_EQ(f.CityList2->item(0)->text(), "Austin");
    f.CityList2->setFocus();
    // The new state's list starts with its first row, Austin, selected, so one Down reaches
    // Dallas.
    QTest::keyClick(f.CityList2, Qt::Key_Down);  // Dallas
    EXPECT_EQ(f.lComparable->text(), "Comparable salary in Dallas, Texas:");
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

// Stands in for the browser. QDesktopServices calls its handler by slot name, so this must be a
// QObject with Open as a slot, and the .moc include at the end of the file supplies its
// meta-object code.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened << url; }
};

TEST(WindowLink, OpensTheMakersAddressOverHttps) {
    WindowTest t;
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
    // The signal carries a target that differs from the maker's address, so the test passes only
    // if the window builds the URL itself and ignores the argument.
    emit t.form->LinkLabel->linkActivated(QStringLiteral("ignored-target"));
    // The handler is removed before the ASSERT, which returns from the test on failure and would
    // otherwise leave a destroyed catcher registered.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first(), QUrl("https://" + TForm1::MakerAddress()));
    EXPECT_TRUE(t.reporter.messages.isEmpty());
}

}  // namespace
}  // namespace brevanta::test

#include "main_window_layout_test.moc"
