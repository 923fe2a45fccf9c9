#pragma once

#include <sqlite3.h>

#include "query_limits.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brevanta {

// A read-only SQLite connection. Nothing is ever created, written or deleted
// through it: a missing file fails with SQLite's own message.
class Database {
public:
    explicit Database(const std::string& path, QueryLimits limits = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* Handle() const { return db_; }

    // Starts the answer-time clock of the next statement; the first statement
    // after opening goes on with the clock that opening started.
    void StartClock();

    // Throws Error with the connection's current message.
    [[noreturn]] void Fail() const;

private:
    // Fails when the file's schema is beyond what the store will prepare.
    void CheckSchema();
    static int Authorize(void*, int action, const char*, const char*, const char*, const char*);
    static int OnProgress(void* self);

    sqlite3* db_ = nullptr;
    std::chrono::milliseconds answerTime_;
    std::chrono::steady_clock::time_point deadline_;
    bool keepClock_ = false;
};

// One prepared statement, finalized when it goes out of scope. Columns are
// found by name with letter case ignored, the first of equal names wins, and a
// missing one fails only when a row asks for it.
class Statement {
public:
    Statement(Database& db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void BindText(int parameter, std::string_view text);

    // Advances to the next row; false once the rows are exhausted.
    bool Step();

    // Index of the named column in the result; throws "Field '<name>' not found".
    int Field(std::string_view name);

    // The column's text form in the current row; NULL gives an empty text.
    std::string Text(int column) const;
    // The same text without a copy, valid until the row or the column's type changes.
    std::string_view TextView(int column) const;

    // Counts a row the caller keeps, as its bytes and 64 more; fails
    // with "string or blob too big" beyond MaxAnswerBytes in all.
    void Keep(std::size_t bytes);
    int Type(int column) const { return sqlite3_column_type(stmt_, column); }
    std::int64_t Int64(int column) const { return sqlite3_column_int64(stmt_, column); }
    double Double(int column) const { return sqlite3_column_double(stmt_, column); }

private:
    static constexpr std::size_t kRowBytes = 64;

    Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::size_t keptBytes_ = 0;
    std::vector<std::pair<std::string, int>> fields_;
};

}  // namespace brevanta
