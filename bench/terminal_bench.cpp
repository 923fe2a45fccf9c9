// The terminal's ranking of every area against its floor, reading every
// row's name once through the store, in the table's order: the ranking alone (what the
// answer time bounds: reading the figures, finding the home, ranking), and
// the whole answer as text and as csv, written as the program writes them,
// in blocks, here to /dev/null.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>

#include "bench/bench.h"
#include "terminal/answers.h"
#include "typed_places/find_place.h"
#include "types/error.h"

namespace brevanta::bench {
namespace {

void ReadEveryRow(const Dataset& data) {
    PriceStore store(DecimalSeparator("."), data.file.string());
    const Deadline deadline;
    std::size_t cities = 0;
    store.EachRow(
        deadline, [](std::string_view) { return PriceStore::RowUse::Names; },
        [&](const PriceStore::Row& row) { cities += row.City.size(); });
    benchmark::DoNotOptimize(cities);
}

// The answer time passed: the program's answer, which a benchmark counts.
constexpr std::string_view kInterrupted = ": interrupted";

// True when the ranking answered within the answer time.
bool RankOnly(const Dataset& data, const std::string& home) {
    PriceStore store(DecimalSeparator("."), data.file.string());
    const Deadline deadline;
    try {
        ReadTransaction reading(store);
        const Places places = ReadPlaces(store, deadline, true);
        const PlaceNames names(places);
        const std::size_t from = FindPlace(names, PlaceFacts(), home, false, "--from", deadline).index;
        benchmark::DoNotOptimize(
            brevanta::Rank(store, places, places.Key(from), 100000, std::nullopt, deadline).Order().data());
    } catch (const Error& error) {
        if (!std::string_view(error.what()).ends_with(kInterrupted)) throw;
        return false;
    }
    return true;
}

// The whole answer to --from <first place> --salary 100000; true when it
// answered within the answer time.
bool Answer(const Dataset& data, const std::string& home, terminal::Format format) {
    PriceStore store(DecimalSeparator("."), data.file.string());
    terminal::Request request;
    request.from = home;
    request.salary = 100000;
    request.format = format;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> sink(std::fopen("/dev/null", "w"), &std::fclose);
    if (!sink) throw std::runtime_error("cannot open /dev/null");
    // As the program buffers its standard output.
    std::setvbuf(sink.get(), nullptr, _IOFBF, 1 << 16);
    terminal::Output out(sink.get());
    terminal::Output err;
    if (terminal::Answer(request, store, {DecimalSeparator(".")}, out, err) != terminal::kAnswered) {
        if (!err.Held().ends_with(std::string(kInterrupted) + ".\n")) throw std::runtime_error(err.Held());
        return false;
    }
    return true;
}

void Rank(benchmark::State& state, const Dataset* data) {
    const std::array<const char*, 4> names{"floor", "rank", "text", "csv"};
    std::array<std::vector<double>, 4> times;
    std::array<std::vector<double>, 3> ratios;
    int interrupted = 0;  // answers that ran out of the answer time: measured all the same
    try {
        PriceStore store(DecimalSeparator("."), data->file.string());
        const Places places = ReadPlaces(store, Deadline{}, false);
        const std::string home = PlaceNames(places).Place(0);
        const std::array<std::function<bool()>, 4> runs{[&] {
                                                            ReadEveryRow(*data);
                                                            return true;
                                                        },
                                                        [&] { return RankOnly(*data, home); },
                                                        [&] { return Answer(*data, home, terminal::Format::Text); },
                                                        [&] { return Answer(*data, home, terminal::Format::Csv); }};
        int turn = 0;
        for (auto _ : state) {
            std::array<double, 4> ms{};
            for (int i = 0; i < 4; ++i) {
                const int which = (turn + i) % 4;
                const auto start = Clock::now();
                if (!runs[which]()) ++interrupted;
                ms[which] = Milliseconds(Clock::now() - start);
            }
            ++turn;
            state.SetIterationTime(ms[1] / 1000);
            for (int i = 0; i < 4; ++i)
                times[i].push_back(ms[i]);
            for (int i = 0; i < 3; ++i)
                ratios[i].push_back(ms[i + 1] / ms[0]);
        }
        state.counters["areas"] = static_cast<double>(places.size());
        state.counters["interrupted"] = interrupted;
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    for (int i = 0; i < 4; ++i)
        state.counters[std::string(names[i]) + "_ms"] = Median(times[i]);
    for (int i = 0; i < 3; ++i)
        state.counters[std::string(names[i + 1]) + "_vs_floor"] = Median(ratios[i]);
}

}  // namespace

void RegisterTerminalBenchmarks(const std::vector<Dataset>& datasets, bool smoke) {
    for (const Dataset& data : datasets) {
        auto* bench = benchmark::RegisterBenchmark(("terminal/Rank/" + data.label).c_str(), Rank, &data);
        bench->UseManualTime()->Unit(benchmark::kMillisecond);
        bench->Iterations(smoke ? 1 : data.label == kLargest ? 5 : 20);
    }
}

}  // namespace brevanta::bench
