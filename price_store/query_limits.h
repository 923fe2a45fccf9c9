#pragma once

#include <chrono>
#include <cstddef>

namespace brevanta {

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

}  // namespace brevanta
