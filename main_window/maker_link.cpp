/*
 * Makes a rich-text label behave as a single link for mouse, keyboard and assistive technologies.
 * Return, Enter, Space and the accessible press action all end in Follow, which emits the
 * linkActivated signal that QLabel emits for a mouse click, so a receiver connects once.
 * Constructing the first link installs the factory through which Qt obtains the accessible side.
 */
#include "main_window/maker_link.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTextDocumentFragment>

namespace brevanta {
namespace {

// A label to the toolkit, a link to assistive technologies: its role, its
// shown text as its name unless it has another, and a press that follows it.
class LinkAccessible final : public QAccessibleWidget {
public:
    explicit LinkAccessible(MakerLink* link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        // A name set on the widget wins; otherwise the markup is stripped, so <a href="x">Site</a>
        // is named "Site".
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return QTextDocumentFragment::fromHtml(static_cast<const MakerLink*>(widget())->text()).toPlainText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& actionName) override {
        if (actionName == pressAction())
            static_cast<MakerLink*>(widget())->Follow();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

// Null for other classes lets Qt go on to its other factories.
QAccessibleInterface* LinkFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(MakerLink::staticMetaObject.className())) return nullptr;
    return new LinkAccessible(static_cast<MakerLink*>(object));
}

}  // namespace

MakerLink::MakerLink(QWidget* parent) : QLabel(parent) {
    // The static initialiser runs once, so further links don't install the factory again.
    static const bool factory = (QAccessible::installFactory(LinkFactory), true);
    (void)factory;
    setTextFormat(Qt::RichText);
    // Keyboard access to the link itself would make it a second Tab stop.
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // Must follow setTextInteractionFlags, which resets the focus policy itself. Tab reaches the
    // label, but a click doesn't focus it.
    setFocusPolicy(Qt::TabFocus);
}

void MakerLink::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            Follow();
            event->accept();
            return;
        default:
            QLabel::keyPressEvent(event);
    }
}

void MakerLink::Follow() {
    // Takes the first double-quoted href: href="x" emits "x", and text without one emits an empty
    // string.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    emit linkActivated(href.match(text()).captured(1));
}

// The focus frame is drawn after the label, so it lies over the text.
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
