/*
 * Turns shapes and a ranking into an interactive map: geometry, hit testing, hover, keys and
 * speech. SetShapes comes before SetRanking, which builds the picture against the stored areas;
 * SetOrder gives the places that clicks and arrow keys may reach. Areas are numbered by shape,
 * while the signals and the current choice speak of places, and picture_ translates between the
 * two. Painting, tool tips and clicks agree because they share the geometry worked out in Measure.
 * A click or an arrow key goes through Reach, which moves the ring, signals the choice and tells
 * assistive tools.
 */
#include "main_window/ranking_map.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace brevanta {
namespace {

// Under the odd-even rule a ring inside another cuts a hole, whichever way its points run. An
// empty ring has no ring[0] to start from.
QPainterPath PathOf(const MapShape& shape) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const MapRing& ring : shape.rings) {
        if (ring.empty()) continue;
        path.moveTo(ring[0].x, ring[0].y);
        for (std::size_t i = 1; i < ring.size(); ++i)
            path.lineTo(ring[i].x, ring[i].y);
        path.closeSubpath();
    }
    return path;
}

// The map is a chart whose name is the area the keys have reached, so that a
// screen reader hears each area as it is reached; the table stays the whole
// ranking in words.
class MapAccessible final : public QAccessibleWidget {
public:
    explicit MapAccessible(RankingMap* map) : QAccessibleWidget(map, QAccessible::Chart) {}
    QString text(QAccessible::Text t) const override {
        const auto* map = static_cast<const RankingMap*>(widget());
        if (t == QAccessible::Name) return map->SpokenText();
        if (t == QAccessible::Description) return map->Description();
        return QAccessibleWidget::text(t);
    }
};

// Qt offers class names to the installed factories; null leaves a class to the others. The name
// test is also what makes both casts to RankingMap valid.
QAccessibleInterface* MapFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(RankingMap::staticMetaObject.className())) return nullptr;
    return new MapAccessible(static_cast<RankingMap*>(object));
}

}  // namespace

RankingMap::RankingMap(QWidget* parent) : QWidget(parent) {
    static const bool factory = (QAccessible::installFactory(MapFactory), true);
    (void)factory;
    setObjectName(QStringLiteral("RankingMap"));
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

RankingMap::~RankingMap() = default;

void RankingMap::SetShapes(MapShapes shapes) {
    // The old picture's numbers refer to the old shapes, so it is dropped with them. current_
    // stays, as it is a place and not a shape.
    areas_ = MapAreas(std::move(shapes));
    picture_ = MapPicture();
    paths_.clear();
    states_.clear();
    paths_.reserve(areas_.Count());
    for (std::size_t i = 0; i < areas_.Count(); ++i)
        paths_.push_back(PathOf(areas_.Shape(i)));
    for (const MapShapes::State& state : areas_.States())
        states_.push_back(PathOf(state.shape));
    hovered_.reset();
    setFocusPolicy(HasShapes() ? Qt::StrongFocus : Qt::NoFocus);
    Changed();
}

void RankingMap::SetRanking(const Places& places, const Ranking& ranking, const MapRequest& request) {
    picture_ = MapPicture(areas_, places, ranking, request);
    Changed();
}

void RankingMap::SetOrder(std::vector<std::uint32_t> order) { order_ = std::move(order); }

// Emits no placeSelected, so a caller may answer that signal with this call without a loop.
void RankingMap::SetCurrent(std::optional<std::uint32_t> place) {
    current_ = place;
    update();
}

void RankingMap::Changed() {
    cache_ = QImage();
    update();
}

// With lines of 16 pixels the legend takes 4 * 16 + 3 * 4 + 6 = 82. A widget of 400 by 300 then
// leaves 388 by 206. A frame of 9750 by 6100 takes the smaller ratio, 206 / 6100 or about 0.034,
// and is drawn about 329 wide, centred from about 35.
RankingMap::Layout RankingMap::Measure() const {
    Layout l;
    const QFontMetrics metrics(font());
    l.line = metrics.height();
    const int legend = 4 * l.line + 3 * kGap + kMargin;
    const MapBox frame = areas_.Frame();
    const QRectF room(kMargin, kMargin, width() - 2 * kMargin, std::max(0, height() - legend - 2 * kMargin));
    // An empty frame keeps the scale of 1 instead of dividing by zero; a widget smaller than its
    // margins gets 0, not a negative scale.
    if (frame.Width() > 0 && frame.Height() > 0)
        l.scale = std::max<qreal>(0, std::min(room.width() / frame.Width(), room.height() / frame.Height()));
    const QSizeF drawn(frame.Width() * l.scale, frame.Height() * l.scale);
    l.map = QRectF(room.left() + (room.width() - drawn.width()) / 2, room.top(), drawn.width(), drawn.height());
    l.title = static_cast<int>(std::ceil(l.map.bottom())) + kGap;
    l.row = l.title + l.line + kGap;
    l.ticks = l.row + l.line;
    l.keys = l.ticks + l.line + kGap;
    int widest = 0;
    for (const MapLegend::Tick& tick : picture_.Legend().ticks)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(tick.text)));
    l.swatch = std::max(2 * l.line, widest * 3 / 4 + 4);
    l.first = kMargin + metrics.horizontalAdvance(QString::fromStdString(picture_.Legend().cheaper)) + 2 * kGap;
    return l;
}

