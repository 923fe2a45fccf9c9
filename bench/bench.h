#pragma once

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "bench/datasets.h"

namespace brevanta::bench {

using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// smoke: run every benchmark once, for the test suite.
void RegisterStoreBenchmarks(const std::vector<Dataset>& datasets, bool smoke);
void RegisterWindowBenchmarks(const std::vector<Dataset>& datasets, bool smoke);
void RegisterStartUpBenchmarks(const std::vector<Dataset>& datasets, bool smoke);
void RegisterTerminalBenchmarks(const std::vector<Dataset>& datasets, bool smoke);
void RegisterFrontBenchmarks(const std::vector<Dataset>& datasets, bool smoke);
void RegisterMapBenchmarks(const std::vector<Dataset>& datasets, bool smoke);

// The largest generated price file's label.
inline constexpr const char* kLargest = "10^6";
// A file at the window ranking's bound with long names: 370,000 places of
// 182-byte names, 95.3 MiB of its 96 as the ranking counts them.
inline constexpr std::int64_t kLongNamesRows = 370000;
inline constexpr std::size_t kLongNamesBytes = 182;
inline constexpr const char* kLongNames = "370000 names of 182 B";
// The ranking window's benchmark on that file alone.
void RegisterRankingAtItsBound(const Dataset& longNames);

// The Qt platforms start-up is measured on: offscreen, and xcb when a display is set.
std::vector<std::string> StartUpPlatforms();

// Each benchmark's counters by name, and its mean time per iteration in ms.
struct Results {
    std::map<std::string, std::map<std::string, double>> counters;
    std::map<std::string, double> meanMs;
};

// Prints the targets as a table; returns false when one is missed.
bool PrintTargets(const Results& results, const std::vector<Dataset>& datasets);

}  // namespace brevanta::bench
