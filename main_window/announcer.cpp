#include "main_window/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace brevanta {
namespace {

QAccessibleInterface* NotificationAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String("brevanta::Announcer") || !object->isWidgetType()) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
}

}  // namespace

// An assistive technology that starts after the window finds the
// descriptions current.
class Announcer::Observer final : public QAccessible::ActivationObserver {
public:
    explicit Observer(const Announcer& announcer) : announcer_(announcer) {
        QAccessible::installActivationObserver(this);
    }
    ~Observer() override { QAccessible::removeActivationObserver(this); }
    void accessibilityActiveChanged(bool active) override {
        if (active) announcer_.Describe();
    }

private:
    const Announcer& announcer_;
};

Announcer::Announcer(QWidget* window, std::function<void()> describe, std::function<QString()> message)
    : QWidget(window), describe_(std::move(describe)), message_(std::move(message)), text_(new QLabel(this)) {
    static const bool factory = (QAccessible::installFactory(NotificationAccessible), true);
    (void)factory;
    setObjectName(QStringLiteral("Announcer"));
    // Heard, not seen: the message is shown by the result labels already.
    setGeometry(0, 0, 0, 0);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    text_->setTextFormat(Qt::PlainText);
    hide();
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    connect(&pause_, &QTimer::timeout, this, [this] { Tell(); });
    observer_ = std::make_unique<Observer>(*this);
}

Announcer::~Announcer() = default;

void Announcer::Describe() const {
    if (QAccessible::isActive()) describe_();
}

void Announcer::Announce(std::function<QString()> lead) {
    if (!QAccessible::isActive()) return;
    lead_ = std::move(lead);
    pause_.start();
}

void Announcer::Cancel() { pause_.stop(); }

QString Announcer::Told() const { return text_->text(); }

bool Announcer::Pending() const { return pause_.isActive(); }

// Screen readers present a notification when it becomes showing, so a new
// message hides the old one first.
void Announcer::Tell() {
    hide();
    text_->setText(lead_ ? lead_() + u' ' + message_() : message_());
    text_->adjustSize();
    show();
}

}  // namespace brevanta
