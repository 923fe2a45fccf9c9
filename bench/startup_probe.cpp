// brevanta_startup_probe: one start-up, as a whole process, that prints the
// monotonic time (ns) of its first paint showing the first comparison and
// quits at once. It is what brevanta_launch runs.
//
//   brevanta_startup_probe window              the program's own start-up
//   brevanta_startup_probe dump <file>         the same, then writes what the window shows into <file>
//   brevanta_startup_probe label-floor         a window of the same size with one label
//   brevanta_startup_probe content-floor <file>  the window's content from <file>, plain Qt
//   brevanta_startup_probe grab <png> [edit|list|slider]  after the first load, a picture of the window,
//                                               with that control focused if asked
//   brevanta_startup_probe grab <png> popup|popup-sheet  a picture of the first picker's open list, as
//                                               the style draws it or as the style sheet it replaced did
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>
#include <time.h>
#include <unistd.h>

#include "content_floor.h"
#include "error_reporter.h"
#include "prices_path.h"
#include "startup.h"
#include "tform1.h"

namespace {

using namespace brevanta;

class FailingReporter final : public ErrorReporter {
public:
    void Report(const std::exception& error) override {
        std::fprintf(stderr, "error box: %s\n", ErrorBoxText(error).toStdString().c_str());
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

void Write(QFile& out, const char* key, const QString& value) {
    out.write(key);
    out.write("\t");
    out.write(value.toUtf8());
    out.write("\n");
}

// What the window shows after its first comparison, for the content floor.
void DumpContent(const TForm1& form, const char* path) {
    QFile out(QString::fromLocal8Bit(path));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::_Exit(1);
    for (int i = 0; i < form.CState1->count(); ++i)
        Write(out, "state", form.CState1->itemText(i));
    for (const auto& [key, list] : {std::pair{"city1", form.CityList1}, std::pair{"city2", form.CityList2}})
        for (int i = 0; i < list->count(); ++i)
            Write(out, key, list->item(i)->text());
    Write(out, "row1", QString::number(form.CityList1->currentRow()));
    Write(out, "row2", QString::number(form.CityList2->currentRow()));
    Write(out, "salary", form.TSalary->text());
    Write(out, "position", QString::number(form.TrackBar1->value()));
    Write(out, "link", form.LinkLabel->text());
    Write(out, "link.left", QString::number(form.LinkLabel->x()));
    for (const QLabel* label : form.findChildren<QLabel*>()) {
        if (label == form.LinkLabel) continue;
        Write(out, label->objectName().toLatin1().constData(), label->text());
        Write(out, (label->objectName() + QStringLiteral(".left")).toLatin1().constData(), QString::number(label->x()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc >= 2 ? argv[1] : "";
    const char* file = argc >= 3 ? argv[2] : nullptr;
    QApplication app(argc, argv);
    if (std::strcmp(mode, "window") == 0 || (std::strcmp(mode, "dump") == 0 && file)) {
        static FailingReporter reporter;
        static std::unique_ptr<TForm1> form = StartUp(app, reporter, PricesPath());
        static bool loaded = false;
        QObject::connect(form->Timer, &QTimer::timeout, [] { loaded = true; });
        static FirstPaint watch(
            form.get(), [] { return loaded; },
            [file] {
                if (file) DumpContent(*form, file);
            });
        return QApplication::exec();
    }
    if (std::strcmp(mode, "grab") == 0 && file) {
        static FailingReporter reporter;
        static std::unique_ptr<TForm1> form = StartUp(app, reporter, PricesPath());
        const char* focus = argc >= 4 ? argv[3] : "";
        QObject::connect(form->Timer, &QTimer::timeout, [file, focus] {
            QMetaObject::invokeMethod(
                qApp,
                [file, focus] {
                    QApplication::setActiveWindow(form.get());
                    if (std::strcmp(focus, "edit") == 0) form->TSalary->setFocus(Qt::TabFocusReason);
                    if (std::strcmp(focus, "list") == 0) form->CityList2->setFocus(Qt::TabFocusReason);
                    if (std::strcmp(focus, "slider") == 0) form->TrackBar1->setFocus(Qt::TabFocusReason);
                    if (std::strncmp(focus, "popup", 5) == 0) {
                        if (std::strcmp(focus, "popup-sheet") == 0)
                            form->CState1->view()->setStyleSheet(
                                QStringLiteral("QComboBox QAbstractItemView { border: 1px solid #7a4bb5;"
                                               " selection-background-color: #7a4bb5; selection-color: #ffffff; }"));
                        form->CState1->showPopup();
                        QApplication::processEvents();
                        std::_Exit(form->CState1->view()->window()->grab().save(QString::fromLocal8Bit(file)) ? 0 : 1);
                    }
                    QApplication::processEvents();
                    std::_Exit(form->grab().save(QString::fromLocal8Bit(file)) ? 0 : 1);
                },
                Qt::QueuedConnection);
        });
        return QApplication::exec();
    }
    std::unique_ptr<QWidget> floor;
    if (std::strcmp(mode, "label-floor") == 0)
        floor = bench::MakeLabelFloor();
    else if (std::strcmp(mode, "content-floor") == 0 && file)
        floor = bench::MakeContentFloor(QString::fromLocal8Bit(file));
    if (!floor) {
        std::fprintf(stderr,
                     "usage: brevanta_startup_probe window | dump <file> | label-floor | content-floor <file> |"
                     " grab <png> [edit|list|slider|popup|popup-sheet]\n");
        return 2;
    }
    FirstPaint watch(floor.get(), [] { return true; });
    floor->show();
    return QApplication::exec();
}