QTransform RankingMap::FrameToWidget() const {
    const Layout l = Measure();
    const MapBox frame = areas_.Frame();
    QTransform t;
    // QTransform applies the last call first: a point is moved by the frame's corner, then scaled,
    // then moved to the map's corner.
    t.translate(l.map.left(), l.map.top());
    t.scale(l.scale, l.scale);
    t.translate(-frame.left, -frame.top);
    return t;
}

QRectF RankingMap::ShapeRect(std::size_t shape) const {
    const MapBox b = areas_.Box(shape);
    return FrameToWidget().mapRect(QRectF(b.left, b.top, b.Width(), b.Height()));
}

QPointF RankingMap::LabelPoint(std::size_t shape) const {
    const MapSpot spot = areas_.LabelPoint(shape);
    return FrameToWidget().map(QPointF(spot.x, spot.y));
}

std::optional<std::size_t> RankingMap::ShapeAt(QPointF at) const {
    bool invertible = false;
    // A map squeezed to scale 0 has no inverse, so no shape lies under any point. inverted() sets
    // the flag, which is read after it.
    const QPointF spot = FrameToWidget().inverted(&invertible).map(at);
    if (!invertible) return std::nullopt;
    return areas_.ShapeAt({spot.x(), spot.y()});
}

QRect RankingMap::Swatch(int mapClass) const {
    const Layout l = Measure();
    return QRect(l.first + (mapClass + MapScale::kSide) * l.swatch, l.row, l.swatch, l.line);
}

QString RankingMap::ToolTipText(std::size_t shape) const {
    if (shape >= picture_.Count()) return QString::fromStdString(areas_.Name(shape) + ", " + areas_.State(shape));
    return QString::fromStdString(picture_.Title(shape));
}

QString RankingMap::SpokenText() const {
    const std::optional<std::size_t> shape = current_ ? picture_.ShapeOf(*current_) : std::nullopt;
    return shape ? QString::fromStdString(picture_.Spoken(*shape)) : QStringLiteral("Map of every area ranked");
}

QString RankingMap::Description() const {
    const QString keys =
        QStringLiteral("Arrow keys move from area to area in the list's order; Enter makes one the target.");
    if (picture_.Count() == 0) return keys;
    return QString::fromStdString(picture_.Legend().Sentence()) + u' ' + keys;
}

QSize RankingMap::sizeHint() const {
    // Ten frame units to a pixel: without shapes the width is 9750 / 10 + 12 = 987, and with lines
    // of 16 the height is 610 + 82 + 12 = 704.
    const MapBox frame = areas_.Empty() ? MapBox{0, 0, 9750, 6100} : areas_.Frame();
    const int legend = 4 * fontMetrics().height() + 3 * kGap + kMargin;
    return QSize(frame.Width() / 10 + 2 * kMargin, frame.Height() / 10 + legend + 2 * kMargin);
}

QSize RankingMap::minimumSizeHint() const {
    const QSize full = sizeHint();
    return QSize(full.width() / 3, full.height() / 3 + 4 * fontMetrics().height());
}

bool RankingMap::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const std::optional<std::size_t> shape = ShapeAt(help->pos())) {
            // No name from a file is markup: a tip the toolkit would take
            // for rich text is given as the rich text of its plain words.
            const QString tip = ToolTipText(*shape);
            // The rectangle makes Qt hide the tip once the pointer leaves the area's box.
            QToolTip::showText(help->globalPos(),
                               Qt::mightBeRichText(tip) ? Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal) : tip,
                               this, ShapeRect(*shape).toAlignedRect());
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void RankingMap::resizeEvent(QResizeEvent* event) {
    cache_ = QImage();
    QWidget::resizeEvent(event);
}

