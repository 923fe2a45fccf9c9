#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brevanta {

// A data file the program ships ("Prices"), by its name: the entry of that
// name in the working folder where it has any, whatever that entry is (a link
// to nothing, a folder: opening it then fails as a bad file does); else the
// installed one, brevanta/<name> in the first XDG data folder that holds it
// (XDG_DATA_HOME, then XDG_DATA_DIRS); else the one beside the program's own
// install, so that an install under any prefix finds its own; else the bare
// name, whose opening then fails with the error the user knows.
// `dataFromProgram` is the program's data folder relative to the folder that
// holds the running program, as CMake derives it (BREVANTA_DATA_FROM_PROGRAM);
// empty for a program that has no install (a test, a benchmark).
std::string DataFilePath(std::string_view name, std::string_view dataFromProgram);

// Where DataFilePath looks, in its order: the bare name, then each installed
// path, the one beside the install last (where it is not among the others).
std::vector<std::string> DataFilePlaces(std::string_view name, std::string_view dataFromProgram);

}  // namespace brevanta
