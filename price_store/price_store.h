#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "city_prices.h"

namespace brevanta {

// The column names of PData, in the order of the Category enumeration.
inline constexpr std::array<const char*, CategoryCount> CategoryColumns{
    "Groceries", "Housing", "Utilities", "Transportation", "Health Care"};

struct CityEntry {
    std::string City;  // UTF-8, the bytes as stored
    std::int32_t ID = 0;
};

struct CityPair {
    std::optional<CityPrices> Home;
    std::optional<CityPrices> Target;
};

class Database;

// How long a query may keep the caller waiting (see database.h).
struct QueryLimits {
    // Waiting for another program's lock before failing with "database is locked".
    std::chrono::milliseconds busyTimeout{1000};
    // Running one statement before it is interrupted ("interrupted").
    std::chrono::milliseconds answerTime{3000};
};

// Bounds on what a price file can make the store hold, each far above what a
// real one needs (names under 256 bytes, no views). Beyond them a query fails.
// The longest value read, in bytes: SQLite's "string or blob too big".
inline constexpr int MaxValueBytes = 256 * 1024;
// The rows and bytes one list may hold, counting 64 bytes more for each row
// ("string or blob too big").
inline constexpr std::size_t MaxAnswerBytes = 16 * 1024 * 1024;
// Views in the file's schema.
inline constexpr int MaxViews = 16;

// Read-only access to the price table PData of the SQLite file "Prices".
// The file is opened by the first query and stays open until the store is
// destroyed, or until the file at the path is no longer the one it read
// (replaced, deleted or changed), when the next query opens it again. Every
// failure throws Error with the message the user sees.
class PriceStore {
public:
    // decimalSeparator: the user's locale decimal separator, used to read Coef
    // values stored as text. databasePath: "Prices" in the working directory;
    // only tests and benchmarks give another path. limits: how long a query
    // may wait for a lock and run before it fails.
    explicit PriceStore(std::string decimalSeparator, std::string databasePath = "Prices",
                        QueryLimits limits = {});
    ~PriceStore();
    PriceStore(const PriceStore&) = delete;
    PriceStore& operator=(const PriceStore&) = delete;

    std::vector<std::string> ListStates();
    std::vector<CityEntry> ListCities(const std::string& state);
    CityPair ReadCityPair(std::int32_t homeId, std::int32_t targetId);

private:
    Database& Connection();

    std::string decimalSeparator_;
    std::string databasePath_;
    QueryLimits limits_;
    std::unique_ptr<Database> db_;
    std::array<std::int64_t, 5> fileStamp_{};  // identity, size and time of the file db_ read
};

}  // namespace brevanta
