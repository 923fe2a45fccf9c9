// brevanta_bench: the benchmarks and the table of targets.
//
//   brevanta_bench [--smoke] [Google Benchmark flags]
//
// --smoke runs every benchmark once on the shipped file and a small generated
// one, for the test suite. Generated files are kept in the build folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstring>
#include <iostream>
#include <optional>

#include "bench/bench.h"
#include "bench/prices_generator.h"
#include "app/look/theme.h"
#include "app/startup.h"

namespace {

using namespace brevanta::bench;

// Shows Google Benchmark's usual output and keeps each run's figures.
class CollectingReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                ++errors;
                continue;
            }
            auto& counters = results.counters[run.run_name.function_name];
            for (const auto& [name, counter] : run.counters)
                counters[name] = counter.value;
            results.meanMs[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    Results results;
    int errors = 0;  // benchmarks that could not run: a fault, in the smoke test too
};

}  // namespace

int main(int argc, char** argv) {
    bool smoke = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) {
            smoke = true;
            std::memmove(argv + i, argv + i + 1, sizeof(char*) * static_cast<std::size_t>(argc - i));
            --argc;
            break;
        }
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);

    std::vector<Dataset> datasets;
    std::optional<Dataset> longNames;
    try {
        const std::filesystem::path cache = BREVANTA_BENCH_CACHE_DIR;
        datasets.push_back(OpenDataset("shipped", BREVANTA_PRICES_FILE, cache));
        const std::vector<std::int64_t> sizes =
            smoke ? std::vector<std::int64_t>{1000} : std::vector<std::int64_t>{10000, 100000, 1000000};
        for (std::int64_t rows : sizes) {
            const auto start = Clock::now();
            const auto file = CachedPrices(cache, BREVANTA_SCHEMA_FILE, rows);
            std::cerr << "price file of " << rows << " rows: " << file.string() << " ("
                      << Milliseconds(Clock::now() - start) << " ms)\n";
            datasets.push_back(OpenDataset(RowsLabel(rows), file, cache));
        }
        if (!smoke)
            longNames = OpenDataset(kLongNames,
                                    CachedPrices(cache, BREVANTA_SCHEMA_FILE, kLongNamesRows, kLongNamesBytes), cache);
    } catch (const std::exception& error) {
        std::cerr << "brevanta_bench: " << error.what() << '\n';
        return 2;
    }

    QApplication app(argc, argv);
    brevanta::ApplyVisualStyle(app, brevanta::kVisualStyle);
    // First, while the process holds nothing of the other benchmarks: its
    // resident memory is the window's with that file alone.
    if (longNames) RegisterRankingAtItsBound(*longNames);
    RegisterStoreBenchmarks(datasets, smoke);
    RegisterWindowBenchmarks(datasets, smoke);
    RegisterStartUpBenchmarks(datasets, smoke);
    RegisterTerminalBenchmarks(datasets, smoke);
    RegisterFrontBenchmarks(datasets, smoke);
    RegisterMapBenchmarks(datasets, smoke);

    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const bool met = PrintTargets(reporter.results, datasets);
    if (reporter.errors > 0) {
        std::cerr << "brevanta_bench: " << reporter.errors << " benchmark(s) could not run\n";
        return 1;
    }
    return smoke || met ? 0 : 1;
}
