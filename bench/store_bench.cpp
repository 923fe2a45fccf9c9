// The three store queries and the comparison, on each price file.
#include <benchmark/benchmark.h>

#include "bench/bench.h"
#include "comparison/comparison.h"
#include "price_store/price_store.h"
#include "terminal/answers.h"
#include "types/categories.h"

namespace brevanta::bench {
namespace {

// The i-th of pseudo-random pairs of positions among n cities, the same in every run.
std::pair<std::size_t, std::size_t> PairAt(std::size_t n, std::size_t i) {
    return {(i * 7919 + 1) % n, (i * 104729 + 7) % n};
}

template <class Body>
void Guard(benchmark::State& state, Body&& body) {
    try {
        body();
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

void ListStates(benchmark::State& state, const Dataset* data) {
    Guard(state, [&] {
        PriceStore store(DecimalSeparator("."), data->file.string());
        for (auto _ : state)
            benchmark::DoNotOptimize(store.ListStates(Deadline{}));
    });
}

void ListCities(benchmark::State& state, const Dataset* data) {
    Guard(state, [&] {
        PriceStore store(DecimalSeparator("."), data->file.string());
        for (auto _ : state)
            benchmark::DoNotOptimize(store.ListCities(data->biggestState, Deadline{}));
        state.counters["cities"] = static_cast<double>(data->biggestStateCities);
    });
}

void ReadCityPair(benchmark::State& state, const Dataset* data) {
    Guard(state, [&] {
        PriceStore store(DecimalSeparator("."), data->file.string());
        std::size_t i = 0;
        for (auto _ : state) {
            const auto [home, target] = PairAt(data->ids.size(), i++);
            benchmark::DoNotOptimize(store.ReadCityPair(data->ids[home], data->ids[target], Deadline{}));
        }
    });
}

// What a city click computes, without the widgets: the engine's comparison of
// the pair read by their keys, with every text, as the window and the
// terminal both call it.
void Compare(benchmark::State& state, const Dataset* data) {
    Guard(state, [&] {
        PriceStore store(DecimalSeparator("."), data->file.string());
        const Places places = ReadPlaces(store, Deadline{}, false);
        std::size_t i = 0;
        for (auto _ : state) {
            const auto [home, target] = PairAt(places.size(), i++);
            const ComparisonTexts c =
                CompareTexts(store, places, home, target, 100000, DecimalSeparator("."), Deadline{});
            std::string texts = c.caption + c.salaryText;
            for (const std::string& percent : c.percentText)
                texts += percent;
            benchmark::DoNotOptimize(texts);
        }
    });
}

}  // namespace

void RegisterStoreBenchmarks(const std::vector<Dataset>& datasets, bool smoke) {
    for (const Dataset& data : datasets) {
        for (auto [name, function] : {std::pair{"ListStates", &ListStates}, std::pair{"ListCities", &ListCities},
                                      std::pair{"ReadCityPair", &ReadCityPair}, std::pair{"Compare", &Compare}}) {
            auto* bench = benchmark::RegisterBenchmark(("store/" + std::string(name) + "/" + data.label).c_str(),
                                                       function, &data);
            bench->Unit(benchmark::kMicrosecond);
            if (smoke) bench->Iterations(1);
        }
    }
}

}  // namespace brevanta::bench
