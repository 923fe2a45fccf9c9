#pragma once

#include <optional>

namespace brevanta {

// Answers the command line as a terminal program does, with no display: the
// options are read before any application object exists; then --help makes a
// QCoreApplication for the program's name in its usage line, and the answers
// to --from or --list make one to run in, while --version and a bad command
// line need none. --help and --version print to standard output and give 0; an
// unknown option, a missing value, an argument or options that do not go
// together print an error to standard error and give 1; an answer gives the
// status terminal::Answer returns. Qt's own options are taken in the forms Qt reads them
// (-platform xcb, --platform xcb, but not --platform=xcb) and left in argv;
// returns nothing when the program goes on to its window.
std::optional<int> AnswerCommandLine(int argc, char** argv);

}  // namespace brevanta
