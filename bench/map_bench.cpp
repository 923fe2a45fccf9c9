// The map of every area, in CPU time of the process. As SVG: written from a
// ranking in memory (the colours, the words and the document), and as a whole
// answer (reading and ranking the places, reading the shapes, writing), each
// run in turn with the terminal's csv ranking of the same file, to /dev/null.
// In the window: the map alone at its size on the offscreen platform, its
// first paint (the shapes read, their paths built, coloured and painted) and
// a pointer's move answered with the tool tip's text.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <cstdio>
#include <ctime>
#include <memory>

#include "bench/bench.h"
#include "main_window/ranking_map.h"
#include "map/map_svg.h"
#include "terminal/answers.h"

namespace brevanta::bench {
namespace {

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

template <class Work>
double CpuTimed(Work&& work) {
    const double start = CpuMs();
    work();
    return CpuMs() - start;
}

// /dev/null with the program's own standard output buffer.
struct Sink {
    Sink() : file(std::fopen("/dev/null", "w"), &std::fclose) {
        if (!file) throw std::runtime_error("cannot open /dev/null");
        std::setvbuf(file.get(), nullptr, _IOFBF, 1 << 16);
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file;
};

void CsvAnswer(const Dataset& data, const std::string& home) {
    PriceStore store(DecimalSeparator("."), data.file.string());
    terminal::Request request;
    request.from = home;
    request.salary = 100000;
    request.format = terminal::Format::Csv;
    Sink sink;
    terminal::Output out(sink.file.get()), err;
    if (terminal::Answer(request, store, {DecimalSeparator(".")}, out, err) != terminal::kAnswered)
        throw std::runtime_error(err.Held());
}

MapRequest Request(std::uint32_t home) {
    MapRequest request;
    request.salary = 100000;
    request.home = home;
    return request;
}

// What a --format svg answer would do: every place read and ranked against
// the first, in one reading; the shapes read; the document written.
void SvgAnswer(const Dataset& data) {
    PriceStore store(DecimalSeparator("."), data.file.string());
    const Deadline deadline;
    ReadTransaction reading(store);
    const Places places = ReadPlaces(store, deadline, true);
    const Ranking ranking = Rank(store, places, places.Key(0), 100000, std::nullopt, deadline);
    reading.Finish();
    const MapAreas areas(PlaceFile(BREVANTA_PLACES_FILE).ReadShapes(deadline));
    Sink sink;
    terminal::Output(sink.file.get()) << MapSvg(areas, MapPicture(areas, places, ranking, Request(0)), "every area");
}

void Svg(benchmark::State& state, const Dataset* data) {
    std::vector<double> csv, whole, written, wholeRatio, writtenRatio;
    try {
        PriceStore store(DecimalSeparator("."), data->file.string());
        const Places places = ReadPlaces(store, Deadline{}, true);
        const Ranking ranking = Rank(store, places, places.Key(0), 100000, std::nullopt, Deadline{});
        const std::string home = PlaceNames(places).Place(0);
        const MapAreas areas(PlaceFile(BREVANTA_PLACES_FILE).ReadShapes(Deadline{}));
        const auto write = [&] {
            Sink sink;
            terminal::Output(sink.file.get())
                << MapSvg(areas, MapPicture(areas, places, ranking, Request(0)), "every area");
        };
        int turn = 0;
        for (auto _ : state) {
            double ms[3] = {};
            for (int i = 0; i < 3; ++i) {
                switch ((turn + i) % 3) {
                    case 0:
                        ms[0] = CpuTimed([&] { CsvAnswer(*data, home); });
                        break;
                    case 1:
                        ms[1] = CpuTimed([&] { SvgAnswer(*data); });
                        break;
                    default:
                        ms[2] = CpuTimed(write);
                }
            }
            ++turn;
            state.SetIterationTime(ms[2] / 1000);
            csv.push_back(ms[0]);
            whole.push_back(ms[1]);
            written.push_back(ms[2]);
            wholeRatio.push_back(ms[1] / ms[0]);
            writtenRatio.push_back(ms[2] / ms[0]);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    state.counters["csv_ms"] = Median(csv);
    state.counters["answer_ms"] = Median(whole);
    state.counters["written_ms"] = Median(written);
    state.counters["answer_vs_csv"] = Median(wholeRatio);
    state.counters["written_vs_csv"] = Median(writtenRatio);
}

// A fresh map each time, shown at its size: its first paint; then the
// pointer moved from area to area, each move followed by the resting
// pointer's tool tip.
void Window(benchmark::State& state, const Dataset* data) {
    std::vector<double> first, built, painted, hovers;
    try {
        PriceStore store(DecimalSeparator("."), data->file.string());
        const Places places = ReadPlaces(store, Deadline{}, true);
        const Ranking ranking = Rank(store, places, places.Key(0), 100000, std::nullopt, Deadline{});
        const PlaceFile placeFile(BREVANTA_PLACES_FILE);
        for (auto _ : state) {
            RankingMap map;
            map.resize(map.sizeHint());
            map.show();
            QApplication::processEvents();
            double build = 0, paint = 0;
            const double whole = CpuTimed([&] {
                build = CpuTimed([&] { map.SetShapes(placeFile.ReadShapes(Deadline{})); });
                map.SetRanking(places, ranking, Request(0));
                map.SetOrder(ranking.Order());
                paint = CpuTimed([&] { map.repaint(); });
            });
            state.SetIterationTime(whole / 1000);
            first.push_back(whole);
            built.push_back(build);
            painted.push_back(paint);
            for (std::size_t shape = 0; shape < map.Areas().Count(); shape += 5) {
                const QPointF at = map.LabelPoint(shape);
                hovers.push_back(CpuTimed([&] {
                    QMouseEvent move(QEvent::MouseMove, at, map.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                                     Qt::NoModifier);
                    QApplication::sendEvent(&map, &move);
                    QHelpEvent rest(QEvent::ToolTip, at.toPoint(), map.mapToGlobal(at.toPoint()));
                    QApplication::sendEvent(&map, &rest);
                }));
                if (QToolTip::text().isEmpty()) throw std::runtime_error("no tool tip over an area");
            }
            QToolTip::hideText();
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    state.counters["first_paint_ms"] = Median(first);
    state.counters["paths_ms"] = Median(built);
    state.counters["paint_ms"] = Median(painted);
    state.counters["hover_ms"] = Median(hovers);
}

}  // namespace

void RegisterMapBenchmarks(const std::vector<Dataset>& datasets, bool smoke) {
    // The place file's shapes are the shipped areas': only the shipped file has a map.
    for (const Dataset& data : datasets) {
        if (data.label != "shipped") continue;
        benchmark::RegisterBenchmark(("map/Svg/" + data.label).c_str(), Svg, &data)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(smoke ? 1 : 40);
        benchmark::RegisterBenchmark(("map/Window/" + data.label).c_str(), Window, &data)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(smoke ? 1 : 20);
    }
}

}  // namespace brevanta::bench
