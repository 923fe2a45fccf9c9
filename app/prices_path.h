#pragma once

#include <string>
#include <vector>

namespace brevanta {

// The price file the program reads: "Prices" in the working folder where it
// has any entry of that name, whatever that entry is (a link to nothing, a
// folder: opening it then fails as a bad file does); else the installed one,
// brevanta/Prices in the first XDG data folder that holds it (XDG_DATA_HOME,
// then XDG_DATA_DIRS), so an install under any prefix finds its own; else
// "Prices", whose opening then fails with the error the user knows.
std::string PricesPath();

// Where PricesPath looks, in its order: "Prices", then each installed path.
std::vector<std::string> PricesPlaces();

}  // namespace brevanta
