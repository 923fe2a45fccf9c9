#pragma once

#include <memory>
#include <string>

class QApplication;

namespace brevanta {

class ErrorReporter;
class TForm1;

// The application's name, version and desktop file name, process-wide.
void NameApplication();

// The program's start-up after the application object exists: the names, the
// visual style, the icon, and the main window reading `pricesPath` (and, for
// the ranking's filter, `placesPath`), created and shown (the store makes
// SQLite's process settings as it first opens it). The platform's quit key
// (Ctrl+Q) closes the window.
std::unique_ptr<TForm1> StartUp(QApplication& app, ErrorReporter& reporter, std::string pricesPath,
                                std::string placesPath = {});

}  // namespace brevanta
