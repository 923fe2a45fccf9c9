#include "maker_link.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace brevanta {

MakerLink::MakerLink(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::RichText);
    // Keyboard access to the link itself would make it a second Tab stop.
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    setFocusPolicy(Qt::TabFocus);
}

void MakerLink::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: {
            static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
            emit linkActivated(href.match(text()).captured(1));
            event->accept();
            return;
        }
        default:
            QLabel::keyPressEvent(event);
    }
}

void MakerLink::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.backgroundColor = palette().color(backgroundRole());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

}  // namespace brevanta