void RankingMap::Hover(std::optional<std::size_t> shape) {
    // Places are compared, not shapes, so moving between two areas without a place emits nothing.
    // The bound keeps the picture from being asked about a shape it does not cover.
    const auto placeOf = [this](std::optional<std::size_t> s) {
        return s && *s < picture_.Count() ? picture_.PlaceOf(*s) : std::nullopt;
    };
    const std::optional<std::uint32_t> before = placeOf(hovered_), now = placeOf(shape);
    hovered_ = shape;
    if (before != now) emit placeHovered(now);
}

void RankingMap::mouseMoveEvent(QMouseEvent* event) {
    Hover(ShapeAt(event->position()));
    QWidget::mouseMoveEvent(event);
}

void RankingMap::leaveEvent(QEvent* event) {
    Hover(std::nullopt);
    QWidget::leaveEvent(event);
}

namespace {

// A place the list shows, under the pointer.
std::optional<std::uint32_t> ListedAt(const RankingMap& map, const std::vector<std::uint32_t>& order, QPointF at) {
    const std::optional<std::size_t> shape = map.ShapeAt(at);
    if (!shape || *shape >= map.Picture().Count()) return std::nullopt;
    const std::optional<std::uint32_t> place = map.Picture().PlaceOf(*shape);
    // A place missing from the order can be hovered but not clicked, which keeps the mouse to the
    // places the arrow keys walk.
    if (!place || std::find(order.begin(), order.end(), *place) == order.end()) return std::nullopt;
    return place;
}

}  // namespace

void RankingMap::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        if (const std::optional<std::uint32_t> place = ListedAt(*this, order_, event->position())) Reach(*place);
    QWidget::mousePressEvent(event);
}

void RankingMap::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        if (const std::optional<std::uint32_t> place = ListedAt(*this, order_, event->position())) {
            Reach(*place);
            emit placePicked(*place);
        }
    QWidget::mouseDoubleClickEvent(event);
}

void RankingMap::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current_) {
        emit placePicked(*current_);
        return;
    }
    int step = 0;
    if (key == Qt::Key_Right || key == Qt::Key_Down) step = 1;
    if (key == Qt::Key_Left || key == Qt::Key_Up) step = -1;
    // Home searches forwards from before the first place and End backwards from after the last, so
    // each finds the outermost place with a shape.
    if (key == Qt::Key_Home || key == Qt::Key_End) step = key == Qt::Key_Home ? 1 : -1;
    // Arrows on the number pad carry KeypadModifier and still count; with Ctrl, Shift or Alt the
    // key goes to the base class.
    if (step == 0 || event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The next place on the map in the list's order: a place without a shape is passed over.
    const auto at = current_ && key != Qt::Key_Home && key != Qt::Key_End
                        ? std::find(order_.begin(), order_.end(), *current_)
                        : order_.end();
    auto i = static_cast<std::ptrdiff_t>(at - order_.begin());
    const auto size = static_cast<std::ptrdiff_t>(order_.size());
    // With 5 places and no starting point, a forward search begins at -1 and tries 0 first, a
    // backward one at 5 and tries 4. From 4 a step forwards gives 5, so the loop ends at once and
    // the current place stays.
    if (at == order_.end()) i = step > 0 ? -1 : size;
    for (i += step; i >= 0 && i < size; i += step)
        if (picture_.ShapeOf(order_[static_cast<std::size_t>(i)])) {
            Reach(order_[static_cast<std::size_t>(i)]);
            break;
        }
    event->accept();
}

void RankingMap::Reach(std::uint32_t place) {
    // Set before the signals: the name a screen reader then asks for is made from current_.
    current_ = place;
    update();
    emit placeSelected(place);
    if (QAccessible::isActive()) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
}

void RankingMap::focusInEvent(QFocusEvent* event) {
    // Reached with no current place: the list's first on the map.
    if (!current_ || !picture_.ShapeOf(*current_)) {
        // Moves the ring without placeSelected, so tabbing onto the map announces no selection;
        // Enter would then pick this place.
        const auto first = std::find_if(order_.begin(), order_.end(),
                                        [this](std::uint32_t place) { return picture_.ShapeOf(place).has_value(); });
        if (first != order_.end()) current_ = *first;
    }
    update();
    QWidget::focusInEvent(event);
}

void RankingMap::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

}  // namespace brevanta
