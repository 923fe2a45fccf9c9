// The window's map alone in a test window, fed the shipped "Prices" ranked
// and the built "Places", driven with real pointer and key events: what the
// pointer shows, what a click and the keys select, what a screen reader
// hears, and the colours as painted, at the screen's scale (CTest runs it at
// 1 and at 2). With BREVANTA_MAP_PICTURES naming a folder, it also saves the
// map painted there in the program's theme, to be looked at
// (scripts/map_pictures.sh).
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "app/look/theme.h"
#include "main_window/ranking_map.h"
#include "tests/contrast.h"
#include "tests/fixture.h"
#include "tests/map_fixture.h"

namespace brevanta::test {
namespace {

// What the toolkit hands its screen-reader bridge about the map.
struct Heard {
    QAccessible::Event type;
    QString name;
};
// Global because Qt takes a plain function pointer as its update handler, so Record has nowhere
// else to put what it hears. Listened empties it as it starts, or one test's events would be
// counted in the next.
std::vector<Heard> heard;

// Qt calls this for accessibility updates from the whole application. The name is copied during
// the event because the map's name follows its current area and could be another one by the time
// the test looks.
void Record(QAccessibleEvent* event) {
    if (event->type() != QAccessible::Focus && event->type() != QAccessible::NameChanged) return;
    QAccessibleInterface* target = event->accessibleInterface();
    // The line edits beside the map take the focus too, and their events must not count.
    // qobject_cast passes a null object on as null, so an interface without an object is left out
    // as well.
    if (target == nullptr || qobject_cast<RankingMap*>(target->object()) == nullptr) return;
    heard.push_back({event->type(), target->text(QAccessible::Name)});
}

// The map between two edits, ranked against `homeCity` at 100000 $, sorted by `category`.
class MapWindow : public ::testing::Test {
protected:
    // `r` is made in the initialiser list because the body takes the home and the places from it.
    // The same `category` goes into the request and into OrderBy, so the map's figures and the
    // keys' order go by one category.
    explicit MapWindow(const char* homeState = "Alabama", const char* homeCity = "Anniston-Oxford",
                       std::optional<std::size_t> category = std::nullopt)
        : r(Rank(BREVANTA_PRICES_FILE, homeState, homeCity)) {
        // Qt's Tab order starts out as the order in which widgets are made, so the map has to be
        // made between the two edits for Tab to go from `before` to the map and on to `after`.
        before = new QLineEdit(&window);
        map = new RankingMap(&window);
        after = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(map, 1);
        layout->addWidget(after);
        map->SetShapes(PlaceFile(BREVANTA_PLACES_FILE).ReadShapes(Deadline{}));
        request.category = category;
        request.salary = 100000;
        request.home = r.home;
        request.target = Find(r.places, "Texas", "Austin-Round Rock-San Marcos");
        map->SetRanking(r.places, r.ranking, request);
        order = r.ranking.OrderBy(category, false);
        map->SetOrder(order);
        // The extra 20 by 80 pixels are for the layout's margins and the two edits, so the map
        // itself gets about the size it asks for.
        window.resize(map->sizeHint() + QSize(20, 80));
        window.show();
        window.activateWindow();
        // Lets the showing, the layout and the activation happen before a test body runs: Inside
        // needs the map's final geometry, and the key tests need an active window.
        QApplication::processEvents();
    }

    std::uint32_t Place(const char* state, const char* city) const { return Find(r.places, state, city); }
    // Dereferences the result unchecked, so a test may pass just those places that the map has a
    // shape for.
    std::size_t ShapeOf(std::uint32_t place) const { return *map->Picture().ShapeOf(place); }

    // A pixel well inside the shape, clear of its edges and of its mark.
    QPoint Inside(std::size_t shape) const {
        // The scan runs row by row from the top left and returns the first pixel that qualifies.
        // toAlignedRect widens the box to whole pixels, so a shape with fractional edges is
        // covered to its rim.
        const QRect box = map->ShapeRect(shape).toAlignedRect();
        const QPointF label = map->LabelPoint(shape);
        const bool marked = map->Picture().IsHome(shape) || map->Picture().IsTarget(shape);
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QPointF at(x + 0.5, y + 0.5);
                // The home and the target carry a mark at their label point. Staying 20 pixels
                // away from it keeps a sampled colour that of the fill and not of the mark.
                if (marked && QLineF(at, label).length() < 20) continue;
                bool clear = true;
                // The pixel's centre and the points 3 pixels to each side must all hit this shape,
                // so neither a border line nor a smoothed edge is sampled.
                for (const QPointF d : {QPointF(0, 0), QPointF(3, 0), QPointF(-3, 0), QPointF(0, 3), QPointF(0, -3)})
                    clear = clear && map->ShapeAt(at + d) == shape;
                if (clear) return QPoint(x, y);
            }
        // A function that returns a value can't use a fatal assertion, so this records the failure
        // and goes on with the point (0, 0).
        ADD_FAILURE() << "no room inside shape " << shape;
        return {};
    }

