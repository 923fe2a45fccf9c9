// The look: the theme's proxy style draws what its style sheet draws, to the
// pixel. Rerun after any change of a colour, an edge or a radius in either.
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>
#include <functional>

#include "app/look/theme.h"
#include "tests/window_fixture.h"

namespace brevanta::test {
namespace {

QByteArray Resource(const char* path) {
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The theme as the program draws it, with its palette and proxy style, or as
// its reference, the style sheet over the base style and the same palette.
void UseTheme(bool sheet) {
    auto& app = *qobject_cast<QApplication*>(QCoreApplication::instance());
    app.setStyleSheet(QString());
    ASSERT_TRUE(ApplyVisualStyle(app, kVisualStyle));
    if (!sheet) return;
    const QPalette palette = QApplication::palette();
    const QJsonObject theme = QJsonDocument::fromJson(Resource(":/styles/amethyst-kamri.json")).object();
    QApplication::setStyle(QStyleFactory::create(theme[QStringLiteral("base-style")].toString()));
    QApplication::setPalette(palette);
    app.setStyleSheet(QString::fromUtf8(Resource(":/styles/amethyst-kamri.qss")));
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

QImage Picture(const Scene& scene, bool sheet) {
    UseTheme(sheet);
    WindowTest t;
    t.ShowAndLoad();
    t.form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(t.form.get()));
    QWidget* shown = scene.show(*t.form);
    QApplication::processEvents();
    QImage image = shown->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (t.form->CState1->view()->isVisible()) t.form->CState1->hidePopup();
    // A tip still shown would be reused, as it was styled, by the next picture.
    QToolTip::hideText();
    for (int i = 0; i < 100 && QToolTip::isVisible(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return image;
}

class LookMatchesSheet : public ::testing::TestWithParam<Scene> {};

TEST_P(LookMatchesSheet, PixelForPixel) {
    const Scene& scene = GetParam();
    const QImage drawn = Picture(scene, false);
    const QImage reference = Picture(scene, true);
    int differing = 0;
    QPoint first;
    if (drawn.size() == reference.size())
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixel(x, y) != reference.pixel(x, y) && differing++ == 0) first = QPoint(x, y);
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

}  // namespace
}  // namespace brevanta::test
