#include "price_store/price_store.h"

#include "price_store/database.h"
#include "types/error.h"
#include "price_store/value_text.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace brevanta {

namespace {

// Counts the rows a list keeps; beyond the limit the query fails.
class AnswerBound {
public:
    AnswerBound(const Database& db, std::size_t maxBytes) : db_(db), left_(std::min(maxBytes, MaxAnswerBytes)) {}

    void Keep(std::size_t nameBytes) {
        const std::size_t bytes = AnswerRowCost(nameBytes);
        if (bytes > left_) {
            throw Error(BoundMessage(db_.Path(),
                                     "has more names than the " + std::to_string(MaxAnswerBytes / 1024 / 1024) +
                                         " MiB this program keeps for its lists",
                                     sqlite3_errstr(SQLITE_TOOBIG)));
        }
        left_ -= bytes;
    }

private:
    const Database& db_;
    std::size_t left_;
};

std::int32_t ReadId(Statement& rows) {
    const int id = rows.Field("ID");
    // An integer's text form is its decimal digits; going through the text
    // only matters for the message when the value does not fit. A whole real
    // number in range is that integer; any other goes through its text form
    // ("1.5") and fails there.
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    if (rows.Type(id) == SQLITE_INTEGER) {
        const std::int64_t value = rows.Int64(id);
        if (value >= kMin && value <= kMax) return static_cast<std::int32_t>(value);
    } else if (rows.Type(id) == SQLITE_FLOAT) {
        const double value = rows.Double(id);
        if (value >= kMin && value <= kMax && value == std::trunc(value)) return static_cast<std::int32_t>(value);
    }
    return StrToInt(rows.TextView(id));
}

// The ID as ReadId() reads it, or none where it does not convert.
std::optional<std::int32_t> ConvertedId(Statement& rows) {
    try {
        return ReadId(rows);
    } catch (const Error&) {
        return std::nullopt;
    }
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

std::size_t AnswerBytes(const std::vector<std::string>& states) {
    std::size_t bytes = 0;
    for (const std::string& state : states)
        bytes += AnswerRowCost(state.size());
    return bytes;
}

std::size_t AnswerBytes(const std::vector<CityEntry>& cities) {
    std::size_t bytes = 0;
    for (const CityEntry& city : cities)
        bytes += AnswerRowCost(city.City.size());
    return bytes;
}

PriceStore::PriceStore(DecimalSeparator decimalSeparator, std::string databasePath, QueryLimits limits)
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

Database& PriceStore::Connection(const Deadline& deadline) {
    const FileStamp stamp = StampOf(databasePath_);
    if (db_ && stamp != fileStamp_) db_.reset();
    if (!db_) {
        db_ = std::make_unique<Database>(databasePath_, limits_, deadline);
        fileStamp_ = stamp;
    }
    return *db_;
}

std::vector<std::string> PriceStore::ListStates(const Deadline& deadline, std::size_t maxBytes) {
    Database& db = Connection(deadline);
    Statement rows(db, "SELECT DISTINCT State FROM PData", deadline);
    AnswerBound bound(db, maxBytes);
    std::vector<std::string> states;
    while (rows.Step()) {
        states.push_back(rows.Text(rows.Field("State")));
        bound.Keep(states.back().size());
    }
    return states;
}

template <class Take>
void PriceStore::EachCityOf(const std::string& state, const Deadline& deadline, std::size_t maxBytes, Take&& take) {
    Database& db = Connection(deadline);
    Statement rows(db, "SELECT * FROM PData WHERE State=?", deadline);
    AnswerBound bound(db, maxBytes);
    rows.BindText(1, state);
    while (rows.Step()) {
        // The database's own comparison may ignore case; the listing must not.
        if (rows.TextView(rows.Field("State")) != state) continue;
        CityEntry entry;
        entry.City = rows.Text(rows.Field("City"));
        entry.ID = ReadId(rows);
        bound.Keep(entry.City.size());
        take(rows, std::move(entry));
    }
}

std::vector<CityEntry> PriceStore::ListCities(const std::string& state, const Deadline& deadline,
                                              std::size_t maxBytes) {
    std::vector<CityEntry> cities;
    EachCityOf(state, deadline, maxBytes, [&](Statement&, CityEntry&& entry) { cities.push_back(std::move(entry)); });
    return cities;
}

CityPair PriceStore::ReadCityPair(std::int32_t homeId, std::int32_t targetId, const Deadline& deadline) {
    Database& db = Connection(deadline);
    CityPair pair;
    // Walks the rows, taking those whose ID is a missing side's; `converts`
    // reads an ID that may not convert, and passes such a row over.
    const auto take = [&](Statement& rows, bool home, bool target, bool converts) {
        while (rows.Step()) {
            const std::optional<std::int32_t> id = converts ? ConvertedId(rows) : ReadId(rows);
            std::optional<CityPrices> prices;
            if (home && id == homeId) {
                prices = ReadPrices(rows, decimalSeparator_.Text());
                pair.Home = prices;
            }
            if (target && id == targetId) {
                if (!prices) prices = ReadPrices(rows, decimalSeparator_.Text());
                pair.Target = prices;
            }
        }
    };
    {
        Statement rows(db,
                       "SELECT * FROM PData WHERE ID=" + std::to_string(homeId) + " OR ID=" + std::to_string(targetId),
                       deadline);
        take(rows, true, true, false);
    }
    if (pair.Home && pair.Target) return pair;
    // A list reads an ID stored as text ('2', '02', '+2') as the number it
    // converts to, which "ID=2" does not match in a column without numeric
    // affinity. Texts and blobs sort after every number, so with an integer
    // key this finds no row at once.
    Statement rows(db, "SELECT * FROM PData WHERE ID >= ''", deadline);
    take(rows, !pair.Home, !pair.Target, true);
    return pair;
}

std::vector<CityRow> PriceStore::ListPrices(const std::string& state, const Deadline& deadline, std::size_t maxBytes) {
    std::vector<CityRow> cities;
    EachCityOf(state, deadline, maxBytes, [&](Statement& rows, CityEntry&& entry) {
        cities.push_back({std::move(entry), ReadPrices(rows, decimalSeparator_.Text())});
    });
    return cities;
}

}  // namespace brevanta
