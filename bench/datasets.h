#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace brevanta::bench {

// One price file the benchmarks run on, with a working folder whose "Prices"
// is that file, for code that opens "Prices" where it runs.
struct Dataset {
    std::string label;  // "shipped", "10^4", ...
    std::filesystem::path file;
    std::filesystem::path dir;
    std::string biggestState;  // the state with the most cities
    std::int64_t biggestStateCities = 0;
    std::vector<std::int32_t> ids;  // every row's ID, in table order
};

// Reads what the benchmarks need to know about `file` and prepares its
// working folder below `workRoot`.
Dataset OpenDataset(std::string label, const std::filesystem::path& file, const std::filesystem::path& workRoot);

// "10^6" for 1000000, the decimal digits otherwise.
std::string RowsLabel(std::int64_t rows);

}  // namespace brevanta::bench
