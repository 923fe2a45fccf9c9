#pragma once

#include <optional>
#include <string>

namespace brevanta {

// What the window's program knows of its command line before Qt starts, so
// that a line it will refuse, or a machine with no display, gets the
// program's own words instead of Qt's abort.

// The command line as Qt 6.4 reads its own options (QGuiApplication's platform
// options, the xcb platform plugin's, QCoreApplication's, QGuiApplication's,
// QApplication's, in that order and in the forms Qt takes).
struct QtCommandLine {
    // The index of the first argument Qt leaves in argv; none where it takes
    // all. Never one Qt takes: an option that only one platform reads counts
    // as taken, and what Qt then leaves is refused once it has started.
    std::optional<int> firstLeft;
    bool namesPlatform = false;  // -platform with a value
    bool namesDisplay = false;   // -display with a value
};
QtCommandLine ReadQtCommandLine(int argc, char** argv);

// Whether Qt could find a display to show the window on: an X or Wayland
// display named in the environment or by -display, a Wayland session, or a
// platform chosen by QT_QPA_PLATFORM or -platform, which Qt then tries.
// Without any of them Qt aborts for want of a display.
bool MayReachADisplay(const QtCommandLine& line);

// What the program says where there is no display, and where Qt could not
// start the platform it tried; each says how to get answers in the terminal.
std::string NoDisplayMessage(const char* argv0);
std::string NoPlatformMessage(const char* argv0);

}  // namespace brevanta
