#pragma once

#include <QImage>
#include <QPainterPath>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "map/map_areas.h"
#include "map/map_picture.h"

namespace brevanta {

// The ranking as a map: every area in the colour of its figure against the
// home, the areas the list leaves out pale, those with no price figures
// hatched, the state borders, the home's and the target's marks, and the
// legend under it, in the palette's window and text colours. The pointer
// over an area shows its place and figures and says which place it is; a
// click selects the place, Enter or a double click picks it. With the focus
// the arrow keys walk the list's places in its order, the current one
// ringed, and a screen reader hears each as the map's name; Tab leaves.
class RankingMap final : public QWidget {
    Q_OBJECT

public:
    explicit RankingMap(QWidget* parent = nullptr);
    ~RankingMap() override;

    // The shapes, once per reading of the place file: their paths are made
    // here. No shapes: nothing to draw, and no focus to take.
    void SetShapes(MapShapes shapes);
    bool HasShapes() const { return !areas_.Empty(); }
    // What colours the areas, after every change of the ranking, its sort,
    // its filter or its marks. Keeps nothing of `places` or `ranking`.
    void SetRanking(const Places& places, const Ranking& ranking, const MapRequest& request);
    // The list's places in its order, which the arrow keys walk, and its current one.
    void SetOrder(std::vector<std::uint32_t> order);
    void SetCurrent(std::optional<std::uint32_t> place);
    std::optional<std::uint32_t> Current() const { return current_; }

    const MapAreas& Areas() const { return areas_; }
    const MapPicture& Picture() const { return picture_; }
    // Where a shape lies in the widget, and the shape under a point of it.
    QRectF ShapeRect(std::size_t shape) const;
    QPointF LabelPoint(std::size_t shape) const;
    std::optional<std::size_t> ShapeAt(QPointF at) const;
    // The legend's swatch of a class (-kSide … kSide).
    QRect Swatch(int mapClass) const;
    // What the pointer over a shape shows, and what a screen reader hears:
    // the current place, or what the map is.
    QString ToolTipText(std::size_t shape) const;
    QString SpokenText() const;
    QString Description() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void placeHovered(std::optional<std::uint32_t> place);  // none: no place under the pointer
    void placeSelected(std::uint32_t place);                // by a click or the arrow keys
    void placePicked(std::uint32_t place);                  // by Enter or a double click

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Where each part goes at the widget's size: the map, scaled to fit above
    // the legend, and the legend's four lines (title, classes, ticks, keys).
    struct Layout {
        QRectF map;                                   // the frame, in widget pixels
        qreal scale = 1;                              // widget pixels per unit of the frame
        int line = 0;                                 // a line's height
        int title = 0, row = 0, ticks = 0, keys = 0;  // each line's top
        int first = 0, swatch = 0;                    // the classes' left edge and width
    };
    // Room around the map and between the legend's lines, in pixels.
    static constexpr int kMargin = 6, kGap = 4;
    Layout Measure() const;
    QTransform FrameToWidget() const;
    void PaintAreas(QImage& image, const QTransform& toImage) const;
    void PaintMarks(QPainter& painter) const;
    void PaintRing(QPainter& painter) const;
    void PaintLegend(QPainter& painter, const Layout& layout) const;
    // The place a user reaches (a click, the keys): current, selected, heard.
    void Reach(std::uint32_t place);
    void Hover(std::optional<std::size_t> shape);
    void Changed();

    MapAreas areas_;
    MapPicture picture_;
    std::vector<QPainterPath> paths_, states_;
    std::vector<std::uint32_t> order_;
    std::optional<std::uint32_t> current_;
    std::optional<std::size_t> hovered_;
    QImage cache_;  // the areas and borders as last painted; null when they must be painted again
};

}  // namespace brevanta
