#include <QApplication>

#include "error_reporter.h"
#include "startup.h"
#include "tform1.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    brevanta::MessageBoxReporter reporter;
    const auto window = brevanta::StartUp(app, reporter);
    return QApplication::exec();
}
