// The look: the theme's proxy style draws what its style sheet draws, to the
// pixel, all but the focus rings, and a control's colours follow its role.
// Rerun after any change of the theme or of the sheet's template.
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProxyStyle>
#include <QRegion>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <functional>

#include "app/look/theme.h"
#include "main_window/look_role.h"
#include "tests/look_theme.h"
#include "tests/window_fixture.h"

namespace brevanta::test {
namespace {

// The theme as the program draws it, with its palette and proxy style, or as
// its reference, the style sheet over them: what the sheet says, the sheet
// draws; the rest (the edges of combo boxes and sliders, whose colour a sheet
// cannot name, and the focus rings) is the proxy style's in both.
void UseTheme(bool sheet) {
    auto& app = *qobject_cast<QApplication*>(QCoreApplication::instance());
    app.setStyleSheet(QString());
    ASSERT_TRUE(ApplyVisualStyle(app, kVisualStyle));
    if (sheet) app.setStyleSheet(StoredTheme(kVisualStyle).sheet);
}

struct Scene {
    const char* name;
    std::function<QWidget*(TForm1&)> show;  // what to picture
};

void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

// A widget's tool tip, shown as the pointer's rest shows it; the widget takes
// the sheet just before.
QWidget* ShowTip(QWidget* widget) {
    QHelpEvent rest(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(widget, &rest);
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (shown->windowType() == Qt::ToolTip && shown->isVisible()) return shown;
    ADD_FAILURE() << "no tool tip shown";
    return widget;
}

// The focus ring's band just inside `rect`.
QRegion Band(const QRect& rect) {
    const int ring = ThemeNumber({"frames", "ring-width"});
    return QRegion(rect).subtracted(QRegion(rect.adjusted(ring, ring, -ring, -ring)));
}

// Where the focus ring of a focused edit or list lies in the picture of
// `shown`: inside the frame, and inside the current item of a focused list or
// of an open picker's list.
QRegion FocusRing(const QWidget* shown) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !shown->isAncestorOf(focused)) return {};
    QRegion ring;
    const int border = ThemeNumber({"frames", "border-width"});
    if (qobject_cast<QLineEdit*>(focused) || qobject_cast<QListWidget*>(focused))
        ring += Band(focused->rect().adjusted(border, border, -border, -border))
                    .translated(focused->mapTo(shown, QPoint()));
    if (auto* list = qobject_cast<QAbstractItemView*>(focused); list && list->currentIndex().isValid()) {
        QWidget* viewport = list->viewport();
        ring += Band(list->visualRect(list->currentIndex()))
                    .intersected(viewport->rect())
                    .translated(viewport->mapTo(shown, QPoint()));
    }
    return ring;
}

struct Picture {
    QImage image;
    QRegion ring;
};

Picture Take(const Scene& scene, bool sheet) {
    UseTheme(sheet);
    WindowTest t;
    t.ShowAndLoad();
    t.form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(t.form.get()));
    QWidget* shown = scene.show(*t.form);
    QApplication::processEvents();
    Picture picture{shown->grab().toImage().convertToFormat(QImage::Format_ARGB32), FocusRing(shown)};
    if (t.form->CState1->view()->isVisible()) t.form->CState1->hidePopup();
    // A tip still shown would be reused, as it was styled, by the next picture.
    QToolTip::hideText();
    for (int i = 0; i < 100 && QToolTip::isVisible(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return picture;
}

class LookMatchesSheet : public ::testing::TestWithParam<Scene> {};

TEST_P(LookMatchesSheet, PixelForPixel) {
    const Scene& scene = GetParam();
    const Picture style = Take(scene, false);
    const Picture sheet = Take(scene, true);
    const QImage& drawn = style.image;
    const QImage& reference = sheet.image;
    // The ring is left out; StartUp.EveryFocusChangesATwoPixelRingByThreeToOne checks it.
    const QRegion ring = style.ring.united(sheet.ring);
    int differing = 0;
    QPoint first;
    if (drawn.size() == reference.size())
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixel(x, y) != reference.pixel(x, y) && !ring.contains(QPoint(x, y)) && differing++ == 0)
                    first = QPoint(x, y);
    if (drawn.size() == reference.size() && differing == 0) return;
    const QString stem = QDir::temp().filePath(QStringLiteral("brevanta-look-%1").arg(scene.name));
    drawn.save(stem + QStringLiteral("-style.png"));
    reference.save(stem + QStringLiteral("-sheet.png"));
    ADD_FAILURE() << "style " << drawn.width() << "x" << drawn.height() << ", sheet " << reference.width() << "x"
                  << reference.height() << "; " << differing << " pixels differ, the first at (" << first.x() << ", "
                  << first.y() << "); the pictures are " << stem.toStdString() << "-{style,sheet}.png";
}

INSTANTIATE_TEST_SUITE_P(Scenes, LookMatchesSheet,
                         ::testing::Values(Scene{"window", [](TForm1& f) -> QWidget* { return &f; }},
                                           Scene{"edit_focused",
                                                 [](TForm1& f) -> QWidget* {
                                                     f.TSalary->setFocus(Qt::TabFocusReason);
                                                     EXPECT_TRUE(f.TSalary->hasFocus());
                                                     return &f;
                                                 }},
                                           Scene{"list_focused",
                                                 [](TForm1& f) -> QWidget* {
                                                     f.CityList2->setFocus(Qt::TabFocusReason);
                                                     EXPECT_TRUE(f.CityList2->hasFocus());
                                                     return &f;
                                                 }},
                                           Scene{"tip_shown",
                                                 [](TForm1& f) -> QWidget* {
                                                     ShowTip(f.Label9);
                                                     return &f;
                                                 }},
                                           Scene{"tip", [](TForm1& f) -> QWidget* { return ShowTip(f.Label9); }},
                                           Scene{"popup_open",
                                                 [](TForm1& f) -> QWidget* {
                                                     f.CState1->showPopup();
                                                     EXPECT_TRUE(f.CState1->view()->isVisible());
                                                     return f.CState1->view()->window();
                                                 }}),
                         [](const ::testing::TestParamInfo<Scene>& row) { return std::string(row.param.name); });

// A control takes its colour from its role, whatever its name: a heading
// named as no control of the window is, drawn by the style and by the sheet.
class RoleNotName : public ::testing::TestWithParam<bool> {};

TEST_P(RoleNotName, RenamedHeadingKeepsItsColour) {
    UseTheme(GetParam());
    QLabel heading(QStringLiteral("I live in:"));
    heading.setObjectName(QStringLiteral("RenamedHeading"));
    SetLookRole(&heading, "heading");
    QFont bold = heading.font();
    bold.setBold(true);
    bold.setPixelSize(19);
    heading.setFont(bold);
    heading.adjustSize();
    const QImage image = heading.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb colour = ThemeColour({"roles", "heading", "color"}).rgb();
    int inColour = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inColour += image.pixel(x, y) == colour;
    EXPECT_GT(inColour, 0) << "no pixel of the heading's colour";
    EXPECT_EQ(heading.palette().color(QPalette::WindowText), QColor(colour));
}

INSTANTIATE_TEST_SUITE_P(Look, RoleNotName, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& row) { return row.param ? "sheet" : "style"; });

