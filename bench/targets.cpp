/*
 * Turns the counters the benchmarks have collected into a Markdown table on standard output, and
 * tells whether every limit in it was met. Values are looked up by benchmark name and counter
 * name, so both must match what the benchmarks register and set. Each table row goes through the
 * `row` lambda, the one place that prints a verdict and clears `allMet`. A missing counter gives a
 * row saying "not measured" or no row at all, and neither counts as a failure, so the result
 * speaks only for what was measured.
 */
#include <cstdio>
#include <tuple>
#include <optional>

#include "bench/bench.h"
#include "price_store/query_limits.h"

namespace brevanta::bench {
namespace {

// Empty when either the benchmark or the counter is absent, which keeps "not measured" apart from
// a measured zero.
std::optional<double> Counter(const Results& results, const std::string& bench, const std::string& counter) {
    const auto found = results.counters.find(bench);
    if (found == results.counters.end()) return std::nullopt;
    const auto value = found->second.find(counter);
    if (value == found->second.end()) return std::nullopt;
    return value->second;
}

// `format` must take exactly one double. Text beyond 63 characters is cut off, so this suits
// single figures with their unit, not whole sentences.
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
        // `met` has three states: true prints pass, false prints FAIL and settles the function's
        // result, and empty prints a dash for a row that is only information. Nothing sets
        // `allMet` back to true, so one failure anywhere is enough.
        if (met && !*met) allMet = false;
        std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", measure.c_str(), file.c_str(), median.c_str(),
                    floor.c_str(), versus.c_str(), target.empty() ? "-" : target.c_str(),
                    met ? (*met ? "pass" : "FAIL") : "-");
    };

    auto startUp = [&](const std::string& platform, const std::string& label, double cpuLimit, double wallLimit) {
        const std::string bench = "startup/" + platform + "/" + label;
        const std::string where = label + ", " + platform;
        // Each kind builds its counter names from its own word: "cpu" reads cpu_ms, c_cpu_ms and
        // cpu_vs_c. The pairs hold std::string so that the suffixes can be appended.
        for (const auto& [kind, limit] :
             {std::pair{std::string("cpu"), cpuLimit}, std::pair{std::string("wall"), wallLimit}}) {
            const auto ms = Counter(results, bench, kind + "_ms");
            const auto floor = Counter(results, bench, "c_" + kind + "_ms");
            // The median of the ratios taken in each iteration, so it may differ a little from the
            // printed median divided by the printed floor.
            const auto ratio = Counter(results, bench, kind + "_vs_c");
            const std::string measure = "start-up to first comparison, " + kind + " time, vs floor (c)";
            if (!ms || !floor || !ratio) {
                row(measure, where, "not measured", "", "", "", std::nullopt);
                continue;
            }
            // The unrounded ratio is judged, not the printed one: 1.104 shows as 1.10 x and still
            // fails a limit of 1.10.
            row(measure, where, Format("%.1f ms", *ms), Format("%.1f ms", *floor), Format("%.2f x", *ratio),
                Format("<= %.2f x", limit), *ratio <= limit);
            // The label floor is shown for comparison only. It has no target, and when its
            // counters are absent the row is left out without a word.
            const auto labelFloor = Counter(results, bench, "b_" + kind + "_ms");
            const auto labelRatio = Counter(results, bench, kind + "_vs_b");
            if (labelFloor && labelRatio)
                row("start-up to first comparison, " + kind + " time, vs floor (b)", where, Format("%.1f ms", *ms),
                    Format("%.1f ms", *labelFloor), Format("%.2f x", *labelRatio), "", std::nullopt);
        }
    };
    auto memory = [&](const std::string& platform, const std::string& label, double limit) {
        const std::string bench = "startup/" + platform + "/" + label;
        const auto peak = Counter(results, bench, "peak_MiB");
        const auto floor = Counter(results, bench, "c_peak_MiB");
        const std::string where = label + ", " + platform;
        const std::string measure = "peak resident memory at start-up, vs floor (c)";
        // Start-up stores no ratio for memory, so the two median peaks are divided here, unlike
        // the times above.
        if (!peak || !floor) {
            row(measure, where, "not measured", "", "", "", std::nullopt);
            return;
        }
        row(measure, where, Format("%.1f MiB", *peak), Format("%.1f MiB", *floor), Format("%.2f x", *peak / *floor),
            Format("<= %.2f x", limit), *peak / *floor <= limit);
    };
    // An event against its floor, run in turn with it: the same widget
    // updates with every value already in memory.
    auto event = [&](const std::string& measure, const std::string& bench, const std::string& label,
                     std::optional<double> limit) {
        const std::string name = bench + "/" + label;
        const auto ms = Counter(results, name, "median_ms");
        const auto floor = Counter(results, name, "floor_ms");
        const auto ratio = Counter(results, name, "vs_floor");
        // With a limit, all three counters are needed, which is why `floor` and `ratio` can be
        // read unchecked in the last row below. Without one, the median alone is enough, and its
        // absence prints nothing.
        if (!ms || (limit && (!floor || !ratio))) {
            if (limit) row(measure + ", vs its floor", label, "not measured", "", "", "", std::nullopt);
            return;
        }
        if (!limit) {
            row(measure, label, Format("%.3f ms", *ms), "", "", "", std::nullopt);
            return;
        }
        row(measure + ", vs its floor", label, Format("%.3f ms", *ms), Format("%.3f ms", *floor),
            Format("%.2f x", *ratio), Format("<= %.2f x", *limit), *ratio <= *limit);
    };

    const std::string largest = kLargest;
    for (const std::string& platform : StartUpPlatforms()) {
        startUp(platform, "shipped", 1.10, 1.12);
        memory(platform, "shipped", 1.07);
    }
    // Asked for whether or not the largest file was measured; without it these rows say "not
    // measured". The event and terminal rows for that file depend on `largestMeasured` instead.
    for (const std::string& platform : StartUpPlatforms())
        startUp(platform, largest, 1.25, 1.25);
    bool largestMeasured = false;
    for (const Dataset& data : datasets)
        largestMeasured = largestMeasured || data.label == largest;
    event("city click (UpdateComparison)", "window/CityClick", "shipped", 1.9);
    event("state change", "window/StateChange", "shipped", 1.6);
    if (largestMeasured) {
        event("city click (UpdateComparison)", "window/CityClick", largest, 1.9);
        // Used only in the row's wording, never in the verdict; if the counter is missing, the
        // text falls back to 20000.
        const auto cities = Counter(results, "window/StateChange/" + largest, "cities");
        event("state change filling " + (cities ? Format("%.0f", *cities) : std::string("20000")) + " cities",
              "window/StateChange", largest, 2.7);
        event("slider drag, 100 steps", "window/SliderDrag", largest, std::nullopt);
    }
    // The terminal's ranking of every area: what the answer time bounds (reading
    // the figures, finding the home, ranking) and the whole answers, each
    // against listing the states and reading every row once.
    auto terminal = [&](const std::string& label, double rankLimit, double answerLimit) {
        const std::string bench = "terminal/Rank/" + label;
        // One floor serves all three kinds, so without it each of them is reported as not
        // measured.
        const auto floor = Counter(results, bench, "floor_ms");
        const std::pair<std::string, std::string> kinds[] = {{"rank", "ranking every area (read, find, rank)"},
                                                             {"text", "ranking every area, whole answer as text"},
                                                             {"csv", "ranking every area, whole answer as csv"}};
        for (const auto& [kind, measure] : kinds) {
            const auto ms = Counter(results, bench, kind + "_ms");
            const auto ratio = Counter(results, bench, kind + "_vs_floor");
            // Only the bare ranking gets the tighter limit. The text and csv answers share the
            // other, which leaves room for writing the output.
            const double limit = kind == "rank" ? rankLimit : answerLimit;
            if (!ms || !floor || !ratio) {
                row(measure + ", vs its floor", label, "not measured", "", "", "", std::nullopt);
                continue;
            }
            row(measure + ", vs its floor", label, Format("%.3f ms", *ms), Format("%.3f ms", *floor),
                Format("%.2f x", *ratio), Format("<= %.2f x", limit), *ratio <= limit);
        }
    };
    terminal("shipped", 2.0, 2.5);
    const auto shippedText = Counter(results, "terminal/Rank/shipped", "text_ms");
    // The yardstick for several rows further down as well: the map's first paint and the opening
    // of the ranking window. Without the offscreen start-up run on the shipped file all of these
    // are left out.
    const auto startUpWall = Counter(results, "startup/offscreen/shipped", "wall_ms");
    // A quotient of medians from two separate benchmarks, not of runs made in turn. With a
    // start-up of 200 ms the answer may take 30 ms.
    if (shippedText && startUpWall)
        row("ranking every area, whole answer as text, vs start-up", "shipped, offscreen",
            Format("%.3f ms", *shippedText), Format("%.1f ms", *startUpWall),
            Format("%.3f x", *shippedText / *startUpWall), "<= 0.15 x", *shippedText / *startUpWall <= 0.15);
    // The map of every area: as SVG against the csv ranking, in CPU time, run
    // in turn; in the window, its first paint against start-up and a
    // pointer's move answered with its tool tip.
    {
        const std::string svg = "map/Svg/shipped", window = "map/Window/shipped";
        const auto csv = Counter(results, svg, "csv_ms");
        // A limit of 0.0 means none: the target stays empty and the verdict is a dash. It has to
        // be written as a double, because tuples of different types cannot share one braced list.
        for (const auto& [kind, measure, limit] :
             {std::tuple{"written", "the map of every area as SVG, written, cpu time, vs the csv ranking", 1.5},
              std::tuple{"answer", "the map of every area as a whole SVG answer, cpu time, vs the csv ranking", 0.0}}) {
            // `kind` is a plain character pointer here, so it is made a string before the suffix
            // is added. "written" then reads written_ms and written_vs_csv, the names the Svg
            // benchmark sets.
            const auto ms = Counter(results, svg, std::string(kind) + "_ms");
            const auto ratio = Counter(results, svg, std::string(kind) + "_vs_csv");
            if (!ms || !csv || !ratio) {
                row(measure, "shipped", "not measured", "", "", "", std::nullopt);
                continue;
            }
            row(measure, "shipped", Format("%.3f ms", *ms), Format("%.3f ms", *csv), Format("%.2f x", *ratio),
                limit > 0 ? Format("<= %.2f x", limit) : "",
                limit > 0 ? std::optional<bool>(*ratio <= limit) : std::nullopt);
        }
        if (const auto paths = Counter(results, window, "paths_ms"))
            row("the window's map: the shapes read and their paths built", "shipped", Format("%.2f ms", *paths), "", "",
                "", std::nullopt);
        // A fixed time, not a ratio, so the verdict depends on the speed of the machine. The same
        // holds for the tool tip's 1 ms below.
        if (const auto paint = Counter(results, window, "paint_ms"))
            row("the window's map: its first paint, cpu time", "shipped", Format("%.2f ms", *paint), "", "", "<= 15 ms",
                *paint <= 15);
        const auto first = Counter(results, window, "first_paint_ms");
        // The map's figure is CPU time and includes reading the shapes and building their paths;
        // the start-up it is held against is wall time.
        if (first && startUpWall)
            row("the window's map: shapes read, paths built, coloured and painted, cpu time, vs start-up",
                "shipped, offscreen", Format("%.2f ms", *first), Format("%.1f ms", *startUpWall),
                Format("%.3f x", *first / *startUpWall), "<= 0.50 x", *first / *startUpWall <= 0.5);
        if (const auto hover = Counter(results, window, "hover_ms"))
            row("the window's map: a pointer's move to its tool tip's text, cpu time, median", "shipped",
                Format("%.3f ms", *hover), "", "", "<= 1 ms", *hover <= 1);
    }
    // The terminal's whole process against the sqlite3 shell's computing the same table.
    const auto shell = Counter(results, "terminal/Process/shipped", "cpu_vs_other");
    const auto processMs = Counter(results, "terminal/Process/shipped", "cpu_ms");
    const auto shellMs = Counter(results, "terminal/Process/shipped", "other_cpu_ms");
    // `shell` is already the ratio, the other two are the times behind it. Unlike most single rows
    // here, this one is printed even when something is missing.
    if (shell && processMs && shellMs)
        row("ranking every area as csv, whole process, cpu time, vs the sqlite3 shell", "shipped",
            Format("%.2f ms", *processMs), Format("%.2f ms", *shellMs), Format("%.2f x", *shell), "<= 1.00 x",
            *shell <= 1.00);
    else
        row("ranking every area as csv, whole process, cpu time, vs the sqlite3 shell", "shipped", "not measured", "",
            "", "", std::nullopt);
    // What starting the window through brevanta adds: its own start and the exec.
    const auto execCpu = Counter(results, "front/Exec/shipped", "cpu_diff_ms");
    const auto execWall = Counter(results, "front/Exec/shipped", "wall_diff_ms");
    // Differences in milliseconds, not ratios, shown without a target. Both counters are needed
    // for either row.
    if (execCpu && execWall) {
        row("the window started through brevanta, extra cpu time", "shipped, offscreen", Format("%.2f ms", *execCpu),
            "", "", "", std::nullopt);
        row("the window started through brevanta, extra wall time", "shipped, offscreen", Format("%.2f ms", *execWall),
            "", "", "", std::nullopt);
    }
    // The window's ranking of every area: opened against start-up on the
    // shipped file; opened, sorted and filtered within the answer time and
    // the memory bound on the largest.
    const auto rankingOpen = Counter(results, "window/Ranking/shipped", "median_ms");
    // Judged against start-up here; in the loop below the same kind of counter is held against the
    // answer time, on the larger files.
    if (rankingOpen && startUpWall)
        row("opening the ranking window, painted, vs start-up", "shipped, offscreen", Format("%.3f ms", *rankingOpen),
            Format("%.1f ms", *startUpWall), Format("%.3f x", *rankingOpen / *startUpWall), "<= 0.15 x",
            *rankingOpen / *startUpWall <= 0.15);
    // On the largest file, and on one at the ranking's own bound with long names.
    for (const std::string& file : {largest, std::string(kLongNames)}) {
        // Taken from the program's own limit and turned into milliseconds as a double, so the
        // table follows when AnswerTime is changed and the division keeps its fraction.
        const double answerMs = std::chrono::duration<double, std::milli>(AnswerTime).count();
        const std::string bench = "window/Ranking/" + file;
        for (const auto& [counter, measure] : {std::pair{"median_ms", "opening the ranking window, painted"},
                                               std::pair{"salary_ms", "a salary step with the ranking open, painted"},
                                               std::pair{"sort_ms", "sorting the ranking by a column, painted"},
                                               std::pair{"filter_ms", "filtering the ranking, painted"}}) {
            // Each counter stands alone: one that is missing drops its own row and leaves the
            // others of the same benchmark.
            if (const auto ms = Counter(results, bench, counter))
                row(std::string(measure) + ", vs the answer time", file, Format("%.1f ms", *ms),
                    Format("%.0f ms", answerMs), Format("%.2f x", *ms / answerMs), "<= 1.00 x", *ms / answerMs <= 1.00);
        }
        if (const auto resident = Counter(results, bench, "resident_MiB"))
            row("resident memory with the ranking open", file, Format("%.1f MiB", *resident), "", "", "<= 150 MiB",
                *resident <= 150);
    }
    // The terminal's whole process on the largest file: an answer or a bound's
    // message within the answer time, and under 150 MiB either way.
    if (const auto peak = Counter(results, "terminal/Largest/" + largest, "peak_MiB")) {
        const double answerMs = std::chrono::duration<double, std::milli>(AnswerTime).count();
        // Looked up only once the peak is known, so a run without a memory figure shows neither
        // row, even if its wall time was recorded.
        const auto wallMs = Counter(results, "terminal/Largest/" + largest, "wall_ms");
        row("terminal ranking as csv, whole process, peak memory", largest, Format("%.1f MiB", *peak), "", "",
            "<= 150 MiB", *peak <= 150);
        if (wallMs)
            row("terminal ranking as csv, whole process, wall time, vs the answer time", largest,
                Format("%.0f ms", *wallMs), Format("%.0f ms", answerMs), Format("%.2f x", *wallMs / answerMs),
                "<= 1.00 x", *wallMs <= answerMs);
    }
    // One Tab of the bash completion after --from, through bash: instant on
    // the shipped file, within the answer time on the largest.
    for (const std::string& file : {std::string("shipped"), largest}) {
        const double answerMs = std::chrono::duration<double, std::milli>(AnswerTime).count();
        for (const auto& [bench, measure] :
             {std::pair{"terminal/Complete/", "one Tab of the completion, two letters typed, whole process (bash)"},
              std::pair{"terminal/CompleteEvery/", "one Tab of the completion, nothing typed, whole process (bash)"}}) {
            const auto ms = Counter(results, bench + file, "wall_ms");
            if (!ms) continue;
            // The shipped file has a fixed bound of 100 ms for a Tab, the largest only the answer
            // time, and the row's wording changes with it.
            if (file == "shipped")
                row(measure, file, Format("%.1f ms", *ms), "", "", "<= 100 ms", *ms <= 100);
            else
                row(std::string(measure) + ", vs the answer time", file, Format("%.0f ms", *ms),
                    Format("%.0f ms", answerMs), Format("%.2f x", *ms / answerMs), "<= 1.00 x", *ms <= answerMs);
        }
    }
    // The ranking window's largest copy allowed and the refusal of a larger one, as a whole process.
    {
        const std::string bench = "window/Copy/" + largest;
        const double answerMs = std::chrono::duration<double, std::milli>(AnswerTime).count();
        // A refusal is timed and judged like a successful copy: it has to come within the answer
        // time too.
        for (const auto& [counter, measure] :
             {std::pair{"copy_ms", "copying the ranking's largest selection allowed, whole process"},
              std::pair{"refusal_ms", "refusing a copy of every row, whole process"}})
            if (const auto ms = Counter(results, bench, counter))
                row(std::string(measure) + ", vs the answer time", largest, Format("%.1f ms", *ms),
                    Format("%.0f ms", answerMs), Format("%.2f x", *ms / answerMs), "<= 1.00 x", *ms <= answerMs);
        if (const auto peak = Counter(results, bench, "peak_MiB"))
            row("the window copying the ranking, whole process, peak memory", largest, Format("%.1f MiB", *peak), "",
                "", "<= 150 MiB", *peak <= 150);
    }
    if (largestMeasured) {
        // Looser multiples of the floor than the 2.0 and 2.5 of the shipped file. The ranking is
        // also held against the answer time itself below, so it can pass one test and fail the
        // other.
        terminal(largest, 4.0, 8.0);
        const auto rank = Counter(results, "terminal/Rank/" + largest, "rank_ms");
        const double answerMs = std::chrono::duration<double, std::milli>(AnswerTime).count();
        const auto interrupted = Counter(results, "terminal/Rank/" + largest, "interrupted");
        // A row appears only when something was interrupted, and then it always fails, since the
        // target is none. A count of zero or a missing counter prints nothing.
        if (interrupted && *interrupted > 0)
            row("answers interrupted by the answer time", largest, Format("%.0f", *interrupted), "", "", "0", false);
        if (rank)
            row("ranking every area (read, find, rank), vs the answer time", largest, Format("%.1f ms", *rank),
                Format("%.0f ms", answerMs), Format("%.2f x", *rank / answerMs), "<= 1.00 x", *rank / answerMs <= 1.00);
    }
    return allMet;
}

}  // namespace brevanta::bench
