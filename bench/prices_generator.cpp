/*
 * Makes SQLite price files of a chosen size with repeatable pseudo-random contents and keeps them
 * in a cache directory. CachedPrices names a file after its row count, name length and a hash of
 * the schema and generator version, and calls GeneratePrices only when no such file exists. That
 * gives each row a state, shuffles the states, writes the rows through one Connection into a
 * partial file and renames it at the end. One Random, seeded with the row count, drives both the
 * shuffle and the columns, so an added draw changes what follows it.
 */
#include "bench/prices_generator.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace brevanta::bench {
namespace {

namespace fs = std::filesystem;

// Bump when the generated contents change, so that cached files are remade.
constexpr int kGeneratorVersion = 2;

// splitmix64: small, fast and the same on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Both ends are included: Between(-40, 120) takes the remainder by 161, which is 0 to 160, and
    // adds it to -40. `low` must not exceed `high`; one above it would make the divisor zero.
    std::int64_t Between(std::int64_t low, std::int64_t high) {
        return low + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(high - low + 1));
    }

private:
    std::uint64_t state_;
};

// No syllable is the beginning of another, so a word splits into syllables in one way only and
// different numbers give different words. A new syllable must keep that.
constexpr std::array<std::string_view, 24> kSyllables{"ka",  "lo", "mi", "ra",  "ten", "su",  "vo", "an",
                                                      "del", "ri", "mo", "ba",  "ces", "to",  "ve", "nar",
                                                      "li",  "po", "gu", "hal", "we",  "sen", "ta", "or"};

// A distinct pronounceable word for every number.
std::string Word(std::uint64_t number) {
    std::string word;
    // Digits in base 24, the lowest first: 25 is 1 and 1, "Lolo". The test comes last so that 0
    // still gives a word, "Ka".
    do {
        word += kSyllables[number % kSyllables.size()];
        number /= kSyllables.size();
    } while (number > 0);
    word[0] = static_cast<char>(word[0] - 'a' + 'A');
    return word;
}

class Connection {
public:
    explicit Connection(const fs::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) Fail();
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    sqlite3* Handle() const { return db_; }
    void Execute(const std::string& sql) {
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
    }
    [[noreturn]] void Fail() const {
        throw std::runtime_error(std::string("generating Prices: ") + sqlite3_errmsg(db_));
    }

private:
    sqlite3* db_ = nullptr;
};

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::int64_t BigStateCities(std::int64_t rows) { return std::min(kBigStateCities, rows / 2); }

