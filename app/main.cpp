/*
 * Lets the command line answer and exit first; only without a status does it create the
 * application, start the window and run the event loop.
 */
#include <QApplication>

#include "app/command_line.h"
#include "main_window/error_reporter.h"
#include "app/prices_path.h"
#include "app/startup.h"
#include "main_window/tform1.h"

int main(int argc, char* argv[]) {
    brevanta::NameApplication();
    if (const std::optional<int> status = brevanta::AnswerCommandLine(argc, argv)) return *status;
    QApplication app(argc, argv);
    brevanta::MessageBoxReporter reporter;
    // Held in a variable so that what StartUp returns lives until the event loop ends; it is
    // destroyed before the reporter.
    const auto window = brevanta::StartUp(app, reporter, brevanta::PricesPath());
    return QApplication::exec();
}
