// The window end to end on the offscreen platform: each measured event runs
// its handler and then the paint it causes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QSlider>
#include <QTimer>
#include <unistd.h>

#include "bench.h"
#include "error_reporter.h"
#include "startup.h"
#include "tform1.h"

namespace brevanta::bench {
namespace {

class CountingReporter final : public ErrorReporter {
public:
    void Report(const std::exception& error) override { last = ErrorBoxText(error).toStdString(); }
    std::string last;
};

// The program's own start-up over the dataset's "Prices", run until the
// first comparison is painted.
struct LoadedWindow {
    explicit LoadedWindow(const Dataset& data) {
        if (::chdir(data.dir.c_str()) != 0) throw std::runtime_error("cannot enter " + data.dir.string());
        form = StartUp(*qApp, reporter, "Prices");
        while (form->Timer->isActive())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();
    }
    CountingReporter reporter;
    std::unique_ptr<TForm1> form;
};

// Times `event` followed by the paint it causes, as one iteration.
template <class Event>
double TimeEvent(benchmark::State& state, Event&& event) {
    const auto start = Clock::now();
    event();
    QApplication::processEvents();
    const double ms = Milliseconds(Clock::now() - start);
    state.SetIterationTime(ms / 1000);
    return ms;
}

template <class Body>
void RunWindowBenchmark(benchmark::State& state, const Dataset* data, Body&& body) {
    try {
        LoadedWindow window(*data);
        std::vector<double> times;
        body(state, *window.form, times);
        state.counters["median_ms"] = Median(times);
        if (!window.reporter.last.empty()) state.SkipWithError(window.reporter.last.c_str());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

// A click on another city of the home list.
void CityClick(benchmark::State& state, const Dataset* data) {
    RunWindowBenchmark(state, data, [](benchmark::State& s, TForm1& form, std::vector<double>& times) {
        const int rows = form.CityList1->count();
        int row = 0;
        for (auto _ : s) {
            row = (row + 1) % std::min(rows, 8);
            times.push_back(TimeEvent(s, [&] { form.CityList1->setCurrentRow(row); }));
        }
    });
}

// Picking the state with the most cities as the target state, from another.
void StateChange(benchmark::State& state, const Dataset* data) {
    RunWindowBenchmark(state, data, [data](benchmark::State& s, TForm1& form, std::vector<double>& times) {
        const int big = form.CState2->findText(QString::fromStdString(data->biggestState));
        const int other = big == 0 ? 1 : 0;
        if (big < 0 || other >= form.CState2->count()) {
            s.SkipWithError("no other state to change from");
            return;
        }
        for (auto _ : s) {
            s.PauseTiming();
            form.CState2->setCurrentIndex(other);
            emit form.CState2->activated(other);
            QApplication::processEvents();
            s.ResumeTiming();
            times.push_back(TimeEvent(s, [&] {
                form.CState2->setCurrentIndex(big);
                emit form.CState2->activated(big);  // what the popup does on a pick
            }));
        }
        s.counters["cities"] = form.CityList2->count();
    });
}

// 100 steps of the slider's knob dragged by the mouse, each step painted.
void SliderDrag(benchmark::State& state, const Dataset* data) {
    RunWindowBenchmark(state, data, [](benchmark::State& s, TForm1& form, std::vector<double>& times) {
        int direction = 1;
        for (auto _ : s) {
            const auto start = Clock::now();
            form.TrackBar1->setSliderDown(true);
            for (int step = 0; step < 100; ++step) {
                form.TrackBar1->setSliderPosition(form.TrackBar1->sliderPosition() + direction * 1000);
                QApplication::processEvents();
            }
            form.TrackBar1->setSliderDown(false);
            QApplication::processEvents();
            const double ms = Milliseconds(Clock::now() - start);
            s.SetIterationTime(ms / 1000);
            times.push_back(ms);
            direction = -direction;
        }
    });
}

}  // namespace

void RegisterWindowBenchmarks(const std::vector<Dataset>& datasets, bool smoke) {
    for (const Dataset& data : datasets) {
        struct Case {
            const char* name;
            void (*function)(benchmark::State&, const Dataset*);
            int iterations;
        };
        for (const Case& c : {Case{"CityClick", &CityClick, 200}, Case{"StateChange", &StateChange, 15},
                              Case{"SliderDrag", &SliderDrag, 10}}) {
            auto* bench = benchmark::RegisterBenchmark(("window/" + std::string(c.name) + "/" + data.label).c_str(),
                                                       c.function, &data);
            bench->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(smoke ? 1 : c.iterations);
        }
    }
}

}  // namespace brevanta::bench
