#pragma once

#include <optional>

namespace brevanta {

// Answers the command line as a terminal program does, before any application
// object exists, so that it needs no display: --help and --version print to
// standard output and give 0; an option the program does not know, a missing
// value or an argument print an error to standard error and give 1. Returns
// nothing when the program goes on to its window. Qt's own options
// (-platform, -style, ...) are accepted and left in argv for QApplication.
std::optional<int> AnswerCommandLine(int argc, char** argv);

}  // namespace brevanta
