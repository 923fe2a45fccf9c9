// The terminal's answer and the window's start through `brevanta` as whole
// processes, in pairs that alternate their order so that each ratio compares
// runs made under the same load. CPU time is the child's own, from wait4();
// each runs through brevanta_launch, so that its peak memory is its own too.
//
// terminal/Process: `brevanta --from <first place> --salary 85000 --format
// csv` against the sqlite3 shell computing the same table from the same file.
// terminal/Complete: one Tab of the bash completion after --from, through
// bash, on the shipped file and the largest.
// front/Exec: `brevanta -platform offscreen stray` against the window's
// program given the same line: both start Qt and refuse "stray", so the
// difference is what the front end and its exec add.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>

#include "bench/bench.h"
#include "bench/child_process.h"
#include "price_store/price_store.h"
#include "typed_places/place_names.h"

namespace brevanta::bench {
namespace {

struct Run {
    double wallMs = 0;
    double cpuMs = 0;
    double peakMiB = 0;
    int status = 0;
};

// Runs `args` in `dir` with standard output and error on /dev/null, through
// the small launcher so that the peak memory is the program's own; fails
// unless it exits with `expected` (or with any status where `expected` < 0).
Run Spawn(const std::filesystem::path& dir, std::vector<std::string> args, int expected) {
    std::vector<std::string> line{BREVANTA_LAUNCH, "--whole", dir.string()};
    line.insert(line.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : line)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const ChildRun child = RunChild(argv.data());
    Run run;
    double peakKiB = 0;
    if (!child.Succeeded() ||
        std::sscanf(child.output.c_str(), "%lf %lf %lf %d", &run.wallMs, &run.cpuMs, &peakKiB, &run.status) != 4 ||
        (expected >= 0 && run.status != expected))
        throw std::runtime_error(args.front() + " failed");
    run.peakMiB = peakKiB / 1024;
    return run;
}

// round-half-even(x) in SQLite's SQL.
std::string Even(const std::string& x) {
    return "CAST(CASE WHEN " + x + " - floor(" + x + ") = 0.5 THEN 2 * round(" + x + " / 2) ELSE round(" + x +
           ") END AS INTEGER)";
}

// The program's csv ranking as one query: the comparable salary and the five
// percentages against the home, cheapest first, ties in the file's order.
std::string RankingSql(std::int32_t homeId, std::int32_t salary) {
    std::string sql = "WITH h AS (SELECT * FROM PData WHERE ID = " + std::to_string(homeId) +
                      "), r AS (SELECT p.ID AS id, p.City AS city, p.State AS state, " + std::to_string(salary) +
                      " * p.Coef / h.Coef AS s";
    const char* columns[] = {"Groceries", "Housing", "Utilities", "Transportation", "\"Health Care\""};
    const char* fields[] = {"groceries", "housing", "utilities", "transportation", "health_care"};
    for (int k = 0; k < 5; ++k)
        sql += std::string(", (p.") + columns[k] + " + 100) * 100.0 / (h." + columns[k] + " + 100) - 100 AS c" +
               std::to_string(k);
    sql += " FROM PData AS p, h) SELECT city || ', ' || state AS place, city, state, " + Even("s") +
           " AS comparable_salary";
    for (int k = 0; k < 5; ++k)
        sql += ", " + Even("c" + std::to_string(k)) + " AS " + fields[k];
    return sql + " FROM r ORDER BY comparable_salary, state, id";
}

void Pairs(benchmark::State& state, const std::array<std::vector<std::string>, 2>& programs,
           const std::filesystem::path& dir, int expected) {
    std::array<std::vector<double>, 2> cpu, wall;
    std::vector<double> cpuRatio, cpuDiff, wallDiff;
    int turn = 0;
    for (auto _ : state) {
        std::array<Run, 2> run;
        for (int i = 0; i < 2; ++i) {
            const int which = (turn + i) % 2;
            run[which] = Spawn(dir, programs[which], expected);
        }
        ++turn;
        state.SetIterationTime(run[0].wallMs / 1000);
        for (int i = 0; i < 2; ++i) {
            cpu[i].push_back(run[i].cpuMs);
            wall[i].push_back(run[i].wallMs);
        }
        cpuRatio.push_back(run[0].cpuMs / run[1].cpuMs);
        cpuDiff.push_back(run[0].cpuMs - run[1].cpuMs);
        wallDiff.push_back(run[0].wallMs - run[1].wallMs);
    }
    state.counters["cpu_ms"] = Median(cpu[0]);
    state.counters["other_cpu_ms"] = Median(cpu[1]);
    state.counters["wall_ms"] = Median(wall[0]);
    state.counters["other_wall_ms"] = Median(wall[1]);
    state.counters["cpu_vs_other"] = Median(cpuRatio);
    state.counters["cpu_diff_ms"] = Median(cpuDiff);
    state.counters["wall_diff_ms"] = Median(wallDiff);
}

void TerminalProcess(benchmark::State& state, const Dataset* data) {
    try {
        PriceStore store(DecimalSeparator("."), data->file.string());
        const Places places = ReadPlaces(store, Deadline{}, false);
        Pairs(state,
              {std::vector<std::string>{BREVANTA_FRONT, "--from", PlaceNames(places).Place(0), "--salary",
                                        "85000", "--format", "csv"},
               std::vector<std::string>{BREVANTA_SQLITE3_SHELL, "-csv", "-header", data->file.string(),
                                        RankingSql(places.ID(0), 85000)}},
              data->dir, 0);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

// The terminal's ranking of the largest file as a whole process, csv to
// /dev/null: its time and its peak memory, whether it answers (0) or gives a
// bound's message (2).
void TerminalLargest(benchmark::State& state, const Dataset* data) {
    try {
        PriceStore store(DecimalSeparator("."), data->file.string());
        const Places places = ReadPlaces(store, Deadline{}, false);
        const std::vector<std::string> args{
            BREVANTA_FRONT, "--from", PlaceNames(places).Place(0), "--salary", "85000", "--format", "csv"};
        std::vector<double> wall, peak;
        int answered = 0;
        for (auto _ : state) {
            const Run run = Spawn(data->dir, args, -1);
            if (run.status != 0 && run.status != 2) throw std::runtime_error("unexpected exit status");
            answered += run.status == 0;
            state.SetIterationTime(run.wallMs / 1000);
            wall.push_back(run.wallMs);
            peak.push_back(run.peakMiB);
        }
        state.counters["wall_ms"] = Median(wall);
        state.counters["peak_MiB"] = *std::max_element(peak.begin(), peak.end());
        state.counters["answered"] = answered;
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

// The ranking window over the largest file as a whole process: the largest
// copy of its rows allowed, and the refusal of a copy of all of them, within
// the answer time and the memory bound.
void RankingCopy(benchmark::State& state, const Dataset* data) {
    try {
        const std::filesystem::path report = data->dir / "copy-report";
        const std::vector<std::string> args{BREVANTA_HOSTILE_WINDOW, "copy", (data->dir / "copy").string(),
                                            data->file.string(), report.string()};
        std::vector<double> copy, refusal, peak;
        for (auto _ : state) {
            const Run run = Spawn(data->dir, args, 0);
            double openMs = 0, copyMs = 0, refusalMs = 0;
            std::ifstream(report) >> openMs >> copyMs >> refusalMs;
            state.SetIterationTime(copyMs / 1000);
            copy.push_back(copyMs);
            refusal.push_back(refusalMs);
            peak.push_back(run.peakMiB);
        }
        state.counters["copy_ms"] = Median(copy);
        if (Median(refusal) >= 0) state.counters["refusal_ms"] = Median(refusal);
        state.counters["peak_MiB"] = *std::max_element(peak.begin(), peak.end());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

// One Tab after --from as bash's completion answers it, as a whole process:
// bash sources the completion and asks it, as readline would, for the places
// that begin with the first place's first two letters (on the 10^6-row file
// 1 in 24 of them; `every`: with nothing typed, all of them).
void Completion(benchmark::State& state, const Dataset* data, bool every) {
    try {
        PriceStore store(DecimalSeparator("."), data->file.string());
        const Places places = ReadPlaces(store, Deadline{}, false);
        const std::string start = every ? std::string() : PlaceNames(places).Place(0).substr(0, 2);
        const std::vector<std::string> args{BREVANTA_BASH,
                                            "-c",
                                            "source \"$1\"; COMP_WORDS=(\"$2\" --from \"$3\"); COMP_CWORD=2; _brevanta;"
                                            " (( ${#COMPREPLY[@]} > 0 ))",
                                            "_",
                                            BREVANTA_COMPLETION,
                                            BREVANTA_FRONT,
                                            start};
        std::vector<double> wall, cpu;
        for (auto _ : state) {
            const Run run = Spawn(data->dir, args, 0);
            state.SetIterationTime(run.wallMs / 1000);
            wall.push_back(run.wallMs);
            cpu.push_back(run.cpuMs);
        }
        state.counters["wall_ms"] = Median(wall);
        state.counters["cpu_ms"] = Median(cpu);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

void WindowExec(benchmark::State& state, const Dataset* data) {
    try {
        Pairs(state,
              {std::vector<std::string>{BREVANTA_FRONT, "-platform", "offscreen", "stray"},
               std::vector<std::string>{BREVANTA_WINDOW, "-platform", "offscreen", "stray"}},
              data->dir, 1);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

}  // namespace

void RegisterFrontBenchmarks(const std::vector<Dataset>& datasets, bool smoke) {
    if (!datasets.empty())
        benchmark::RegisterBenchmark(("terminal/Largest/" + datasets.back().label).c_str(), TerminalLargest,
                                     &datasets.back())
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(smoke ? 1 : 5);
    if (!datasets.empty())
        benchmark::RegisterBenchmark(("window/Copy/" + datasets.back().label).c_str(), RankingCopy,
                                     &datasets.back())
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(smoke ? 1 : 3);
    // One Tab of the completion, on the shipped file and on the largest.
    for (const Dataset& data : datasets) {
        if (data.label != "shipped" && &data != &datasets.back()) continue;
        for (const bool every : {false, true})
            benchmark::RegisterBenchmark(
                ("terminal/Complete" + std::string(every ? "Every" : "") + "/" + data.label).c_str(), Completion,
                &data, every)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(smoke ? 1 : 5);
    }
    for (const Dataset& data : datasets) {
        if (data.label != "shipped") continue;
        const int iterations = smoke ? 1 : 41;
        if (std::string_view(BREVANTA_SQLITE3_SHELL).ends_with("sqlite3"))
            benchmark::RegisterBenchmark("terminal/Process/shipped", TerminalProcess, &data)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(iterations);
        benchmark::RegisterBenchmark("front/Exec/shipped", WindowExec, &data)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
    }
}

}  // namespace brevanta::bench