// The theme draws a tall scroll bar in bands; what the bar shows must be its
// base style's picture, in every state, place and scale it is drawn in.
class TallBar : public QScrollBar {
public:
    TallBar() : QScrollBar(Qt::Vertical) {
        setRange(0, 20);
        setPageStep(9);
        resize(16, 301);
    }
    QStyleOptionSlider Option() const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_All;  // as the bar's own paint asks
        return option;
    }
};

// The bar's rectangle, as a widget shows it: the base style draws a pixel or
// two beyond it, which the widget's own clip leaves out.
QImage DrawBar(const QStyle* style, const QStyleOptionSlider& option, const QWidget* bar, int scale) {
    const QRect r = option.rect;
    QImage image(QSize(r.right() + 3, r.bottom() + 3) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    style->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, bar);
    painter.end();
    return image.copy(QRect(r.topLeft() * scale, r.size() * scale));
}

TEST(ThemeStyle, DrawsTallScrollBarsAsItsBaseStyle) {
    UseTheme(false);
    const auto* theme = qobject_cast<const QProxyStyle*>(QApplication::style());
    ASSERT_NE(theme, nullptr);
    TallBar bar;
    struct Case {
        int value;
        QPoint at;
        QStyle::State state;
        QStyle::SubControls active;
        int scale;
    };
    for (const Case& c : {Case{0, {0, 0}, {}, QStyle::SC_None, 1}, Case{11, {3, 70}, {}, QStyle::SC_None, 1},
                          Case{11, {0, 0}, QStyle::State_MouseOver, QStyle::SC_ScrollBarSlider, 1},
                          Case{20, {0, 0}, QStyle::State_Sunken, QStyle::SC_ScrollBarSlider, 1},
                          Case{11, {3, 70}, {}, QStyle::SC_None, 2}}) {
        bar.setValue(c.value);
        QStyleOptionSlider option = bar.Option();
        option.rect.translate(c.at);
        option.state |= c.state;
        option.activeSubControls = c.active;
        EXPECT_EQ(DrawBar(theme, option, &bar, c.scale), DrawBar(theme->baseStyle(), option, &bar, c.scale))
            << "value " << c.value << ", state " << c.state.toInt() << ", at (" << c.at.x() << ", " << c.at.y()
            << "), scale " << c.scale;
    }
}

}  // namespace
}  // namespace brevanta::test
