#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "types/categories.h"
#include "types/decimal_separator.h"
#include "types/city_prices.h"
#include "price_store/query_limits.h"

namespace brevanta {

// The column names of PData, in the order of the Category enumeration.
inline constexpr std::array<const char*, CategoryCount> CategoryColumns = [] {
    std::array<const char*, CategoryCount> columns{};
    for (std::size_t i = 0; i < CategoryCount; ++i)
        columns[i] = Categories[i].column;
    return columns;
}();

struct CityEntry {
    std::string City;  // UTF-8, the bytes as stored
    std::int32_t ID = 0;
};

struct CityPair {
    std::optional<CityPrices> Home;
    std::optional<CityPrices> Target;
};

// The city a list item stands for: its row's ID and, where the list shows a
// name, the stored state and city that row must still carry. A key of an ID
// alone takes any row with that ID, the later of several. A key with a name
// takes only the row with that ID and name, and refuses a file that gives the
// name and ID to more than one row; where `listed` (the name came from this
// file, not from a placeholder) a missing row means the file changed.
struct CityKey {
    CityKey(std::int32_t id) : ID(id) {}  // NOLINT: an ID alone is a key
    CityKey(std::int32_t id, std::string_view state, std::string_view city, bool listed = true)
        : ID(id), State(state), City(city), Named(true), Listed(listed) {}

    std::int32_t ID = 0;
    std::string_view State, City;  // the stored bytes, valid for the call
    bool Named = false;
    bool Listed = false;
};

class Database;

// The message of a file whose lists would hold more than maxBytes.
std::string TooManyNamesMessage(const std::string& path, std::size_t maxBytes);
// The message of a file that gives one ID and one name to more than one row.
std::string SharedIdMessage(const std::string& path, const CityKey& key);

// What one row of a list counts against the lists' bounds: its name's bytes
// and AnswerRowBytes more. Every count of a list is a sum of these.
constexpr std::size_t AnswerRowCost(std::size_t nameBytes) { return nameBytes + AnswerRowBytes; }
// What a whole list counts, as the store bounds it.
std::size_t AnswerBytes(const std::vector<std::string>& states);
std::size_t AnswerBytes(const std::vector<CityEntry>& cities);

// Read-only access to the price table PData of the SQLite file "Prices".
// The file is opened by the first query and stays open until the store is
// destroyed, or until the file at the path is no longer the one it read
// (replaced, deleted or changed), when the next query opens it again. Every
// failure throws Error with the message the user sees.
class PriceStore {
public:
    // decimalSeparator: used to read Coef values stored as text.
    // databasePath: the price file, as the program found it ("Prices" in the
    // working directory, or the installed one); tests and benchmarks give
    // their own. limits: how long a query may wait for a lock before it fails.
    explicit PriceStore(DecimalSeparator decimalSeparator, std::string databasePath = "Prices",
                        QueryLimits limits = {});
    ~PriceStore();
    const std::string& Path() const { return databasePath_; }
    PriceStore(const PriceStore&) = delete;
    PriceStore& operator=(const PriceStore&) = delete;

    // Each query runs under the deadline of the action that asks, opening the
    // file included. A list fails with "string or blob too big" once it holds
    // more than maxBytes (at most MaxAnswerBytes), as AnswerBytes() counts.
    // Two States or Cities are the same where their bytes are, whatever
    // collation the file declares. The states come in the order of their
    // first rows, a state's cities in the order of their rows (see EachRow).
    std::vector<std::string> ListStates(const Deadline& deadline, std::size_t maxBytes = MaxAnswerBytes);
    std::vector<CityEntry> ListCities(const std::string& state, const Deadline& deadline,
                                      std::size_t maxBytes = MaxAnswerBytes);
    // ListStates fails where a State is not text (NULL, a number, a blob):
    // ListCities, which matches the text, could never find its rows.
    CityPair ReadCityPair(const CityKey& home, const CityKey& target, const Deadline& deadline);

    // One pass over PData in the table's own order (rowid, or a WITHOUT ROWID
    // table's primary key): the order ListStates and ListCities keep. `use`
    // says by its State what a row is wanted for: its State and City (valid
    // during the call) and its ID as ListCities reads them, or those and its
    // figures as ReadCityPair reads them; `take` gets each row. Fails as
    // ListStates does on a State that is not text.
    enum class RowUse { Names, Figures };
    struct Row {
        std::string_view State, City;
        std::int32_t ID = 0;
        CityPrices Prices;
    };
    void EachRow(const Deadline& deadline, const std::function<RowUse(std::string_view state)>& use,
                 const std::function<void(const Row&)>& take);

    // The file as the store reads it now: two equal versions mean that no
    // query between them could have read other rows (the same opening of the
    // same file, and no change committed to it by anyone). None where the
    // file was replaced while asked, which a caller takes as a change; fails
    // as any query does.
    struct FileVersion {
        std::uint64_t opening = 0;
        std::int64_t data = 0;
        bool operator==(const FileVersion&) const = default;
    };
    std::optional<FileVersion> Version(const Deadline& deadline);

private:
    friend class ReadTransaction;
    Database& Connection(const Deadline& deadline);
    void EndReading(bool checked);

    DecimalSeparator decimalSeparator_;
    std::string databasePath_;
    QueryLimits limits_;
    std::unique_ptr<Database> db_;
    // What identifies the file db_ read: device and inode, size, modification time.
    struct FileStamp {
        std::int64_t device = 0, inode = 0, size = 0, seconds = 0, nanoseconds = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp StampOf(const std::string& path);
    FileStamp fileStamp_;
    std::uint64_t opening_ = 0;  // which of the process's openings db_ is
    int readings_ = 0;           // ReadTransactions alive
    bool begun_ = false;         // their transaction, begun by the first query inside them
};

// The message of a file that changed while one answer was read from it.
std::string ChangedWhileReadMessage(const std::string& path);

// Everything the store reads while one lives comes from one version of the
// file: its queries share one read transaction, which the first of them
// begins (no other program commits to the file until it ends, or, in WAL
// mode, none of their commits is seen). Nested ones join the outermost. A
// file rewritten by a program that ignores SQLite's locks is found by its
// stamp: a query inside, and Finish(), then fail with ChangedWhileReadMessage().
class ReadTransaction {
public:
    explicit ReadTransaction(PriceStore& store) : store_(store) { ++store_.readings_; }
    ~ReadTransaction() {
        if (!finished_) store_.EndReading(false);
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
    // Ends it; throws where the file changed while it lived.
    void Finish() {
        finished_ = true;
        store_.EndReading(true);
    }

private:
    PriceStore& store_;
    bool finished_ = false;
};

}  // namespace brevanta
