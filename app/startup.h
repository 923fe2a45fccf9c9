#pragma once

#include <memory>

class QApplication;

namespace brevanta {

class ErrorReporter;
class TForm1;

// The program's start-up after the application object exists: the title,
// the visual style, the icon, and the main window, created and shown.
std::unique_ptr<TForm1> StartUp(QApplication& app, ErrorReporter& reporter);

}  // namespace brevanta
