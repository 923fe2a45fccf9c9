// brevanta_startup_probe: one start-up, as a whole process, that prints the
// monotonic time (ns) of its first paint showing the first comparison and
// quits at once. It is what brevanta_launch runs.
//
//   brevanta_startup_probe window              the program's own start-up
//   brevanta_startup_probe dump <file>         the same, then writes what the window shows into <file>
//   brevanta_startup_probe label-floor <file>  a window of the size and font in <file>, with one label
//   brevanta_startup_probe content-floor <file>  the window's controls and content from <file>, plain Qt
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <cstdio>
#include <cstring>
#include <functional>
#include <time.h>
#include <unistd.h>

#include "bench/content_floor.h"
#include "main_window/error_reporter.h"
#include "app/data_files.h"
#include "app/startup.h"
#include "main_window/tform1.h"

namespace {

using namespace brevanta;

class FailingReporter final : public ErrorReporter {
public:
    void Report(const std::exception& error) override {
        std::fprintf(stderr, "error box: %s\n", ErrorBoxText(error).c_str());
        std::_Exit(1);
    }
};

// Waits for the first paint of `window` once `ready` holds, lets that paint
// reach the screen, then reports and ends the process without tearing down.
class FirstPaint final : public QObject {
public:
    FirstPaint(QWidget* window, std::function<bool()> ready, std::function<void()> last = {})
        : window_(window), ready_(std::move(ready)), last_(std::move(last)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_ && object->isWidgetType() &&
            static_cast<QWidget*>(object)->window() == window_ && ready_()) {
            seen_ = true;
            QMetaObject::invokeMethod(
                this, [this] { Finish(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Finish() {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        if (last_) last_();
        std::printf("%lld\n", now.tv_sec * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        std::_Exit(0);
    }

    QWidget* window_;
    std::function<bool()> ready_;
    std::function<void()> last_;
    bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc >= 2 ? argv[1] : "";
    const char* file = argc >= 3 ? argv[2] : nullptr;
    QApplication app(argc, argv);
    if (std::strcmp(mode, "window") == 0 || (std::strcmp(mode, "dump") == 0 && file)) {
        static FailingReporter reporter;
        static std::unique_ptr<TForm1> form = StartUp(app, reporter, DataFilePath("Prices", ""));
        static bool loaded = false;
        QObject::connect(form.get(), &TForm1::firstLoadFinished, [] { loaded = true; });
        static FirstPaint watch(
            form.get(), [] { return loaded; },
            [file] {
                if (file && !bench::DumpContent(*form, QString::fromLocal8Bit(file))) std::_Exit(1);
            });
        return QApplication::exec();
    }
    std::unique_ptr<QWidget> floor;
    if (std::strcmp(mode, "label-floor") == 0 && file)
        floor = bench::MakeLabelFloor(QString::fromLocal8Bit(file));
    else if (std::strcmp(mode, "content-floor") == 0 && file)
        floor = bench::MakeContentFloor(QString::fromLocal8Bit(file));
    if (!floor) {
        std::fprintf(
            stderr, "usage: brevanta_startup_probe window | dump <file> | label-floor <file> | content-floor <file>\n");
        return 2;
    }
    FirstPaint watch(floor.get(), [] { return true; });
    floor->show();
    return QApplication::exec();
}
