#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;

namespace brevanta {

// What a screen reader hears beyond what each control says of itself. Tells
// it, once the user's changes pause, the words `message` gives, through a
// notification that becomes showing, which screen readers present as it
// appears; a later message replaces one not yet spoken. Keeps the controls'
// descriptions current through `describe` from the moment an assistive
// technology is listening. Does nothing while none is.
class Announcer final : public QWidget {
    Q_OBJECT

public:
    // How long the user's changes must pause before the message is told: the
    // screen reader first says the key's own effect (the city reached, the
    // digit typed), and a run of keys is heard as one result.
    static constexpr int kPauseMs = 500;

    Announcer(QWidget* window, std::function<void()> describe, std::function<QString()> message);
    ~Announcer() override;

    void Describe() const;  // now, if listened to
    // After the pause, if listened to; `lead`, if any, gives words said first.
    void Announce(std::function<QString()> lead = {});
    void Cancel();  // a pending message is dropped

    // The last message told.
    QString Told() const;
    // Whether a message waits for the pause, to be told when it ends.
    bool Pending() const;

private:
    class Observer;
    void Tell();

    std::function<void()> describe_;
    std::function<QString()> message_;
    std::function<QString()> lead_;
    QLabel* text_;
    QTimer pause_;
    std::unique_ptr<Observer> observer_;
};

}  // namespace brevanta
