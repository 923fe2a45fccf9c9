// The three store queries and the comparison, on each price file.
#include <benchmark/benchmark.h>

#include "bench/bench.h"
#include "comparison/comparison.h"
#include "price_store/price_store.h"

namespace brevanta::bench {
namespace {

// Pseudo-random city pairs, the same in every run.
std::pair<std::int32_t, std::int32_t> PairAt(const Dataset& data, std::size_t i) {
    const std::size_t n = data.ids.size();
    return {data.ids[(i * 7919 + 1) % n], data.ids[(i * 104729 + 7) % n]};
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
            const auto [home, target] = PairAt(*data, i++);
            benchmark::DoNotOptimize(store.ReadCityPair(home, target, Deadline{}));
        }
    });
}

// What a city click computes, without the widgets: the pair's figures, the
// ratio and the five percentages, the comparable salary and every text.
void Compare(benchmark::State& state, const Dataset* data) {
    Guard(state, [&] {
        PriceStore store(DecimalSeparator("."), data->file.string());
        std::size_t i = 0;
        for (auto _ : state) {
            const auto [home, target] = PairAt(*data, i++);
            const CityPair pair = store.ReadCityPair(home, target, Deadline{});
            const ComparisonResult result =
                CompareCities(pair.Home.value_or(CityPrices{}), pair.Target.value_or(CityPrices{}));
            std::string texts = ComparableCaption("City", "State");
            texts += result.Ratio > 0 ? SalaryText(ComparableSalary(100000, result.Ratio), ".") : ZeroSalaryText();
            for (std::int64_t percent : result.Percent)
                texts += PercentText(percent);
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
