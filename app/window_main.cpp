#include <QApplication>
#include <cstdio>

#include "app/data_files.h"
#include "app/options.h"
#include "app/process_start.h"
#include "app/startup.h"
#include "main_window/error_reporter.h"
#include "main_window/tform1.h"

// The window, which `brevanta` starts where its command line is not the
// terminal's, with the same argv.
int main(int argc, char* argv[]) {
    brevanta::OpenStandardDescriptors();
    QApplication app(argc, argv);
    // Qt has taken its own options out of argv: whatever is left is no one's.
    if (argc > 1) {
        std::fputs(brevanta::BadCommandLine(argv[0], brevanta::RefusedArgument(argv[1])).c_str(), stderr);
        return 1;
    }
    brevanta::MessageBoxReporter reporter;
    const auto window = brevanta::StartUp(app, reporter, brevanta::DataFilePath("Prices", BREVANTA_DATA_FROM_PROGRAM));
    return QApplication::exec();
}
