#pragma once

#include <memory>

class QApplication;

namespace brevanta {

class ErrorReporter;
class TForm1;

inline constexpr const char* kVisualStyle = "Amethyst Kamri";

// Applies a visual style carried in the program's resources, by its name.
// Returns false, changing nothing, when no style of that name is carried.
bool ApplyVisualStyle(QApplication& app, const char* name);

// The program's start-up after the application object exists: SQLite's
// process settings, the title, the visual style, the icon, and the main
// window, created and shown.
std::unique_ptr<TForm1> StartUp(QApplication& app, ErrorReporter& reporter);

}  // namespace brevanta
