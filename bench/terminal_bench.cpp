// The terminal's ranking of every area, as the program answers it, against
// its floor: listing the states and reading every row once through the store.
#include <benchmark/benchmark.h>

#include "bench/bench.h"
#include "terminal/answers.h"

namespace brevanta::bench {
namespace {

// The whole answer to --from <first place> --salary 100000, in `format`,
// written to memory; the status and any error it gives.
std::pair<int, std::string> RankEveryArea(const Dataset& data, const QString& home, terminal::Format format) {
    PriceStore store(".", data.file.string());
    terminal::Request request;
    request.from = home;
    request.salary = 100000;
    request.format = format;
    terminal::Output out;
    terminal::Output err;
    const int status = terminal::Answer(request, store, {"."}, out, err);
    benchmark::DoNotOptimize(out.Held().data());
    return {status, err.Held()};
}

// What no ranking can do without: the states, and every city's row read once.
void ReadEveryRow(const Dataset& data) {
    PriceStore store(".", data.file.string());
    const Deadline deadline;
    std::size_t cities = 0;
    for (const std::string& state : store.ListStates(deadline))
        cities += store.ListCities(state, deadline).size();
    benchmark::DoNotOptimize(cities);
}

void Rank(benchmark::State& state, const Dataset* data, terminal::Format format) {
    std::vector<double> times, floorTimes, ratios;
    try {
        PriceStore store(".", data->file.string());
        const terminal::Areas areas = terminal::ReadAreas(store, Deadline{}, false);
        const QString home = QString::fromStdString(areas.Place(areas.areas.front()));
        int turn = 0;
        for (auto _ : state) {
            double answer = 0, floor = 0;
            for (int i = 0; i < 2; ++i) {
                const auto start = Clock::now();
                if ((turn + i) % 2 == 0) {
                    const auto [status, error] = RankEveryArea(*data, home, format);
                    if (status != terminal::kAnswered) throw std::runtime_error(error);
                    answer = Milliseconds(Clock::now() - start);
                } else {
                    ReadEveryRow(*data);
                    floor = Milliseconds(Clock::now() - start);
                }
            }
            ++turn;
            state.SetIterationTime(answer / 1000);
            times.push_back(answer);
            floorTimes.push_back(floor);
            ratios.push_back(answer / floor);
        }
        state.counters["areas"] = static_cast<double>(areas.areas.size());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    state.counters["median_ms"] = Median(times);
    state.counters["floor_ms"] = Median(floorTimes);
    state.counters["vs_floor"] = Median(ratios);
}

}  // namespace

void RegisterTerminalBenchmarks(const std::vector<Dataset>& datasets, bool smoke) {
    for (const Dataset& data : datasets) {
        for (const auto& [name, format] :
             {std::pair{"text", terminal::Format::Text}, std::pair{"csv", terminal::Format::Csv}}) {
            auto* bench = benchmark::RegisterBenchmark(
                ("terminal/Rank/" + std::string(name) + "/" + data.label).c_str(),
                [&data, format = format](benchmark::State& state) { Rank(state, &data, format); });
            bench->UseManualTime()->Unit(benchmark::kMillisecond);
            if (smoke)
                bench->Iterations(1);
            else if (data.label == kLargest)
                bench->Iterations(5);
            else
                bench->Iterations(30);
        }
    }
}

}  // namespace brevanta::bench
