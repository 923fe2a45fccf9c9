#include "app/startup.h"

#include <QApplication>
#include <QIcon>
#include <QShortcut>

#include "app/look/icon_engine.h"
#include "app/look/theme.h"
#include "app/process_start.h"
#include "main_window/tform1.h"

namespace brevanta {
namespace {

// The main window's title bar, task bar and switcher take its icon from the
// X property that lists every size; larger renderings come from the theme
// icon that the desktop file names, installed in every size.
constexpr int kLargestWindowIcon = 64;

}  // namespace

void NameApplication() {
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    QApplication::setApplicationDisplayName(QString::fromLatin1(kApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral(BREVANTA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(BREVANTA_APP_ID));
}

std::unique_ptr<TForm1> StartUp(QApplication& app, ErrorReporter& reporter, std::string pricesPath,
                                std::string placesPath) {
    NameApplication();
    ApplyVisualStyle(app, kVisualStyle);

    auto window =
        std::make_unique<TForm1>(reporter, LocaleDecimalSeparator(), std::move(pricesPath), std::move(placesPath));
    // Platforms whose key scheme has no quit key (Windows, offscreen) get Ctrl+Q too.
    QList<QKeySequence> quitKeys = QKeySequence::keyBindings(QKeySequence::Quit);
    if (quitKeys.isEmpty()) quitKeys << QKeySequence(Qt::CTRL | Qt::Key_Q);
    auto* quit = new QShortcut(window.get());
    quit->setKeys(quitKeys);
    QObject::connect(quit, &QShortcut::activated, window.get(), &QWidget::close);
    window->setWindowIcon(ProgramIcon(kLargestWindowIcon));
    window->show();
    // Only now: an X window sends the application's icon as it is created,
    // before it takes its own.
    QApplication::setWindowIcon(ProgramIcon());
    return window;
}

}  // namespace brevanta
