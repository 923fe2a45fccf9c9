#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace brevanta::bench {

// The state that holds the most cities in a generated file.
inline constexpr const char* kBigState = "Metropolis";
inline constexpr std::int64_t kBigStateCities = 20000;

// How many of `rows` rows the big state gets: 20,000, or half the rows of a
// file too small for that.
std::int64_t BigStateCities(std::int64_t rows);

// Writes a "Prices" file of `rows` rows into `file` (replacing it), with the
// table and indexes that `schemaSql` creates. The rows are spread over many
// states, one of them kBigState, and interleaved so that a state's rows lie
// all over the table. The same `rows` always gives the same file contents.
// With `cityBytes`, every city's name is that long (at least 16 bytes).
void GeneratePrices(const std::filesystem::path& file, const std::string& schemaSql, std::int64_t rows,
                    std::size_t cityBytes = 0);

// A generated file of `rows` rows from the schema file at `schemaFile`, kept
// in `cacheDir` and reused while the schema and the generator stay the same.
std::filesystem::path CachedPrices(const std::filesystem::path& cacheDir, const std::filesystem::path& schemaFile,
                                   std::int64_t rows, std::size_t cityBytes = 0);

}  // namespace brevanta::bench
