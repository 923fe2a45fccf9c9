#pragma once

namespace brevanta {

// Whether the command line is the terminal's: some word (before a "--") names
// one of its options (kOptions in app/options.h), after one dash or two, with
// or without "=value". Any other command line is the window's, and Qt's
// options are Qt's to read.
bool IsTerminalCommandLine(int argc, char** argv);

// Answers a terminal command line with no display and no Qt: --help and
// --version print to standard output and give 0 (2 where the text cannot be
// written in full); an unknown option (Qt's too), a missing value, an
// argument or options that do not go together print an error to standard
// error and give 1; an answer gives the status terminal::Answer returns.
int AnswerCommandLine(int argc, char** argv);

}  // namespace brevanta