    Ranked r;
    MapRequest request;
    std::vector<std::uint32_t> order;
    // Owns the two edits and the map as their Qt parent, so the pointers below are never deleted
    // here. It is declared after the ranking, the request and the order, and so is destroyed
    // before them.
    QWidget window;
    QLineEdit* before = nullptr;
    RankingMap* map = nullptr;
    QLineEdit* after = nullptr;
};

// `at` is in the widget's own coordinates while the image is in device pixels: at a ratio of 2,
// the point (10.5, 20) reads pixel (21, 40).
QColor PixelAt(const QImage& image, QPointF at) {
    const QPoint device = (at * image.devicePixelRatio()).toPoint();
    return image.pixelColor(device);
}

QColor Colour(MapColour c) { return QColor(c.r, c.g, c.b); }

using Pointer = MapWindow;

TEST_F(Pointer, OverSanFranciscoShowsItsFiguresAndSaysWhichPlace) {
    const std::uint32_t sf = Place("California", "San Francisco-Oakland-Fremont");
    const QPoint at = Inside(ShapeOf(sf));
    QSignalSpy hovered(map, &RankingMap::placeHovered);
    QTest::mouseMove(map, at);
    ASSERT_EQ(hovered.size(), 1);
    EXPECT_EQ(hovered[0][0].value<std::optional<std::uint32_t>>(), sf);

    // What the toolkit sends when the pointer rests.
    QHelpEvent rest(QEvent::ToolTip, at, map->mapToGlobal(at));
    QApplication::sendEvent(map, &rest);
    ASSERT_TRUE(QToolTip::isVisible());
    const QString tip = QToolTip::text();
    // This name has no markup characters, so the tip can be compared with the title as it stands.
    // MapNames reads the tip as rich text for a name that has them.
    EXPECT_EQ(tip, QString::fromStdString(map->Picture().Title(ShapeOf(sf))));
    EXPECT_TRUE(tip.startsWith(QStringLiteral("San Francisco-Oakland-Fremont, California\nComparable salary: ")));
    QToolTip::hideText();

    // Off every area: no place.
    QTest::mouseMove(map, QPoint(2, 2));
    // The spy was not cleared, so the second entry is the move off the area, told with an empty
    // value.
    ASSERT_EQ(hovered.size(), 2);
    EXPECT_EQ(hovered[1][0].value<std::optional<std::uint32_t>>(), std::nullopt);
}

TEST_F(Pointer, ClickSelectsAPlaceTheListShowsAndADoubleClickPicksIt) {
    const std::uint32_t sf = Place("California", "San Francisco-Oakland-Fremont");
    QSignalSpy selected(map, &RankingMap::placeSelected);
    QSignalSpy picked(map, &RankingMap::placePicked);
    QTest::mouseClick(map, Qt::LeftButton, {}, Inside(ShapeOf(sf)));
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0][0].value<std::uint32_t>(), sf);
    EXPECT_EQ(map->Current(), sf);
    EXPECT_TRUE(picked.isEmpty());
    QTest::mouseDClick(map, Qt::LeftButton, {}, Inside(ShapeOf(sf)));
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0][0].value<std::uint32_t>(), sf);

    // Left out by the list: pale, and no click selects it.
    std::vector<bool> shown(r.places.size(), true);
    // The flags are indexed by place, one for each place in the ranking. The place also leaves
    // `order`, as it would leave a list that filters it out.
    shown[sf] = false;
    request.shown = shown;
    map->SetRanking(r.places, r.ranking, request);
    std::erase(order, sf);
    map->SetOrder(order);
    EXPECT_EQ(map->Picture().FillOf(ShapeOf(sf)), MapPicture::Fill::Dimmed);
    selected.clear();
    // Inside still finds a point here, because a dimmed shape stays on the map and is still hit.
    // The click therefore lands on the area and must be ignored for its state, not for missing it.
    QTest::mouseClick(map, Qt::LeftButton, {}, Inside(ShapeOf(sf)));
    EXPECT_TRUE(selected.isEmpty());
}

// The map reached by Tab, a screen reader listening.
class Listened : public MapWindow {
protected:
    Listened() : MapWindow("Alabama", "Anniston-Oxford", Housing) {
        // The base class has already shown and activated the window, so that start is not heard.
        // The destructor undoes these steps in reverse, the reader first and then the handler.
        heard.clear();
        previous_ = QAccessible::installUpdateHandler(Record);
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    }
    ~Listened() override {
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
        QAccessible::installUpdateHandler(previous_);
    }
    QString Spoken(std::uint32_t place) const { return QString::fromStdString(map->Picture().Spoken(ShapeOf(place))); }

private:
    QAccessible::UpdateHandler previous_ = nullptr;
};

