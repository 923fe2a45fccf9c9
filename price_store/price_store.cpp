#include "price_store.h"

#include "database.h"
#include "value_text.h"

#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <utility>

namespace brevanta {

namespace {

std::int32_t ReadId(Statement& rows) {
    const int id = rows.Field("ID");
    // An integer's text form is its decimal digits; going through the text
    // only matters for the message when the value does not fit.
    if (rows.Type(id) == SQLITE_INTEGER) {
        const std::int64_t value = rows.Int64(id);
        if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(value);
    }
    return StrToInt(rows.TextView(id));
}

CityPrices ReadPrices(Statement& rows, std::string_view decimalSeparator) {
    CityPrices prices;
    const int coef = rows.Field("Coef");
    // A finite real number has no locale-dependent text form worth going
    // through; an infinite one fails on its text form ("Inf") as text would.
    if (rows.Type(coef) == SQLITE_FLOAT && std::isfinite(rows.Double(coef))) {
        prices.Coef = rows.Double(coef);
    } else {
        prices.Coef = static_cast<double>(StrToFloat(rows.Text(coef), decimalSeparator));
    }
    for (std::size_t category = 0; category < CategoryCount; ++category) {
        prices.Index[category] = StrToInt(rows.Text(rows.Field(CategoryColumns[category])));
    }
    return prices;
}

}  // namespace

PriceStore::PriceStore(std::string decimalSeparator, std::string databasePath, QueryLimits limits)
    : decimalSeparator_(std::move(decimalSeparator)), databasePath_(std::move(databasePath)), limits_(limits) {}

PriceStore::~PriceStore() = default;

// A file rewritten in place (as "cp" does) keeps its inode, and SQLite keeps
// the old schema while the new one's version number happens to match; a file
// deleted or renamed away stays readable through the open connection. So any
// change of the file's identity, size or time means opening it afresh.
PriceStore::FileStamp PriceStore::StampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    return {static_cast<std::int64_t>(info.st_dev), static_cast<std::int64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
            static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

Database& PriceStore::Connection() {
    const FileStamp stamp = StampOf(databasePath_);
    if (db_ && stamp != fileStamp_) db_.reset();
    if (!db_) {
        db_ = std::make_unique<Database>(databasePath_, limits_);
        fileStamp_ = stamp;
    }
    return *db_;
}

std::vector<std::string> PriceStore::ListStates() {
    Statement rows(Connection(), "SELECT DISTINCT State FROM PData");
    std::vector<std::string> states;
    while (rows.Step()) {
        states.push_back(rows.Text(rows.Field("State")));
        rows.Keep(states.back().size());
    }
    return states;
}

std::vector<CityEntry> PriceStore::ListCities(const std::string& state) {
    Statement rows(Connection(), "SELECT * FROM PData WHERE State=?");
    rows.BindText(1, state);
    std::vector<CityEntry> cities;
    while (rows.Step()) {
        // The database's own comparison may ignore case; the listing must not.
        if (rows.TextView(rows.Field("State")) != state) continue;
        CityEntry entry;
        entry.City = rows.Text(rows.Field("City"));
        entry.ID = ReadId(rows);
        rows.Keep(entry.City.size());
        cities.push_back(std::move(entry));
    }
    return cities;
}

CityPair PriceStore::ReadCityPair(std::int32_t homeId, std::int32_t targetId) {
    Statement rows(Connection(),
                   "SELECT * FROM PData WHERE ID=" + std::to_string(homeId) + " OR ID=" + std::to_string(targetId));
    CityPair pair;
    while (rows.Step()) {
        const std::int32_t id = ReadId(rows);
        std::optional<CityPrices> prices;
        if (id == homeId) {
            prices = ReadPrices(rows, decimalSeparator_);
            pair.Home = prices;
        }
        if (id == targetId) {
            if (!prices) prices = ReadPrices(rows, decimalSeparator_);
            pair.Target = prices;
        }
    }
    return pair;
}

}  // namespace brevanta
