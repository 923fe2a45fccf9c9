/*
 * Prepares a price file for the benchmarks: OpenDataset links it into a working folder, then reads
 * its row IDs and its largest state over a read-only SQLite connection. A file that cannot be
 * opened, queried or has under two rows ends in an exception.
 */
#include "bench/datasets.h"

#include <sqlite3.h>

#include <stdexcept>

namespace brevanta::bench {

Dataset OpenDataset(std::string label, const std::filesystem::path& file, const std::filesystem::path& workRoot) {
    Dataset data;
    data.label = std::move(label);
    // Made absolute because a relative link target would be looked up from the link's own folder.
    data.file = std::filesystem::absolute(file);
    std::string folder = "run-" + data.label;
    for (char& c : folder)
        if (c == '^') c = 'e';
    data.dir = std::filesystem::absolute(workRoot / folder);
    std::filesystem::create_directories(data.dir);
    const auto link = data.dir / "Prices";
    // A link from an earlier run would make create_symlink throw; remove() deletes the link, not
    // its target.
    std::filesystem::remove(link);
    std::filesystem::create_symlink(data.file, link);

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(data.file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(data.file.string() + ": " + message);
    }
    auto query = [&](const char* sql, auto&& row) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(data.file.string() + ": " + sqlite3_errmsg(db));
        while (sqlite3_step(stmt) == SQLITE_ROW)
            row(stmt);
        sqlite3_finalize(stmt);
    };
    query("SELECT ID FROM PData", [&](sqlite3_stmt* s) { data.ids.push_back(sqlite3_column_int(s, 0)); });
    query("SELECT State, count(*) AS n FROM PData GROUP BY State ORDER BY n DESC, State LIMIT 1", [&](sqlite3_stmt* s) {
        data.biggestState = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        data.biggestStateCities = sqlite3_column_int64(s, 1);
    });
    sqlite3_close(db);
    if (data.ids.size() < 2) throw std::runtime_error(data.file.string() + ": fewer than two rows");
    return data;
}

// Stops at the first power of ten not below rows: 370000 reaches 1000000, differs, and prints as
// digits. 100 also stays "100", its power being under 3.
std::string RowsLabel(std::int64_t rows) {
    std::int64_t power = 0;
    std::int64_t value = 1;
    while (value < rows) {
        value *= 10;
        ++power;
    }
    return value == rows && power >= 3 ? "10^" + std::to_string(power) : std::to_string(rows);
}

}  // namespace brevanta::bench
