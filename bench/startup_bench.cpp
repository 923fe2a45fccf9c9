// Start-up as whole processes, from exec to the first comparison painted, on
// the offscreen platform and, when a display is set, under X: the program
// against floor (c), the same content in plain Qt, and floor (b), one label.
// Every iteration runs all three, in an order that rotates, so that each
// ratio compares runs made under the same load.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "bench/bench.h"
#include "bench/child_process.h"

namespace brevanta::bench {
namespace {

struct Sample {
    double wallMs = 0;
    double cpuMs = 0;
    double peakKiB = 0;
};

// Runs the launcher on the probe and reads the figures it prints.
Sample Launch(const std::string& platform, const Dataset& data, std::vector<std::string> probeArgs) {
    std::vector<std::string> args{BREVANTA_LAUNCH, data.dir.string(), platform, BREVANTA_STARTUP_PROBE};
    args.insert(args.end(), probeArgs.begin(), probeArgs.end());
    // The pointers lead into the strings of `args`, so they are taken only once it is complete:
    // growing it could move the strings. The null ends the list, as exec expects.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const ChildRun run = RunChild(argv.data());
    const std::string what = platform + " " + probeArgs.front();
    if (!run.Succeeded()) throw std::runtime_error("start-up probe '" + what + "' failed");
    Sample s;
    if (std::sscanf(run.output.c_str(), "%lf %lf %lf", &s.wallMs, &s.cpuMs, &s.peakKiB) != 3)
        throw std::runtime_error("start-up probe '" + what + "' printed: " + run.output);
    return s;
}

// Only points to its dataset, so the vector given to RegisterStartUpBenchmarks must outlive the
// benchmark runs.
struct Case {
    std::string platform;
    const Dataset* data;
};

void StartUpCase(benchmark::State& state, const Case& c) {
    enum { kWindow, kContent, kLabel };
    std::array<std::vector<Sample>, 3> samples;
    std::vector<double> cpuVsContent, wallVsContent, cpuVsLabel, wallVsLabel;
    try {
        const std::string content = (c.data->dir / ("startup-content-" + c.platform + ".txt")).string();
        // Writes the content file that both floors read, so it has to come before the loop. Its
        // own figures are dropped.
        Launch(c.platform, *c.data, {"dump", content});
        const std::array<std::vector<std::string>, 3> args{
            std::vector<std::string>{"window"}, {"content-floor", content}, {"label-floor", content}};
        int turn = 0;
        for (auto _ : state) {
            std::array<Sample, 3> run;
            for (int i = 0; i < 3; ++i) {
                // The first turn runs 0, 1, 2, the second 1, 2, 0 and the third 2, 0, 1. Results
                // are stored by `which`, not by their place in the turn, so the enum's indexes
                // hold in any order.
                const int which = (turn + i) % 3;
                run[which] = Launch(c.platform, *c.data, args[which]);
            }
            ++turn;
            // The library takes seconds, and only the program's own wall time counts as the
            // iteration's time; the floors show up in the counters alone.
            state.SetIterationTime(run[kWindow].wallMs / 1000);
            for (int i = 0; i < 3; ++i)
                samples[i].push_back(run[i]);
            // Divided within one iteration, where the load was shared, and only then reduced to a
            // median. The result can differ from the quotient of the two medians.
            cpuVsContent.push_back(run[kWindow].cpuMs / run[kContent].cpuMs);
            wallVsContent.push_back(run[kWindow].wallMs / run[kContent].wallMs);
            cpuVsLabel.push_back(run[kWindow].cpuMs / run[kLabel].cpuMs);
            wallVsLabel.push_back(run[kWindow].wallMs / run[kLabel].wallMs);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    // In the enum's order: the program bare, the content floor as c_, the label floor as b_.
    // PrintTargets looks the counters up by these names, so both must change together.
    const char* prefixes[] = {"", "c_", "b_"};
    for (int i = 0; i < 3; ++i) {
        std::vector<double> wall, cpu, peak;
        for (const Sample& s : samples[i]) {
            wall.push_back(s.wallMs);
            cpu.push_back(s.cpuMs);
            peak.push_back(s.peakKiB / 1024);
        }
        state.counters[std::string(prefixes[i]) + "wall_ms"] = Median(wall);
        state.counters[std::string(prefixes[i]) + "cpu_ms"] = Median(cpu);
        state.counters[std::string(prefixes[i]) + "peak_MiB"] = Median(peak);
    }
    state.counters["cpu_vs_c"] = Median(cpuVsContent);
    state.counters["wall_vs_c"] = Median(wallVsContent);
    state.counters["cpu_vs_b"] = Median(cpuVsLabel);
    state.counters["wall_vs_b"] = Median(wallVsLabel);
}

}  // namespace

std::vector<std::string> StartUpPlatforms() {
    std::vector<std::string> platforms{"offscreen"};
    // An empty DISPLAY counts as unset.
    if (const char* display = std::getenv("DISPLAY"); display && *display) platforms.push_back("xcb");
    return platforms;
}

void RegisterStartUpBenchmarks(const std::vector<Dataset>& datasets, bool smoke) {
    static std::vector<Case> cases;
    for (const std::string& platform : StartUpPlatforms())
        for (const Dataset& data : datasets)
            if (smoke || data.label == "shipped" || data.label == kLargest) cases.push_back({platform, &data});
    for (const Case& c : cases) {
        // 21 and 9 are multiples of three, so each of the three running orders comes up equally
        // often; another count should keep that.
        const int iterations = smoke ? 1 : c.data->label == "shipped" ? 21 : 9;
        benchmark::RegisterBenchmark(("startup/" + c.platform + "/" + c.data->label).c_str(), StartUpCase, c)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(iterations);
    }
}

}  // namespace brevanta::bench
