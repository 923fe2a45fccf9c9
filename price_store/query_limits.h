#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "price_store/bounds.h"

namespace brevanta {

// How long a query may wait for another program's lock before failing with
// "database is locked"; tests shorten it.
struct QueryLimits {
    std::chrono::milliseconds busyTimeout = LockWait;
};

// The moment by which everything one action asks of the store must have
// answered. The action (a user's event, a test, a benchmark) creates it as it
// begins and hands it to each query it runs; a statement still running past
// it, or begun after it, ends with DeadlinePassed().
class Deadline {
public:
    explicit Deadline(std::chrono::milliseconds answerTime = AnswerTime)
        : end_(std::chrono::steady_clock::now() + answerTime) {}

    bool Passed() const { return std::chrono::steady_clock::now() > end_; }

private:
    std::chrono::steady_clock::time_point end_;
};

// The error of an action whose deadline passed over the price file at `path`,
// naming AnswerTime: the store's and the front ends' own loops' one message.
[[noreturn]] void DeadlinePassed(const std::string& path);
// The same of another of the program's files, by its own name ("place file").
[[noreturn]] void DeadlinePassed(std::string_view file, const std::string& path);

}  // namespace brevanta
