#include "price_store/price_store.h"

#include "price_store/database.h"
#include "types/error.h"
#include "price_store/value_text.h"
#include "shown_text/quote.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <utility>

namespace brevanta {

namespace {

// Counts the rows a list keeps; beyond the limit the query fails.
class AnswerBound {
public:
    AnswerBound(const Database& db, std::size_t maxBytes) : db_(db), left_(std::min(maxBytes, MaxAnswerBytes)) {}

    void Keep(std::size_t nameBytes) {
        const std::size_t bytes = AnswerRowCost(nameBytes);
        if (bytes > left_) throw Error(TooManyNamesMessage(db_.Path(), MaxAnswerBytes));
        left_ -= bytes;
    }

private:
    const Database& db_;
    std::size_t left_;
};

std::int32_t ReadId(Statement& rows, int id) {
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

std::int32_t ReadId(Statement& rows) { return ReadId(rows, rows.Field("ID")); }

// The ID as ReadId() reads it, or none where it does not convert.
std::optional<std::int32_t> ConvertedId(Statement& rows) {
    try {
        return ReadId(rows);
    } catch (const Error&) {
        return std::nullopt;
    }
}

// Where a row's figures are, found by name once for a statement's rows.
struct PriceColumns {
    explicit PriceColumns(Statement& rows) : coef(rows.Field("Coef")) {
        for (std::size_t category = 0; category < CategoryCount; ++category)
            index[category] = rows.Field(CategoryColumns[category]);
    }
    int coef;
    std::array<int, CategoryCount> index{};
};

CityPrices ReadPrices(Statement& rows, const PriceColumns& columns, const DecimalSeparator& separator) {
    CityPrices prices;
    const int coef = columns.coef;
    // A finite real number has no locale-dependent text form worth going
    // through; an infinite one fails on its text form ("Inf") as text would.
    if (rows.Type(coef) == SQLITE_FLOAT && std::isfinite(rows.Double(coef))) {
        prices.Coef = rows.Double(coef);
    } else {
        prices.Coef = static_cast<double>(StrToFloat(rows.Text(coef), separator));
    }
    // An integer in range is the number its text form gives; any other value
    // goes through its text form, and fails there if it is no such number.
    for (std::size_t category = 0; category < CategoryCount; ++category) {
        const int column = columns.index[category];
        const std::int64_t value = rows.Int64(column);
        if (rows.Type(column) == SQLITE_INTEGER && value >= std::numeric_limits<std::int32_t>::min() &&
            value <= std::numeric_limits<std::int32_t>::max())
            prices.Index[category] = static_cast<std::int32_t>(value);
        else
            prices.Index[category] = StrToInt(rows.Text(column));
    }
    return prices;
}

CityPrices ReadPrices(Statement& rows, const DecimalSeparator& separator) {
    return ReadPrices(rows, PriceColumns(rows), separator);
}

std::string Place(const CityKey& key) { return "\"" + MessageQuote(key.City) + ", " + MessageQuote(key.State) + "\""; }

// A listed city whose row is gone, or whose ID now names another row.
std::string NoLongerListed(const Database& db, const CityKey& key) {
    return BoundMessage(db.Path(), "changed after its places were listed: it has no row " + Place(key) + " with ID " +
                                       std::to_string(key.ID) + " now. Pick the state again to list its places anew");
}

// Only a text State can be listed and found again by its text.
void RequireTextState(const Database& db, int type) {
    if (type == SQLITE_TEXT) return;
    const char* stored = type == SQLITE_NULL ? "NULL" : type == SQLITE_BLOB ? "a blob" : "a number";
    throw Error(BoundMessage(
        db.Path(), std::string("has a State stored as ") + stored + ", not as text, so its places could not be found"));
}

// Whether the file is in WAL mode, where a checkpoint rewrites the file under
// a reader whose snapshot it leaves whole.
bool InWalMode(Database& db, const Deadline& deadline) {
    Statement mode(db, "PRAGMA journal_mode", deadline);
    return mode.Step() && mode.TextView(0) == "wal";
}

}  // namespace

std::string ChangedWhileReadMessage(const std::string& path) {
    return BoundMessage(path, "changed while it was read; ask again for an answer from the file as it is now");
}

std::string TooManyNamesMessage(const std::string& path, std::size_t maxBytes) {
    return BoundMessage(
        path,
        "has more names than the " + std::to_string(maxBytes / 1024 / 1024) + " MiB this program keeps for its lists",
        sqlite3_errstr(SQLITE_TOOBIG));
}

// Two rows with one ID and one name: no figure can be said to be that place's.
std::string SharedIdMessage(const std::string& path, const CityKey& key) {
    return BoundMessage(path, "gives ID " + std::to_string(key.ID) + " to more than one row named " + Place(key));
}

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
    if (begun_) {
        // One reading keeps its connection: a file rewritten under it is a change.
        if (stamp != fileStamp_ && !InWalMode(*db_, deadline)) throw Error(ChangedWhileReadMessage(databasePath_));
        return *db_;
    }
    if (db_ && stamp != fileStamp_) db_.reset();
    if (!db_) {
        db_ = std::make_unique<Database>(databasePath_, limits_, deadline);
        fileStamp_ = stamp;
        static std::atomic<std::uint64_t> openings{0};
        opening_ = ++openings;
    }
    if (readings_ > 0) {
        const DeadlineWatch watch(*db_, deadline);
        if (sqlite3_exec(db_->Handle(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) db_->Fail();
        begun_ = true;
    }
    return *db_;
}

void PriceStore::EndReading(bool checked) {
    if (--readings_ > 0 || !begun_) return;
    begun_ = false;
    // A read transaction has nothing to write: its end only lets writers in.
    if (sqlite3_get_autocommit(db_->Handle()) == 0) sqlite3_exec(db_->Handle(), "COMMIT", nullptr, nullptr, nullptr);
    if (checked && StampOf(databasePath_) != fileStamp_ && !InWalMode(*db_, Deadline{}))
        throw Error(ChangedWhileReadMessage(databasePath_));
}

// SQLite's data_version changes once another connection commits to the file,
// which a rewrite within one tick of the clock at the same size hides from the stamp.
std::optional<PriceStore::FileVersion> PriceStore::Version(const Deadline& deadline) {
    Statement version(Connection(deadline), "PRAGMA data_version", deadline);
    if (!version.Step()) return std::nullopt;
    const FileVersion now{opening_, version.Int64(0)};
    // Replaced while asked, the answer may be the old file's.
    if (StampOf(databasePath_) != fileStamp_) return std::nullopt;
    return now;
}

std::vector<std::string> PriceStore::ListStates(const Deadline& deadline, std::size_t maxBytes) {
    Database& db = Connection(deadline);
    const Database::RowOrder& order = db.Order(deadline);
    AnswerBound bound(db, maxBytes);
    std::vector<std::string> states;
    if (order.stateIndexed) {
        // Each state once through the index, then each one's first row, a
        // seek apiece: a million rows need not be read for a thousand states.
        std::vector<std::pair<std::int64_t, std::string>> first;
        {
            Statement distinct(db, "SELECT DISTINCT State FROM PData", deadline);
            while (distinct.Step()) {
                RequireTextState(db, distinct.Type(0));
                first.emplace_back(0, distinct.Text(0));
                bound.Keep(first.back().second.size());
            }
        }
        Statement seek(db, "SELECT min(" + order.rowid + ") FROM PData WHERE State = ?1", deadline);
        for (auto& [row, state] : first) {
            seek.BindText(1, state);
            if (seek.Step()) row = seek.Int64(0);
            seek.Reset();
        }
        std::stable_sort(first.begin(), first.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        states.reserve(first.size());
        for (auto& entry : first)
            states.push_back(std::move(entry.second));
        return states;
    }
    Statement rows(db, "SELECT State FROM PData" + order.orderBy, deadline);
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_set<std::string, Hash, std::equal_to<>> seen;
    while (rows.Step()) {
        RequireTextState(db, rows.Type(0));
        const std::string_view state = rows.TextView(0);
        // A state's rows mostly lie together.
        if (!states.empty() && state == states.back()) continue;
        if (seen.find(state) != seen.end()) continue;
        seen.emplace(state);
        bound.Keep(state.size());
        states.emplace_back(state);
    }
    return states;
}

std::vector<CityEntry> PriceStore::ListCities(const std::string& state, const Deadline& deadline,
                                              std::size_t maxBytes) {
    Database& db = Connection(deadline);
    const Database::RowOrder& order = db.Order(deadline);
    // Rows with a rowid are put in its order here: an index may give them in
    // its own, and SQLite, whose heap is bounded, is never asked to sort them.
    Statement rows(db,
                   order.rowid.empty() ? "SELECT * FROM PData WHERE State = ?1" + order.orderBy
                                       : "SELECT *, " + order.rowid + " FROM PData WHERE State = ?1",
                   deadline);
    AnswerBound bound(db, maxBytes);
    rows.BindText(1, state);
    std::vector<CityEntry> cities;
    std::vector<std::pair<std::int64_t, std::size_t>> rowids;  // each city's rowid and place in `cities`
    while (rows.Step()) {
        // The database's own comparison may ignore case or blanks; the listing must not.
        if (rows.TextView(rows.Field("State")) != state) continue;
        CityEntry entry;
        entry.City = rows.Text(rows.Field("City"));
        entry.ID = ReadId(rows);
        bound.Keep(entry.City.size());
        if (!order.rowid.empty()) rowids.emplace_back(rows.Int64(rows.ColumnCount() - 1), cities.size());
        cities.push_back(std::move(entry));
    }
    if (!std::is_sorted(rowids.begin(), rowids.end())) {
        std::sort(rowids.begin(), rowids.end());
        std::vector<CityEntry> sorted;
        sorted.reserve(cities.size());
        for (const auto& [rowid, at] : rowids)
            sorted.push_back(std::move(cities[at]));
        cities.swap(sorted);
    }
    return cities;
}

CityPair PriceStore::ReadCityPair(const CityKey& home, const CityKey& target, const Deadline& deadline) {
    Database& db = Connection(deadline);
    // A list reads an ID stored as text ('2', '02', '+2') or as a blob as the
    // number it converts to, which "ID=2" does not match in a column without
    // numeric affinity: "ID >= ''" finds those rows too. Texts and blobs sort
    // after every number, so with an integer key it finds no row at once.
    Statement rows(db, "SELECT * FROM PData WHERE ID IN (?1, ?2) OR ID >= ''", deadline);
    rows.BindInt(1, home.ID);
    rows.BindInt(2, target.ID);
    CityPair pair;
    const auto takes = [&](const CityKey& key, std::int32_t id, const std::optional<CityPrices>& taken) {
        if (id != key.ID) return false;
        if (!key.Named) return true;
        if (rows.TextView(rows.Field("State")) != key.State || rows.TextView(rows.Field("City")) != key.City)
            return false;
        if (taken) throw Error(SharedIdMessage(db.Path(), key));
        return true;
    };
    while (rows.Step()) {
        const std::optional<std::int32_t> id = ConvertedId(rows);
        if (!id) continue;
        std::optional<CityPrices> prices;
        if (takes(home, *id, pair.Home)) {
            prices = ReadPrices(rows, decimalSeparator_);
            pair.Home = prices;
        }
        if (takes(target, *id, pair.Target)) {
            if (!prices) prices = ReadPrices(rows, decimalSeparator_);
            pair.Target = prices;
        }
    }
    for (const auto& [key, side] : {std::pair{&home, &pair.Home}, std::pair{&target, &pair.Target}})
        if (key->Listed && !*side) throw Error(NoLongerListed(db, *key));
    return pair;
}

void PriceStore::EachRow(const Deadline& deadline, const std::function<RowUse(std::string_view state)>& use,
                         const std::function<void(const Row&)>& take) {
    Database& db = Connection(deadline);
    Statement rows(db, "SELECT * FROM PData" + db.Order(deadline).orderBy, deadline);
    // Each column is found by name at the first row that reads it, in the
    // order a row reads them, and kept for the rest.
    std::optional<int> state, id, city;
    std::optional<PriceColumns> prices;
    const auto column = [&](std::optional<int>& found, std::string_view name) {
        if (!found) found = rows.Field(name);
        return *found;
    };
    Row row;
    while (rows.Step()) {
        RequireTextState(db, rows.Type(column(state, "State")));
        // Only what a list or a click would convert is converted.
        const RowUse wanted = use(rows.TextView(*state));
        row.ID = ReadId(rows, column(id, "ID"));
        if (wanted == RowUse::Figures && !prices) prices.emplace(rows);
        row.Prices = wanted == RowUse::Figures ? ReadPrices(rows, *prices, decimalSeparator_) : CityPrices{};
        row.State = rows.TextView(*state);
        row.City = rows.TextView(column(city, "City"));
        take(row);
    }
}

}  // namespace brevanta
