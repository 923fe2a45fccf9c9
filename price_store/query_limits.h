#pragma once

#include <chrono>
#include <cstddef>

namespace brevanta {

// How long a query may wait for another program's lock before failing with
// "database is locked".
struct QueryLimits {
    std::chrono::milliseconds busyTimeout{1000};
};

// The moment by which everything one action asks of the store must have
// answered. The action (a user's event, a test, a benchmark) creates it as it
// begins and hands it to each query it runs; a statement still running past
// it, or begun after it, ends with "interrupted".
class Deadline {
public:
    // How long one user action may keep the window waiting.
    static constexpr std::chrono::milliseconds kAnswerTime{3000};

    explicit Deadline(std::chrono::milliseconds answerTime = kAnswerTime)
        : end_(std::chrono::steady_clock::now() + answerTime) {}

    bool Passed() const { return std::chrono::steady_clock::now() > end_; }

private:
    std::chrono::steady_clock::time_point end_;
};

// Bounds on what a price file can make the store hold, each far above what a
// real one needs (names under 256 bytes, no views). Beyond them a query fails.
// The longest value read, in bytes: SQLite's "string or blob too big".
inline constexpr int MaxValueBytes = 256 * 1024;
// The rows and bytes one list may hold, counting AnswerRowBytes more for each
// row ("string or blob too big").
inline constexpr std::size_t MaxAnswerBytes = 16 * 1024 * 1024;
inline constexpr std::size_t AnswerRowBytes = 64;
// Views in the file's schema.
inline constexpr int MaxViews = 16;
// Indexes on one table (those SQLite makes for UNIQUE and PRIMARY KEY
// included), and columns in one index: the planner weighs each of them
// against every term.
inline constexpr int MaxIndexesPerTable = 8;
inline constexpr int MaxColumnsPerIndex = 16;
// Column reads one statement's preparation may make, views included: they
// bound the terms the planner weighs, which no interrupt reaches.
inline constexpr int MaxReadsPerStatement = 250;
// SQLite's own memory, for the whole process, and one statement's program.
inline constexpr long long MaxSqliteHeapBytes = 16 * 1024 * 1024;
inline constexpr int MaxStatementOperations = 10000;

}  // namespace brevanta
