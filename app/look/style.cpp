#include "app/look/style.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QWidget>

#include "main_window/look_role.h"

namespace brevanta {
namespace {

QColor ColourOf(const QJsonObject& look, const char* key) {
    const QString value = look[QString::fromLatin1(key)].toString();
    return value.isEmpty() ? QColor() : QColor(value);
}

bool IsFramedEdit(const QWidget* widget) {
    const auto* edit = qobject_cast<const QLineEdit*>(widget);
    return edit && edit->hasFrame();
}

// The ranking's table takes the lists' frame: the base style's is too faint an edge (1.7:1).
bool IsFramedList(const QWidget* widget) {
    return qobject_cast<const QListWidget*>(widget) || qobject_cast<const QTableView*>(widget);
}

// A combo box shows its items in a view inside a popup window that it owns.
bool IsPopupView(const QWidget* widget) {
    const QWidget* popup = widget ? widget->parentWidget() : nullptr;
    return qobject_cast<const QAbstractItemView*>(widget) && popup && popup->windowType() == Qt::Popup &&
           qobject_cast<const QComboBox*>(popup->parentWidget());
}

// Qt 6.4's raster engine hands every fill of 96 device rows or more that is
// not a plain colour (a gradient, an image) to its thread pool and waits for
// it. A list's scroll bar makes such fills of a few thousand pixels, whose
// hand-off between cores costs more than the fill: 48 hand-offs before the
// first comparison, about 6 ms of CPU time on two cores. Drawn in bands of
// fewer rows, every fill stays on this thread.
constexpr int kBandDeviceRows = 64;

}  // namespace

ThemeStyle::ThemeStyle(QStyle* base, const QJsonObject& theme, QString sheet)
    : QProxyStyle(base), sheet_(std::move(sheet)) {
    const QJsonObject frames = theme[QStringLiteral("frames")].toObject();
    const auto number = [&frames](const char* key) { return frames[QString::fromLatin1(key)].toInt(); };
    frame_ = {ColourOf(frames, "border"),      ColourOf(frames, "focus-border"),
              ColourOf(frames, "background"),  ColourOf(frames, "popup-border"),
              ColourOf(frames, "edge-window"), number("radius"),
              number("border-width"),          number("ring-width"),
              number("edit-side-padding")};
    const QJsonObject roles = theme[QStringLiteral("roles")].toObject();
    for (auto it = roles.begin(); it != roles.end(); ++it) {
        const QJsonObject look = it.value().toObject();
        looks_.insert(it.key(), Look{ColourOf(look, "color"), ColourOf(look, "background"),
                                     ColourOf(look, "border-top"), ColourOf(look, "border-bottom")});
    }
    qApp->installEventFilter(this);
}

const ThemeStyle::Look* ThemeStyle::LookOf(const QWidget* widget) const {
    if (!widget) return nullptr;
    const QVariant role = widget->property(kLookRole);
    if (!role.isValid()) return nullptr;
    const auto found = looks_.constFind(role.toString());
    return found != looks_.constEnd() ? &*found : nullptr;
}

bool ThemeStyle::TakeSheet(QWidget* widget) const {
    if (sheet_.isEmpty() || !widget->styleSheet().isEmpty()) return false;
    // Polishes the widget again, through the sheet, with this style as its base.
    widget->setStyleSheet(sheet_);
    return true;
}

// A tool tip is a child of its widget, so the widget takes the sheet just
// before its first tip is shown.
bool ThemeStyle::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->toolTip().isEmpty()) TakeSheet(widget);
    }
    return QProxyStyle::eventFilter(watched, event);
}

void ThemeStyle::polish(QWidget* widget) {
    // The frame paints the list's background, rounded corners included.
    if (IsFramedList(widget)) static_cast<QAbstractScrollArea*>(widget)->viewport()->setAutoFillBackground(false);
    if (const Look* look = LookOf(widget)) {
        if (look->color.isValid()) {
            QPalette palette = widget->palette();
            palette.setColor(QPalette::WindowText, look->color);
            widget->setPalette(palette);
        }
        if (look->background.isValid()) widget->setAttribute(Qt::WA_StyledBackground);
    }
    QProxyStyle::polish(widget);
}

