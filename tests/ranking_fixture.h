#pragma once

#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include "main_window/announcer.h"

namespace brevanta::test {

// While it lives, the platform says a screen reader is listening, as one
// arriving does: the window then writes its descriptions and tells its changes.
class ScreenReaderListening {
public:
    ScreenReaderListening() { Set(true); }
    ~ScreenReaderListening() { Set(false); }
    ScreenReaderListening(const ScreenReaderListening&) = delete;
    ScreenReaderListening& operator=(const ScreenReaderListening&) = delete;

private:
    static void Set(bool active) { QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(active); }
};

// Waits, for up to 5 s, until `announcer` is shown anew with words for a
// screen reader, as it is once the user's changes pause; true if it was.
inline bool WaitForTold(Announcer& announcer) {
    class ShowWatch final : public QObject {
    public:
        explicit ShowWatch(QEventLoop& loop) : loop_(loop) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show) {
                shown = true;
                loop_.quit();
            }
            return false;
        }
        bool shown = false;

    private:
        QEventLoop& loop_;
    };
    QEventLoop loop;
    ShowWatch watch(loop);
    announcer.installEventFilter(&watch);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    announcer.removeEventFilter(&watch);
    return watch.shown;
}

}  // namespace brevanta::test
