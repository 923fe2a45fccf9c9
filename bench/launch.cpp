// brevanta_launch: runs one start-up probe as a whole process and prints
// "<wall ms> <cpu ms> <peak resident KiB>".
//
//   brevanta_launch <working dir> <Qt platform> <program> [arguments...]
//
// Wall time runs from just before the exec to the moment the probe reports its
// first paint; CPU time and peak memory are the child's own, from wait4(). This
// launcher stays small and links no Qt: a child's peak resident set also counts
// what the process that spawned it had resident.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "bench/child_process.h"

namespace {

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
