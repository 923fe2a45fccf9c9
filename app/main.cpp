#include <QApplication>

#include "command_line.h"
#include "error_reporter.h"
#include "prices_path.h"
#include "startup.h"
#include "tform1.h"

int main(int argc, char* argv[]) {
    brevanta::NameApplication();
    if (const std::optional<int> status = brevanta::AnswerCommandLine(argc, argv)) return *status;
    QApplication app(argc, argv);
    brevanta::MessageBoxReporter reporter;
    const auto window = brevanta::StartUp(app, reporter, brevanta::PricesPath());
    return QApplication::exec();
}
