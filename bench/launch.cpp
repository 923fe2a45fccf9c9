// brevanta_launch: runs one start-up probe as a whole process and prints
// "<wall ms> <cpu ms> <peak resident KiB>".
//
//   brevanta_launch <working dir> <Qt platform> <program> [arguments...]
//
// Wall time runs from just before the exec to the moment the probe reports its
// first paint; CPU time and peak memory are the child's own, from wait4(). This
// launcher stays small and links no Qt: a child's peak resident set also counts
// what the process that spawned it had resident.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

namespace {

long long NowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

double Ms(const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: brevanta_launch <dir> <platform> <program> [arguments...]\n");
        return 2;
    }
    if (::chdir(argv[1]) != 0 || ::setenv("QT_QPA_PLATFORM", argv[2], 1) != 0) {
        std::perror(argv[1]);
        return 2;
    }
    int out[2];
    if (::pipe(out) != 0) return 2;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const long long start = NowNs();
    const int spawned = posix_spawn(&pid, argv[3], &actions, nullptr, argv + 3, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[3]);
        return 2;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed: %s\n", argv[3], text.c_str());
        return 1;
    }
    const long long painted = std::atoll(text.c_str());
    if (painted <= start) {
        std::fprintf(stderr, "%s printed: %s\n", argv[3], text.c_str());
        return 1;
    }
    std::printf("%.3f %.3f %ld\n", static_cast<double>(painted - start) / 1e6, Ms(usage.ru_utime) + Ms(usage.ru_stime),
                usage.ru_maxrss);
    return 0;
}
