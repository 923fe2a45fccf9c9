// How the map paints: the areas once per ranking and size into an image, and
// over it the marks, the focus ring and the legend.
#include "main_window/ranking_map.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace brevanta {
namespace {

QColor ColourOf(MapColour c) { return QColor(c.r, c.g, c.b); }

// The focus ring's room around an area's box, and its least size, in pixels.
constexpr int kRingGap = 3, kRingSmallest = 16;

void PaintHome(QPainter& painter, QPointF at) {
    QPolygonF house;
    for (const MapSpot& p : kHomeMark)
        house << at + QPointF(p.x, p.y) * MapSizes::kMark;
    painter.setPen(QPen(ColourOf(kHaloColour), MapSizes::kMarkLine, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(ColourOf(kMarkColour));
    painter.drawPolygon(house);
}

void PaintTarget(QPainter& painter, QPointF at) {
    const qreal r = MapSizes::kMark;
    painter.setBrush(Qt::NoBrush);
    // The wider halo ring goes first; the mark's ring on it leaves kMarkHalo / 2 showing on each
    // side.
    painter.setPen(QPen(ColourOf(kHaloColour), MapSizes::kMarkLine + MapSizes::kMarkHalo));
    painter.drawEllipse(at, r, r);
    painter.setPen(QPen(ColourOf(kMarkColour), MapSizes::kMarkLine));
    painter.drawEllipse(at, r, r);
    painter.setPen(QPen(ColourOf(kHaloColour), MapSizes::kMarkLine / 2));
    painter.setBrush(ColourOf(kMarkColour));
    painter.drawEllipse(at, r * kTargetDot, r * kTargetDot);
}

void FillHatched(QPainter& painter, const QPainterPath& path) {
    // The pattern paints its lines alone and leaves the gaps, so the plain colour goes under it.
    painter.fillPath(path, ColourOf(kUnpricedColour));
    painter.fillPath(path, QBrush(ColourOf(kUnpricedHatch), Qt::BDiagPattern));
}

}  // namespace

void RankingMap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (areas_.Empty()) return;
    const Layout l = Measure();
    // The areas change only with the ranking and the size: marks, ring and
    // legend are painted over them each time.
    const QRect cached = l.map.toAlignedRect();
    const qreal ratio = devicePixelRatioF();
    // A null image, a screen of another density or a new size has the areas painted again. A map
    // of 329 by 206 pixels at ratio 2 needs an image of 658 by 412.
    if (cache_.isNull() || cache_.devicePixelRatio() != ratio || cache_.size() != cached.size() * ratio) {
        cache_ = QImage(cached.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        cache_.setDevicePixelRatio(ratio);
        // A new QImage starts with undefined pixels; transparent ones let the window colour show
        // where no area lies.
        cache_.fill(Qt::transparent);
        // The left factor applies first: frame to widget, then a shift that puts the cached
        // rectangle's corner at the image's origin. The image's own ratio turns the result into
        // device pixels.
        PaintAreas(cache_, FrameToWidget() * QTransform::fromTranslate(-cached.left(), -cached.top()));
    }
    painter.drawImage(cached.topLeft(), cache_);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintMarks(painter);
    if (hasFocus()) PaintRing(painter);
    PaintLegend(painter, l);
}

void RankingMap::PaintAreas(QImage& image, const QTransform& toImage) const {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(toImage);
    // Pen widths go through the transform too, so they are divided by the scale: at 0.034 a pixel
    // is about 29 units. The bound avoids a division by zero when the map has no room.
    const qreal unit = 1 / std::max<qreal>(toImage.m11(), 1e-9);  // a widget pixel, in the frame's units
    // Until the picture covers the same shapes, its fills cannot be looked up by shape, and each
    // area is painted in the dimmed colour.
    const bool coloured = picture_.Count() == areas_.Count();
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        if (coloured && picture_.FillOf(i) == MapPicture::Fill::Unpriced) {
            // The hatch in pixels, whatever the map's scale.
            painter.resetTransform();
            // The transform is off here, so the path is mapped by hand; it must be back on before
            // the next area or the borders are painted.
            FillHatched(painter, toImage.map(paths_[i]));
            painter.setTransform(toImage);
            continue;
        }
        const QColor colour = ColourOf(coloured ? picture_.ColourOf(i) : kDimmedColour);
        // Each area is also outlined in its own colour, which covers the hairline that
        // antialiasing leaves between neighbours.
        painter.setPen(QPen(colour, MapSizes::kSeam * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(colour);
        painter.drawPath(paths_[i]);
    }
    // With the last area's brush still set, each state would be filled over its areas.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ColourOf(kStateBorder), MapSizes::kBorder * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPainterPath& state : states_)
        painter.drawPath(state);
}

void RankingMap::PaintMarks(QPainter& painter) const {
    if (picture_.Count() != areas_.Count()) return;
    const QTransform t = FrameToWidget();
    // The outlines are all painted before the symbols, so that neither area's outline crosses the
    // other's symbol.
    for (std::size_t i = 0; i < picture_.Count(); ++i) {
        if (!picture_.IsHome(i) && !picture_.IsTarget(i)) continue;
        // Mapped here and not by the painter, which keeps the pen widths in widget pixels.
        const QPainterPath outline = t.map(paths_[i]);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ColourOf(kHaloColour), MapSizes::kOutlineHalo, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(outline);
        painter.setPen(QPen(ColourOf(kMarkColour), MapSizes::kOutline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(outline);
    }
    for (std::size_t i = 0; i < picture_.Count(); ++i) {
        if (picture_.IsHome(i)) PaintHome(painter, LabelPoint(i));
        if (picture_.IsTarget(i)) PaintTarget(painter, LabelPoint(i));
    }
}

// Around the current area's box: the text colour on the base colour's halo,
// which stands out by 3:1 and more from each other whatever lies around.
void RankingMap::PaintRing(QPainter& painter) const {
    const std::optional<std::size_t> shape = current_ ? picture_.ShapeOf(*current_) : std::nullopt;
    if (!shape) return;
    QRectF ring = ShapeRect(*shape).adjusted(-kRingGap, -kRingGap, kRingGap, kRingGap);
    // An area of 4 by 6 pixels gets a box of 10 by 12, raised to 16 by 16. setWidth and setHeight
    // hold the top left corner, so the ring is centred again afterwards.
    ring.setWidth(std::max<qreal>(ring.width(), kRingSmallest));
    ring.setHeight(std::max<qreal>(ring.height(), kRingSmallest));
    ring.moveCenter(ShapeRect(*shape).center());
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().color(QPalette::Base), 4));
    painter.drawRect(ring);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 2));
    painter.drawRect(ring);
}

void RankingMap::PaintLegend(QPainter& painter, const Layout& l) const {
    const MapLegend& legend = picture_.Legend();
    if (picture_.Count() == 0) return;
    const QColor text = palette().color(QPalette::WindowText);
    const QColor edge = ColourOf(kStateBorder);
    // Off for the straight edges, which would blur across two pixels; on again below for the round
    // marks.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(text);
    painter.drawText(QRect(kMargin, l.title, width() - 2 * kMargin, l.line), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(legend.title));
    for (int k = -MapScale::kSide; k <= MapScale::kSide; ++k) {
        const QRect swatch = Swatch(k);
        painter.fillRect(swatch, ColourOf(ClassColour(k)));
        painter.setPen(edge);
        painter.drawLine(swatch.topLeft(), swatch.topRight());
        painter.drawLine(swatch.bottomLeft(), swatch.bottomRight());
    }
    // The pixel just past the last class. The swatches have top and bottom edges alone, so the two
    // lines below close the ends of the row.
    const int last = l.first + MapScale::kClasses * l.swatch;
    painter.drawLine(l.first, l.row, l.first, l.row + l.line - 1);
    painter.drawLine(last, l.row, last, l.row + l.line - 1);
    painter.setPen(text);
    painter.drawText(QRect(kMargin, l.row, l.first - kMargin - kGap, l.line), Qt::AlignRight | Qt::AlignVCenter,
                     QString::fromStdString(legend.cheaper));
    painter.drawText(QRect(last + kGap, l.row, width(), l.line), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(legend.dearer));
    const QFontMetrics metrics(font());
    for (const MapLegend::Tick& tick : legend.ticks) {
        const QString words = QString::fromStdString(tick.text);
        const int x = l.first + static_cast<int>(std::lround(tick.at * l.swatch));
        const int w = metrics.horizontalAdvance(words);
        // A text 31 wide gets a box from x - 16, 33 wide, which centres it on the tick with a
        // spare pixel at each side.
        painter.drawText(QRect(x - w / 2 - 1, l.ticks, w + 2, l.line), Qt::AlignCenter, words);
    }
    // The keys the map needs, left to right.
    int x = kMargin;
    const QSize box(l.line * 3 / 2, l.line * 3 / 4);
    const auto key = [&](const QString& words, auto paintSwatch) {
        const QRect swatch(QPoint(x, l.keys + (l.line - box.height()) / 2), box);
        painter.save();
        paintSwatch(swatch);
        painter.restore();
        painter.setPen(text);
        // QRect's right() is its last pixel, hence the 1: a box 24 wide from 6 ends at 29, and its
        // words start at 34. With words 40 wide the next key starts at 90.
        x = swatch.right() + kGap + 1;
        painter.drawText(QRect(x, l.keys, metrics.horizontalAdvance(words) + 2, l.line),
                         Qt::AlignLeft | Qt::AlignVCenter, words);
        x += metrics.horizontalAdvance(words) + 4 * kGap;
    };
    if (legend.unpriced)
        key(QStringLiteral("no price figures"), [&](const QRect& r) {
            QPainterPath path;
            path.addRect(r);
            FillHatched(painter, path);
            painter.setPen(edge);
            // drawRect's line reaches a pixel past the rectangle's width and height, so shrinking
            // it keeps the frame on the fill.
            painter.drawRect(r.adjusted(0, 0, -1, -1));
        });
    if (legend.dimmed)
        key(QStringLiteral("left out"), [&](const QRect& r) {
            painter.fillRect(r, ColourOf(kDimmedColour));
            painter.setPen(edge);
            painter.drawRect(r.adjusted(0, 0, -1, -1));
        });
    painter.setRenderHint(QPainter::Antialiasing);
    if (legend.home) key(QStringLiteral("home"), [&](const QRect& r) { PaintHome(painter, QRectF(r).center()); });
    if (legend.target) key(QStringLiteral("target"), [&](const QRect& r) { PaintTarget(painter, QRectF(r).center()); });
    // Takes the width left over, as x is now past the last key.
    if (!legend.unshaped.empty())
        painter.drawText(QRect(x, l.keys, width() - x, l.line), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromStdString(legend.unshaped));
}
}  // namespace brevanta