void ThemeStyle::unpolish(QWidget* widget) {
    if (IsFramedList(widget)) static_cast<QAbstractScrollArea*>(widget)->viewport()->setAutoFillBackground(true);
    QProxyStyle::unpolish(widget);
}

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    if (element == PE_Widget || element == PE_PanelStatusBar) {
        if (const Look* look = LookOf(widget); look && look->background.isValid()) {
            const QRect r = option->rect;
            painter->fillRect(r, look->background);
            if (look->borderTop.isValid()) painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), look->borderTop);
            if (look->borderBottom.isValid())
                painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), look->borderBottom);
            return;
        }
    }
    if (element == PE_PanelLineEdit && IsFramedEdit(widget)) {
        DrawFrame(painter, option->rect, option->state & State_HasFocus);
        return;
    }
    // The link and a focused list's current item; on a selected item the
    // ring takes the selected text's colour, which stands out from the
    // selection as the text does.
    if (element == PE_FrameFocusRect) {
        DrawRing(
            painter, option->rect,
            option->state & State_Selected ? option->palette.color(QPalette::HighlightedText) : frame_.focusBorder);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ThemeStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const {
    // The base style darkens the window colour by 140 into these edges; with
    // the focus they take the ring's colour, as the frames of edits and lists
    // do, in place of the base style's own focused outline.
    const QColor edgeWindow = option->state & State_HasFocus ? frame_.focusBorder.lighter(140) : frame_.edgeWindow;
    if (const auto* picker = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        picker && control == CC_ComboBox && frame_.edgeWindow.isValid()) {
        QStyleOptionComboBox edged = *picker;
        edged.palette.setColor(QPalette::Window, edgeWindow);
        QProxyStyle::drawComplexControl(control, &edged, painter, widget);
    } else if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
               slider && control == CC_Slider && frame_.edgeWindow.isValid()) {
        QStyleOptionSlider edged = *slider;
        edged.palette.setColor(QPalette::Window, edgeWindow);
        edged.state &= ~State_KeyboardFocusChange;
        QProxyStyle::drawComplexControl(control, &edged, painter, widget);
    } else if (control != CC_ScrollBar || !DrawInBands(option, painter, widget)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    if ((control == CC_ComboBox || control == CC_Slider) && (option->state & State_HasFocus))
        DrawRing(painter, option->rect, frame_.focusBorder);
}

// Each band is the whole scroll bar drawn into an image of the band's rows,
// where no fill can reach further, then copied in place. The base style fills
// the whole bar with its groove first, opaque, so every band's pixels are the
// bar's own. The image begins at the painter's left edge: the base style
// rounds some places (its arrows') differently when moved sideways. Elsewhere
// (a transformed or translucent painter, a scale that is no whole number, no
// groove) the bar is drawn whole.
bool ThemeStyle::DrawInBands(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const {
    const qreal scale = painter->device()->devicePixelRatio();
    const int bandRows = kBandDeviceRows / qMax(1, qRound(scale));
    const QRect r = option->rect;
    if (r.height() <= bandRows || r.left() < 0 || scale != qRound(scale) || !painter->transform().isIdentity() ||
        painter->opacity() != 1.0 || painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
        !(option->subControls & SC_ScrollBarGroove) || proxy()->styleHint(SH_ScrollBar_Transient, option, widget))
        return false;
    QImage band(QSize(r.right() + 1, bandRows) * scale, QImage::Format_ARGB32_Premultiplied);
    band.setDevicePixelRatio(scale);
    for (int top = r.top(); top <= r.bottom(); top += bandRows) {
        band.fill(Qt::transparent);
        QPainter bandPainter(&band);
        bandPainter.translate(0, -top);
        QProxyStyle::drawComplexControl(CC_ScrollBar, option, &bandPainter, widget);
        bandPainter.end();
        painter->drawImage(QPoint(0, top), band);
    }
    return true;
}

void ThemeStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    if (element == CE_ShapedFrame && IsFramedList(widget)) {
        DrawFrame(painter, option->rect, option->state & State_HasFocus);
        return;
    }
    if (element == CE_ShapedFrame && IsPopupView(widget)) {
        DrawRing(painter, option->rect, frame_.popupBorder, frame_.borderWidth);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

// The popup's view draws the border, so the window around it has none.
int ThemeStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const {
    if (hint == SH_ComboBox_PopupFrameStyle && frame_.popupBorder.isValid()) return QFrame::NoFrame;
    // A menu over the box measures every item's text as it opens: seconds for thousands of long names.
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QRect ThemeStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const {
    // Inside the frame and its focus ring, as the sheet's padding puts them.
    const int ringInset = frame_.borderWidth + frame_.ringWidth;
    if (element == SE_LineEditContents && IsFramedEdit(widget)) {
        const int side = frame_.borderWidth + frame_.editSidePadding;
        return option->rect.adjusted(side, ringInset, -side, -ringInset);
    }
    if ((element == SE_ShapedFrameContents || element == SE_FrameContents) && IsFramedList(widget))
        return option->rect.adjusted(ringInset, ringInset, -ringInset, -ringInset);
    if ((element == SE_ShapedFrameContents || element == SE_FrameContents) && IsPopupView(widget))
        return option->rect.adjusted(frame_.borderWidth, frame_.borderWidth, -frame_.borderWidth, -frame_.borderWidth);
    return QProxyStyle::subElementRect(element, option, widget);
}

// A one-pixel border with rounded corners: the background fills the outline
// half a pixel in; each edge is a one-pixel bar between its corners, and each
// corner two antialiased eighth arcs along the pixel centres, one from each
// edge that meets there, drawn edge by edge (bottom, right, left, top).
void ThemeStyle::DrawFrame(QPainter* painter, const QRect& rect, bool focused) const {
    const int r = frame_.radius;
    const qreal x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const QColor border = focused ? frame_.focusBorder : frame_.border;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), r - 0.5, r - 0.5);
    painter->fillPath(outline, frame_.background);

    const QPen arcPen(border, 1, Qt::SolidLine, Qt::SquareCap);
    const qreal d = 2 * r - 1;
    const QRectF topLeft(x + 0.5, y + 0.5, d, d), topRight(x + w - 2 * r + 0.5, y + 0.5, d, d);
    const QRectF bottomLeft(x + 0.5, y + h - 2 * r + 0.5, d, d);
    const QRectF bottomRight(x + w - 2 * r + 0.5, y + h - 2 * r + 0.5, d, d);
    const auto edge = [&](const QRectF& bar, const QRectF& arc1, int start1, const QRectF& arc2, int start2, int span1,
                          int span2) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(border);
        painter->drawRect(bar);
        painter->setPen(arcPen);
        painter->setBrush(Qt::NoBrush);
        painter->drawArc(arc1, start1 * 16, span1 * 16);
        painter->drawArc(arc2, start2 * 16, span2 * 16);
    };
    edge(QRectF(x + r, y + h - 1, w - 2 * r, 1), bottomLeft, -90, bottomRight, -90, -45, 45);
    edge(QRectF(x + w - 1, y + r, 1, h - 2 * r), topRight, 45, bottomRight, 315, -45, 45);
    edge(QRectF(x, y + r, 1, h - 2 * r), topLeft, 135, bottomLeft, 180, 45, 45);
    edge(QRectF(x + r, y, w - 2 * r, 1), topLeft, 135, topRight, 45, -45, 45);
    painter->restore();
    // Focus widens the border inward by the ring: a ring of its width even
    // where the rounded corners leave the border thin.
    if (focused)
        DrawRing(painter,
                 rect.adjusted(frame_.borderWidth, frame_.borderWidth, -frame_.borderWidth, -frame_.borderWidth),
                 border);
}

void ThemeStyle::DrawRing(QPainter* painter, const QRect& rect, const QColor& colour) const {
    DrawRing(painter, rect, colour, frame_.ringWidth);
}

void ThemeStyle::DrawRing(QPainter* painter, const QRect& r, const QColor& colour, int width) {
    painter->fillRect(QRect(r.left(), r.top(), r.width(), width), colour);
    painter->fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), colour);
    painter->fillRect(QRect(r.left(), r.top() + width, width, r.height() - 2 * width), colour);
    painter->fillRect(QRect(r.right() - width + 1, r.top() + width, width, r.height() - 2 * width), colour);
}

}  // namespace brevanta
