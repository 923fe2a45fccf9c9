#pragma once

// Runs a program as a child process and collects what it printed, without Qt,
// so that the launcher that times start-up stays small.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace brevanta::bench {

struct ChildRun {
    bool started = false;
    long long startNs = 0;  // CLOCK_MONOTONIC just before the spawn
    int status = 0;         // as wait4() gives it
    rusage usage{};         // the child's own CPU time and peak resident set
    std::string output;     // its standard output

    bool Succeeded() const { return started && WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Runs argv[0] with the arguments argv (ending in nullptr) and the current
// environment, and waits for it to end.
inline ChildRun RunChild(char* const argv[]) {
    ChildRun run;
    int out[2];
    if (::pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    run.startNs = now.tv_sec * 1000000000LL + now.tv_nsec;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    run.started = spawned == 0 && ::wait4(pid, &run.status, 0, &run.usage) == pid;
    return run;
}

}  // namespace brevanta::bench
