/*
 * Reads a table of colours from JSON once, in the constructor, and from then on only looks things
 * up in it. For a widget with an entry, polish sets the text colour and turns on styled painting,
 * and drawPrimitive then fills the background and its edge lines. Line edits and item views take
 * the style sheet from polish, and widgets with a tool tip take it from the application's event
 * filter. A widget with no entry is painted by the base style.
 */
#include "carried_style.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>

namespace brevanta {
namespace {

// A missing key gives an empty string and so an invalid colour, which the isValid tests below take
// as "leave this part to the base style".
QColor ColourOf(const QJsonObject& look, const char* key) {
    const QString value = look[QString::fromLatin1(key)].toString();
    return value.isEmpty() ? QColor() : QColor(value);
}

}  // namespace

CarriedStyle::CarriedStyle(QStyle* base, const QJsonObject& widgets, QString sheet)
    : QProxyStyle(base), sheet_(std::move(sheet)) {
    for (auto it = widgets.begin(); it != widgets.end(); ++it) {
        const QJsonObject look = it.value().toObject();
        looks_.insert(it.key(), Look{ColourOf(look, "color"), ColourOf(look, "background"),
                                     ColourOf(look, "border-top"), ColourOf(look, "border-bottom")});
    }
    // The filter sits on the application object, so that must exist before this style is built.
    qApp->installEventFilter(this);
}

const CarriedStyle::Look* CarriedStyle::LookOf(const QWidget* widget) const {
    if (!widget) return nullptr;
    if (!widget->objectName().isEmpty()) {
        // A name beats a class: a widget named "total" is looked up as "#total" first. The pointer
        // returned points into looks_, which must not change while it is used.
        const auto named = looks_.constFind(u'#' + widget->objectName());
        if (named != looks_.constEnd()) return &*named;
    }
    // The class must match exactly: an entry for "QFrame" does not reach a QLabel, though that
    // derives from it.
    const auto byClass = looks_.constFind(QString::fromLatin1(widget->metaObject()->className()));
    return byClass != looks_.constEnd() ? &*byClass : nullptr;
}

bool CarriedStyle::TakeSheet(QWidget* widget) const {
    // A widget's own sheet is left alone. The same test ends the recursion: in the polish that
    // setStyleSheet starts, the sheet is already there, so this gives false.
    if (sheet_.isEmpty() || !widget->styleSheet().isEmpty()) return false;
    // Polishes the widget again, through the sheet, with this style as its base.
    widget->setStyleSheet(sheet_);
    return true;
}

// A tool tip is a child of its widget, so the widget takes the sheet just
// before its first tip is shown.
bool CarriedStyle::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->toolTip().isEmpty()) TakeSheet(widget);
    }
    return QProxyStyle::eventFilter(watched, event);
}

void CarriedStyle::polish(QWidget* widget) {
    // After a true the inner polish has already done the steps below, so this outer call stops.
    if ((qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractItemView*>(widget)) && TakeSheet(widget))
        return;
    if (const Look* look = LookOf(widget)) {
        if (look->color.isValid()) {
            QPalette palette = widget->palette();
            palette.setColor(QPalette::WindowText, look->color);
            widget->setPalette(palette);
        }
        // Qt does not ask the style for a plain widget's PE_Widget without this attribute, and
        // drawPrimitive would never get to fill it.
        if (look->background.isValid()) widget->setAttribute(Qt::WA_StyledBackground);
    }
    QProxyStyle::polish(widget);
}

void CarriedStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    if (element == PE_Widget || element == PE_PanelStatusBar) {
        if (const Look* look = LookOf(widget); look && look->background.isValid()) {
            // The edges go over the fill, so they come after it. QRect's bottom is its last row:
            // for a top of 0 and a height of 30 the lower line is row 29.
            const QRect r = option->rect;
            painter->fillRect(r, look->background);
            if (look->borderTop.isValid()) painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), look->borderTop);
            if (look->borderBottom.isValid())
                painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), look->borderBottom);
            return;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

}  // namespace brevanta
