#pragma once

#include <filesystem>
#include <sys/types.h>

namespace brevanta::test {

// Runs a separate process that holds SQLite's exclusive write lock on `file`
// (an open write transaction) until Release() or destruction.
class LockHolder {
public:
    explicit LockHolder(const std::filesystem::path& file);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // Ends the other process's transaction and waits until it has exited.
    void Release();

private:
    pid_t child_ = -1;
    int toChild_ = -1;
};

}  // namespace brevanta::test
