#include <cstdio>
#include <optional>

#include "bench.h"

namespace brevanta::bench {
namespace {

std::optional<double> Counter(const Results& results, const std::string& bench, const std::string& counter) {
    const auto found = results.counters.find(bench);
    if (found == results.counters.end()) return std::nullopt;
    const auto value = found->second.find(counter);
    if (value == found->second.end()) return std::nullopt;
    return value->second;
}

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

bool PrintTargets(const Results& results, const std::vector<Dataset>& datasets) {
    bool allMet = true;
    std::printf("\n| measure | price file | median | floor | vs floor | target | result |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    auto row = [&](const std::string& measure, const std::string& file, const std::string& median,
                   const std::string& floor, const std::string& versus, const std::string& target,
                   std::optional<bool> met) {
        if (met && !*met) allMet = false;
        std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", measure.c_str(), file.c_str(), median.c_str(),
                    floor.c_str(), versus.c_str(), target.empty() ? "-" : target.c_str(),
                    met ? (*met ? "pass" : "FAIL") : "-");
    };

    auto startUp = [&](const std::string& label, std::optional<double> limit) {
        const std::string bench = "startup/" + label;
        const auto ms = Counter(results, bench, "median_ms");
        const auto floor = Counter(results, bench, "floor_ms");
        const auto ratio = Counter(results, bench, "ratio");
        if (!ms || !floor || !ratio) {
            if (limit) row("start-up to first comparison", label, "not measured", "", "", "", std::nullopt);
            return;
        }
        row("start-up to first comparison", label, Format("%.1f ms", *ms), Format("%.1f ms", *floor),
            Format("%.2f x", *ratio), limit ? Format("<= %.2f x", *limit) : "",
            limit ? std::optional<bool>(*ratio <= *limit) : std::nullopt);
    };
    auto memory = [&](const std::string& label, double allowanceMiB) {
        const std::string bench = "startup/" + label;
        const auto peak = Counter(results, bench, "peak_MiB");
        const auto floor = Counter(results, bench, "floor_peak_MiB");
        if (!peak || !floor) {
            row("peak resident memory at start-up", label, "not measured", "", "", "", std::nullopt);
            return;
        }
        row("peak resident memory at start-up", label, Format("%.1f MiB", *peak), Format("%.1f MiB", *floor),
            Format("%+.1f MiB", *peak - *floor), Format("<= floor + %.0f MiB", allowanceMiB),
            *peak - *floor <= allowanceMiB);
    };
    auto event = [&](const std::string& measure, const std::string& bench, const std::string& label,
                     std::optional<double> limitMs) {
        const auto ms = Counter(results, bench + "/" + label, "median_ms");
        if (!ms) {
            if (limitMs) row(measure, label, "not measured", "", "", "", std::nullopt);
            return;
        }
        row(measure, label, Format("%.3f ms", *ms), "", "", limitMs ? Format("<= %.0f ms", *limitMs) : "",
            limitMs ? std::optional<bool>(*ms <= *limitMs) : std::nullopt);
    };

    const std::string largest = "10^6";
    for (const Dataset& data : datasets) {
        std::optional<double> limit;
        if (data.label == "shipped") limit = 1.25;
        if (data.label == largest) limit = 1.6;
        startUp(data.label, limit);
    }
    if (const auto floorMs = Counter(results, "startup/floor", "median_ms"))
        row("bare window start-up (the floor)", "-", Format("%.1f ms", *floorMs), "", "", "", std::nullopt);
    event("city click (UpdateComparison)", "window/CityClick", largest, 1.0);
    const auto cities = Counter(results, "window/StateChange/" + largest, "cities");
    event("state change filling " + (cities ? Format("%.0f", *cities) : std::string("20000")) + " cities",
          "window/StateChange", largest, 50.0);
    event("slider drag, 100 steps", "window/SliderDrag", largest, std::nullopt);
    memory("shipped", 8);
    memory(largest, 64);
    return allMet;
}

}  // namespace brevanta::bench