void GeneratePrices(const fs::path& file, const std::string& schemaSql, std::int64_t rows, std::size_t cityBytes) {
    if (rows < 2) throw std::invalid_argument("a price file needs at least two rows");
    // Sixteen bytes hold five syllables of up to three letters and the space after them, so the
    // row's own word survives the cut to `cityBytes` for row numbers below 24^5 = 7,962,624.
    if (cityBytes > 0 && cityBytes < 16) throw std::invalid_argument("a city's name of 16 bytes at least");
    const std::int64_t big = BigStateCities(rows);
    const std::int64_t rest = rows - big;
    // About a hundred rows to a state, within 1 to 1000 states: 1000 rows leave 500 beside the big
    // state and make 5 states; a million leave 980,000 and stop at 1000.
    const std::int64_t stateCount = std::clamp<std::int64_t>(rest / 100, 1, 1000);

    // Each row's state, shuffled so that every state's rows are scattered.
    std::vector<std::int32_t> stateOfRow(static_cast<std::size_t>(rows));
    for (std::int64_t i = 0; i < rows; ++i)
        stateOfRow[static_cast<std::size_t>(i)] = i < big ? -1 : static_cast<std::int32_t>((i - big) % stateCount);
    Random random(static_cast<std::uint64_t>(rows));
    for (std::size_t i = stateOfRow.size() - 1; i > 0; --i)
        std::swap(stateOfRow[i], stateOfRow[random.Next() % (i + 1)]);

    std::vector<std::string> states;
    for (std::int64_t s = 0; s < stateCount; ++s)
        states.push_back(Word(static_cast<std::uint64_t>(s) * 7919 + 13));

    const fs::path partial = fs::path(file).concat(".partial");
    // A partial file left by an interrupted run would otherwise be opened with its old tables and
    // rows.
    fs::remove(partial);
    {
        Connection db(partial);
        // Without journal or syncing a crash can ruin the file, but then it still has its partial
        // name and is not reused. The negative cache size counts KiB: 128 MiB.
        db.Execute("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-131072");
        db.Execute(schemaSql);
        // The schema's indexes are built once after the rows, not row by row.
        std::vector<std::pair<std::string, std::string>> indexes;
        {
            sqlite3_stmt* list = nullptr;
            // Indexes that SQLite makes itself for a key or a unique column have no sql and cannot
            // be dropped, so they are left out. The list is read to its end before the first drop,
            // as SQLite refuses one while a query is running.
            if (sqlite3_prepare_v2(db.Handle(),
                                   "SELECT name, sql FROM sqlite_master WHERE type='index' AND sql NOT NULL", -1, &list,
                                   nullptr) != SQLITE_OK)
                db.Fail();
            while (sqlite3_step(list) == SQLITE_ROW)
                indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)),
                                     reinterpret_cast<const char*>(sqlite3_column_text(list, 1)));
            sqlite3_finalize(list);
        }
        for (const auto& [name, sql] : indexes)
            db.Execute("DROP INDEX \"" + name + "\"");
        db.Execute("BEGIN");
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(db.Handle(), "INSERT INTO PData VALUES (?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr) !=
            SQLITE_OK)
            db.Fail();
        // Declared after `db` and so destroyed before it, also when a row fails: sqlite3_close
        // refuses a connection that still has an unfinalized statement.
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(insert, sqlite3_finalize);
        for (std::int64_t i = 0; i < rows; ++i) {
            const std::int32_t s = stateOfRow[static_cast<std::size_t>(i)];
            // SQLITE_STATIC makes SQLite keep the pointers without copying, so `state` and `city`
            // must stay unchanged until the step below. The reference keeps the temporary string
            // alive for the whole turn of the loop.
            const std::string& state = s < 0 ? std::string(kBigState) : states[static_cast<std::size_t>(s)];
            // Both draws are made whether or not long names are asked for, so `cityBytes` changes
            // no other column.
            std::string city = Word(random.Next() % 100000) + (random.Next() % 3 == 0 ? " " + Word(i) : "");
            if (cityBytes > 0) {
                // Distinct and as long as asked: the row's own word, then letters.
                city = Word(static_cast<std::uint64_t>(i)) + " " + city;
                city.resize(cityBytes, 'a');
            }
            sqlite3_bind_int64(insert, 1, i + 1);
            sqlite3_bind_text(insert, 2, state.data(), static_cast<int>(state.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, city.data(), static_cast<int>(city.size()), SQLITE_STATIC);
            sqlite3_bind_double(insert, 4, static_cast<double>(random.Between(50000, 200000)) / 100000.0);
            for (int column = 5; column <= 9; ++column)
                sqlite3_bind_int64(insert, column, random.Between(-40, 120));
            if (sqlite3_step(insert) != SQLITE_DONE) db.Fail();
            sqlite3_reset(insert);
        }
        for (const auto& [name, sql] : indexes)
            db.Execute(sql);
        db.Execute("COMMIT");
        // Statistics, as a well-kept large file has them: they let the state
        // list skip from one state to the next in the index.
        db.Execute("ANALYZE");
    }
    fs::rename(partial, file);
}

fs::path CachedPrices(const fs::path& cacheDir, const fs::path& schemaFile, std::int64_t rows, std::size_t cityBytes) {
    const std::string schema = ReadText(schemaFile);
    // A changed schema or version gives another name, so the old file is passed over, not
    // overwritten or removed.
    const std::size_t key = std::hash<std::string>{}(schema + "#" + std::to_string(kGeneratorVersion));
    const std::string names = cityBytes > 0 ? "-names" + std::to_string(cityBytes) : "";
    const fs::path file =
        cacheDir / ("Prices-" + std::to_string(rows) + names + "-" + std::to_string(key % 1000000007));
    if (!fs::exists(file)) {
        fs::create_directories(cacheDir);
        GeneratePrices(file, schema, rows, cityBytes);
    }
    return file;
}

}  // namespace brevanta::bench