TEST_F(Listened, KeysWalkTheListsOrderAndEachAreaIsHeard) {
    // The current area is set before the focus arrives, because Record reads the name at the
    // moment of the focus event.
    map->SetCurrent(order[0]);
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), map);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().type, QAccessible::Focus);
    EXPECT_EQ(heard.back().name, Spoken(order[0]));
    EXPECT_TRUE(heard.back().name.contains(QStringLiteral(", comparable salary ")));
    EXPECT_TRUE(heard.back().name.contains(QStringLiteral(", Housing ")));

    // Drops the focus event, so that what follows has one entry for each key. The keys move from
    // order[0] to 1, to 2 and back to 1, and are heard as name changes because the focus stays on
    // the map.
    heard.clear();
    QSignalSpy selected(map, &RankingMap::placeSelected);
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left})
        QTest::keyClick(map, key);
    const std::vector<std::uint32_t> walked{order[1], order[2], order[1]};
    ASSERT_EQ(heard.size(), walked.size());
    ASSERT_EQ(selected.size(), static_cast<qsizetype>(walked.size()));
    for (std::size_t i = 0; i < walked.size(); ++i) {
        EXPECT_EQ(heard[i].type, QAccessible::NameChanged);
        EXPECT_EQ(heard[i].name, Spoken(walked[i]));
        EXPECT_EQ(selected[static_cast<qsizetype>(i)][0].value<std::uint32_t>(), walked[i]);
    }
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(map);
    EXPECT_EQ(chart->role(), QAccessible::Chart);
    EXPECT_TRUE(chart->text(QAccessible::Description).startsWith(QStringLiteral("Housing, % vs. Anniston-Oxford")));

    QSignalSpy picked(map, &RankingMap::placePicked);
    QTest::keyClick(map, Qt::Key_Return);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0][0].value<std::uint32_t>(), order[1]);
    QTest::keyClick(map, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
}

// Where the list has places the map has no shape for, the keys pass them.
TEST_F(Listened, KeysPassPlacesWithoutAShape) {
    const std::uint32_t dover = Place("Delaware", "Dover");
    // The middle entry is an index past the last place, so no shape can belong to it. Right has to
    // go from the first entry straight to the third.
    map->SetOrder({order[0], static_cast<std::uint32_t>(r.places.size() + 5), dover});
    map->SetCurrent(order[0]);
    map->setFocus();
    QTest::keyClick(map, Qt::Key_Right);
    EXPECT_EQ(map->Current(), dover);
    QTest::keyClick(map, Qt::Key_End);
    EXPECT_EQ(map->Current(), dover);
    QTest::keyClick(map, Qt::Key_Home);
    EXPECT_EQ(map->Current(), order[0]);
}

// Dearer areas lie on the dearer side of the legend, cheaper ones on the other.
TEST_F(MapWindow, PaintsEachAreaInItsClassesSwatchColour) {
    const QImage image = map->grab().toImage();
    const QPointF neutral = map->Swatch(0).center();
    for (const auto& [state, city] :
         {std::pair{"California", "San Francisco-Oakland-Fremont"}, std::pair{"Mississippi", "Nonmetropolitan areas"},
          std::pair{"Colorado", "Denver-Aurora-Centennial"}}) {
        SCOPED_TRACE(city);
        const std::size_t shape = ShapeOf(Place(state, city));
        const int mapClass = map->Picture().ClassOf(shape);
        const QColor fill = PixelAt(image, Inside(shape));
        EXPECT_EQ(fill, Colour(ClassColour(mapClass)));
        const QPointF swatch = map->Swatch(mapClass).center();
        EXPECT_EQ(PixelAt(image, swatch), fill);
        // Worked out from the salary and not from the class, so the legend's side is checked
        // against an independent figure. A dearer area in the neutral class would fail, its swatch
        // being no further right than the neutral one.
        const bool dearer = r.ranking.Salary(Place(state, city)) > 100000;
        EXPECT_EQ(swatch.x() > neutral.x(), dearer);
    }
}

class BigHome : public MapWindow {
protected:
    BigHome() : MapWindow("Texas", "Nonmetropolitan areas") {}
};

