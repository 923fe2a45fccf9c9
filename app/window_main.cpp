#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/data_files.h"
#include "app/options.h"
#include "app/process_start.h"
#include "app/startup.h"
#include "app/window_start.h"
#include "main_window/error_reporter.h"
#include "main_window/tform1.h"

namespace {

// The program's words for a platform Qt cannot start, set once before Qt starts.
std::string noPlatform;
QtMessageHandler qtMessages = nullptr;

// Qt ends a start on a platform it cannot open (a display that does not
// answer, -platform with no such plugin) with a fatal message and an abort:
// after Qt's own reasons, the program's words, and 1 with no core.
void StartingMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) return qtMessages(type, context, text);
    std::fputs(noPlatform.c_str(), stderr);
    std::_Exit(1);
}

int Refuse(const char* argv0, const char* argument) {
    std::fputs(brevanta::BadCommandLine(argv0, brevanta::RefusedArgument(argument)).c_str(), stderr);
    return 1;
}

}  // namespace

// The window, which `brevanta` starts where its command line is not the
// terminal's, with the same argv.
int main(int argc, char* argv[]) {
    brevanta::OpenStandardDescriptors();
    // What Qt would leave is refused before Qt starts, so that no display is needed to say so.
    const brevanta::QtCommandLine line = brevanta::ReadQtCommandLine(argc, argv);
    if (line.firstLeft) return Refuse(argv[0], argv[*line.firstLeft]);
    if (!brevanta::MayReachADisplay(line)) {
        std::fputs(brevanta::NoDisplayMessage(argv[0]).c_str(), stderr);
        return 1;
    }
    noPlatform = brevanta::NoPlatformMessage(argv[0]);
    qtMessages = qInstallMessageHandler(StartingMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(qtMessages);
    // Qt has taken its own options out of argv: whatever is left is no one's.
    if (argc > 1) return Refuse(argv[0], argv[1]);
    brevanta::MessageBoxReporter reporter;
    const auto window = brevanta::StartUp(app, reporter, brevanta::DataFilePath("Prices", BREVANTA_DATA_FROM_PROGRAM),
                                          brevanta::DataFilePath("Places", BREVANTA_DATA_FROM_PROGRAM));
    return QApplication::exec();
}
