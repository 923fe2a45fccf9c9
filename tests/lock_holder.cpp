/*
 * Spawns a helper process and talks to it over two pipes. The constructor blocks until the helper
 * reports its lock, so the caller can rely on it at once. Closing the helper's input is the signal
 * to finish.
 */
#include "tests/lock_holder.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

extern char** environ;

namespace brevanta::test {

LockHolder::LockHolder(const std::filesystem::path& file) {
    int in[2];
    int out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // Left open, the child's own copy of the write end would keep its stdin from ever reaching end
    // of file.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = BREVANTA_HOLD_WRITE_LOCK;
    std::string path = file.string();
    char* argv[] = {program.data(), path.data(), nullptr};
    const int rc = posix_spawn(&child_, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    toChild_ = in[1];
    char reply[16] = {};
    const ssize_t got = rc == 0 ? ::read(out[0], reply, sizeof reply - 1) : -1;
    ::close(out[0]);
    if (got <= 0 || std::string(reply).rfind("locked", 0) != 0) {
        // A throwing constructor runs no destructor, so the pipe and child are cleaned up here.
        Release();
        throw std::runtime_error("the lock holder could not lock " + path);
    }
}

LockHolder::~LockHolder() { Release(); }

void LockHolder::Release() {
    // Must precede waitpid, which would otherwise wait on a child still waiting for input.
    if (toChild_ >= 0) ::close(toChild_);
    toChild_ = -1;
    if (child_ > 0) {
        int status = 0;
        ::waitpid(child_, &status, 0);
    }
    child_ = -1;
}

}  // namespace brevanta::test
