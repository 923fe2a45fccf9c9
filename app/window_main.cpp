#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/data_files.h"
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
        const char* slash = std::strrchr(argv[0], '/');
        const char* name = slash != nullptr ? slash + 1 : argv[0];
        const std::string_view left = argv[1];
        if (left.size() > 1 && left.starts_with('-') && left != "--") {
            const std::string_view word = left.substr(left.starts_with("--") ? 2 : 1);
            std::fprintf(stderr, "%s: Unknown option '%.*s'.\n", name, static_cast<int>(word.size()), word.data());
        } else {
            std::fprintf(stderr, "%s: Unexpected argument '%s': the program takes no file.\n", name, argv[1]);
        }
        std::fprintf(stderr, "Try '%s --help' for more information.\n", name);
        return 1;
    }
    brevanta::MessageBoxReporter reporter;
    const auto window = brevanta::StartUp(app, reporter, brevanta::DataFilePath("Prices", BREVANTA_DATA_FROM_PROGRAM));
    return QApplication::exec();
}