TEST_F(BigHome, IsPaintedNeutralMarkedAndTheCurrentAreaRinged) {
    // The current area and the focus are set before the grab, so the image holds the ring that is
    // measured below.
    map->SetCurrent(r.home);
    map->setFocus();
    const QImage image = map->grab().toImage();
    const std::size_t home = ShapeOf(r.home);
    EXPECT_EQ(PixelAt(image, Inside(home)), Colour(ClassColour(0)));
    EXPECT_EQ(PixelAt(image, map->Swatch(0).center()), Colour(ClassColour(0)));
    // The house at its point, dark, seen without colour.
    EXPECT_EQ(PixelAt(image, map->LabelPoint(home)), Colour(kMarkColour));
    // The ring across its left side: dark on light, by 3:1 or more, in the palette's text colour.
    const QRectF box = map->ShapeRect(home);
    QColor darkest(Qt::white), lightest(Qt::black);
    // Samples from 8 pixels outside the shape's box up to its left edge, at half its height. Steps
    // of half a pixel miss no device pixel at a scale of 2.
    for (double x = box.left() - 8; x <= box.left(); x += 0.5) {
        const QColor c = PixelAt(image, QPointF(x, box.center().y()));
        if (Luminance(c) < Luminance(darkest)) darkest = c;
        if (Luminance(c) > Luminance(lightest)) lightest = c;
    }
    EXPECT_EQ(darkest, map->palette().color(QPalette::WindowText));
    EXPECT_GE(Contrast(darkest, lightest), 3.0);
}

// A name that reads as markup is shown as the words it is.
TEST(MapNames, AreShownAsTextInTheToolTip) {
    const ScratchDir dir;
    const std::string city = "<b>Bold</b> & <img src=x>";
    WriteDatabase("Prices", std::string(kPDataSchema) + "INSERT INTO PData VALUES (1, 'Alabama', '" + city +
                                "', 1, 0, 0, 0, 0, 0);");
    const Ranked r = Rank("Prices", "Alabama", city);
    MapShapes shapes;
    shapes.width = shapes.height = 100;
    // The area's state and city are the same as the row's, which is how the shape finds its place.
    // It is the one area given, hence shape 0 below.
    shapes.areas.push_back({{"Alabama", city}, {{{{10, 10}, {90, 10}, {90, 90}, {10, 90}}}}});
    RankingMap map;
    map.SetShapes(shapes);
    map.SetRanking(r.places, r.ranking, {});
    map.resize(map.sizeHint());
    map.show();
    const QPoint at = map.LabelPoint(0).toPoint();
    QHelpEvent rest(QEvent::ToolTip, at, map.mapToGlobal(at));
    QApplication::sendEvent(&map, &rest);
    ASSERT_TRUE(QToolTip::isVisible());
    // Reads the tip as a rich-text label would and takes the first line. Had the name gone in as
    // markup, the tags would be gone from the plain text and the comparison would fail.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText().section(u'\n', 0, 0),
              QString::fromStdString(city + ", Alabama"));
    QToolTip::hideText();
}

TEST_F(MapWindow, WithoutShapesDrawsNothingAndTakesNoFocus) {
    // The constructor has already given the map its shapes, so this also checks that they can be
    // taken away. Each place then counts as unshaped.
    map->SetShapes({});
    map->SetRanking(r.places, r.ranking, request);
    EXPECT_FALSE(map->HasShapes());
    EXPECT_EQ(map->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(map->Picture().Count(), 0u);
    EXPECT_EQ(map->Picture().Unshaped(), r.places.size());
    const QImage image = map->grab().toImage();
    EXPECT_EQ(PixelAt(image, QPointF(map->width() / 2.0, map->height() / 2.0)), map->palette().color(QPalette::Window));
}

// The program's theme, applied before any widget is made, as start-up does.
struct Themed {
    Themed() { EXPECT_TRUE(ApplyVisualStyle(*qApp, kVisualStyle)); }
};
// Bases are constructed in the order written, so the theme is in place before MapWindow makes its
// widgets. Swapping the two would make them under the old style.
class ThemedMap : private Themed, public MapWindow {};

TEST_F(ThemedMap, SavesItsPictureWhereAsked) {
    const QByteArray folder = qgetenv("BREVANTA_MAP_PICTURES");
    if (folder.isEmpty()) GTEST_SKIP() << "BREVANTA_MAP_PICTURES names no folder";
    map->SetCurrent(Place("Colorado", "Denver-Aurora-Centennial"));
    map->setFocus();
    const QImage image = map->grab().toImage();
    // The scale is part of the name, so the runs at 1 and at 2 write map-scale1.png and
    // map-scale2.png and neither overwrites the other.
    const QString file =
        QString::fromLocal8Bit(folder) + QStringLiteral("/map-scale%1.png").arg(std::lround(image.devicePixelRatio()));
    EXPECT_TRUE(image.save(file)) << file.toStdString();
}

}  // namespace
}  // namespace brevanta::test
