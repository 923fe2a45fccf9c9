// brevanta_launch: runs one program as a whole process, so that its peak
// resident set is its own: a child's peak also counts what the process that
// spawned it had resident, and this launcher stays small and links no Qt.
//
//   brevanta_launch <working dir> <Qt platform> <probe> [arguments...]
//     runs a start-up probe and prints "<wall ms> <cpu ms> <peak resident KiB>";
//     wall time runs from just before the exec to the moment the probe
//     reports its first paint.
//   brevanta_launch --whole <working dir> <program> [arguments...]
//     runs a program to its end, its output on /dev/null, and prints
//     "<wall ms> <cpu ms> <peak resident KiB> <exit status>".
//
// CPU time and peak memory are the child's own, from wait4().
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/child_process.h"

namespace {

double Ms(const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; }

double Since(const timespec& start) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec - start.tv_sec) * 1e3 +
           static_cast<double>(now.tv_nsec - start.tv_nsec) / 1e6;
}

int Whole(char* dir, char** argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (spawned != 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) {
        std::fprintf(stderr, "%s did not run to its end\n", argv[0]);
        return 1;
    }
    std::printf("%.3f %.3f %ld %d\n", Since(start), Ms(usage.ru_utime) + Ms(usage.ru_stime), usage.ru_maxrss,
                WEXITSTATUS(status));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--whole") == 0) return Whole(argv[2], argv + 3);
    if (argc < 4) {
        std::fprintf(stderr, "usage: brevanta_launch <dir> <platform> <program> [arguments...]\n");
        return 2;
    }
    if (::chdir(argv[1]) != 0 || ::setenv("QT_QPA_PLATFORM", argv[2], 1) != 0) {
        std::perror(argv[1]);
        return 2;
    }
    const brevanta::bench::ChildRun run = brevanta::bench::RunChild(argv + 3);
    if (!run.Succeeded()) {
        std::fprintf(stderr, "%s failed: %s\n", argv[3], run.output.c_str());
        return 1;
    }
    const long long painted = std::atoll(run.output.c_str());
    if (painted <= run.startNs) {
        std::fprintf(stderr, "%s printed: %s\n", argv[3], run.output.c_str());
        return 1;
    }
    std::printf("%.3f %.3f %ld\n", static_cast<double>(painted - run.startNs) / 1e6,
                Ms(run.usage.ru_utime) + Ms(run.usage.ru_stime), run.usage.ru_maxrss);
    return 0;
}
