// The window end to end on the offscreen platform: each measured event runs
// its handler and then the paint it causes.
#include <benchmark/benchmark.h>

#include <array>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSlider>
#include <QHeaderView>
#include <QLineEdit>
#include <QTimer>
#include <fstream>
#include <unistd.h>

#include "bench/bench.h"
#include "main_window/error_reporter.h"
#include "app/startup.h"
#include "main_window/ranking_model.h"
#include "main_window/ranking_window.h"
#include "main_window/tform1.h"

namespace brevanta::bench {
namespace {

class CountingReporter final : public ErrorReporter {
public:
    void Report(const std::exception& error) override { last = ErrorBoxText(error); }
    std::string last;
};

// The program's own start-up over the dataset's "Prices", run until the
// first comparison is painted.
struct LoadedWindow {
    explicit LoadedWindow(const Dataset& data) {
        if (::chdir(data.dir.c_str()) != 0) throw std::runtime_error("cannot enter " + data.dir.string());
        form = StartUp(*qApp, reporter, "Prices");
        bool loaded = false;
        const QMetaObject::Connection done =
            QObject::connect(form.get(), &TForm1::firstLoadFinished, [&loaded] { loaded = true; });
        while (!loaded)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(done);
        QApplication::processEvents();
    }
    CountingReporter reporter;
    std::unique_ptr<TForm1> form;
};

// `event` followed by the paint it causes, in ms.
template <class Event>
double Timed(Event&& event) {
    const auto start = Clock::now();
    event();
    QApplication::processEvents();
    return Milliseconds(Clock::now() - start);
}

// The event's times and, where it has one, its floor's: the same widget
// updates with every value already in memory (no store, no comparison), run
// in turn with the event, and the ratio of each pair.
struct Samples {
    std::vector<double> times, floorTimes, ratios;
};

template <class Body>
void RunWindowBenchmark(benchmark::State& state, const Dataset* data, Body&& body) {
    try {
        LoadedWindow window(*data);
        Samples samples;
        body(state, *window.form, samples);
        state.counters["median_ms"] = Median(samples.times);
        if (!samples.floorTimes.empty()) {
            state.counters["floor_ms"] = Median(samples.floorTimes);
            state.counters["vs_floor"] = Median(samples.ratios);
        }
        if (!window.reporter.last.empty()) state.SkipWithError(window.reporter.last.c_str());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

// Runs `event` and `floor` once each, in an order that alternates with `turn`,
// each after `before`, and keeps their times and ratio.
template <class Before, class Event, class Floor>
void RunPair(benchmark::State& state, Samples& samples, int turn, Before&& before, Event&& event, Floor&& floor) {
    double eventMs = 0, floorMs = 0;
    for (int i = 0; i < 2; ++i) {
        before();
        QApplication::processEvents();
        if ((turn + i) % 2 == 0)
            eventMs = Timed(event);
        else
            floorMs = Timed(floor);
    }
    state.SetIterationTime(eventMs / 1000);
    samples.times.push_back(eventMs);
    samples.floorTimes.push_back(floorMs);
    samples.ratios.push_back(eventMs / floorMs);
}

// What a comparison writes: the caption, the salary and its place, each
// category's difference.
struct Captions {
    QString comparable, salary;
    std::array<QString, CategoryCount> percent;
    QPoint salaryAt;
};

Captions ReadCaptions(const TForm1& form) {
    Captions c{form.lComparable->text(), form.lSalary->text(), {}, form.lSalary->pos()};
    const auto categories = form.CategoryControls();
    for (std::size_t k = 0; k < CategoryCount; ++k)
        c.percent[k] = categories[k].result->text();
    return c;
}

void ShowCaption(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

// The widget updates of a comparison whose texts are known.
void ShowCaptions(TForm1& form, const Captions& c) {
    ShowCaption(form.lComparable, c.comparable);
    form.lSalary->move(c.salaryAt);
    ShowCaption(form.lSalary, c.salary);
    const auto categories = form.CategoryControls();
    for (std::size_t k = 0; k < CategoryCount; ++k)
        ShowCaption(categories[k].result, c.percent[k]);
}

// A click on another city of the home list, and its floor: the same
// selection without the handler, then the captions that click wrote. The
// rows run in a cycle of odd length, so the click and the floor take turns on
// every row.
void CityClick(benchmark::State& state, const Dataset* data) {
    RunWindowBenchmark(state, data, [](benchmark::State& s, TForm1& form, Samples& samples) {
        int rows = std::min(form.CityList1->count(), 7);
        if (rows % 2 == 0) --rows;
        if (rows < 3) {
            s.SkipWithError("too few cities to click");
            return;
        }
        std::vector<Captions> shown;
        for (int row = 0; row < rows; ++row) {
            form.CityList1->setCurrentRow(row);
            shown.push_back(ReadCaptions(form));
        }
        int row = 0, turn = 0;
        const auto next = [&] { row = (row + 1) % rows; };
        for (auto _ : s) {
            RunPair(
                s, samples, turn++, next, [&] { form.CityList1->setCurrentRow(row); },
                [&] {
                    {
                        const QSignalBlocker blocker(form.CityList1);
                        form.CityList1->setCurrentRow(row);
                    }
                    ShowCaptions(form, shown[static_cast<std::size_t>(row)]);
                });
        }
    });
}

// Picking the state with the most cities as the target state, from another,
// and its floor: the same picker, list and captions, filled from memory.
void StateChange(benchmark::State& state, const Dataset* data) {
    RunWindowBenchmark(state, data, [data](benchmark::State& s, TForm1& form, Samples& samples) {
        const int big = form.CState2->findText(QString::fromStdString(data->biggestState));
        const int other = big == 0 ? 1 : 0;
        if (big < 0 || other >= form.CState2->count()) {
            s.SkipWithError("no other state to change from");
            return;
        }
        const auto pick = [&](int index) {
            form.CState2->setCurrentIndex(index);
            emit form.CState2->activated(index);  // what the popup does on a pick
        };
        pick(big);
        QStringList names;
        QVariantList tags;
        for (int i = 0; i < form.CityList2->count(); ++i) {
            names << form.CityList2->item(i)->text();
            tags << form.CityList2->item(i)->data(Qt::UserRole);
        }
        const Captions shown = ReadCaptions(form);
        int turn = 0;
        for (auto _ : s) {
            RunPair(
                s, samples, turn++, [&] { pick(other); }, [&] { pick(big); },
                [&] {
                    form.CState2->setCurrentIndex(big);
                    QListWidget* list = form.CityList2;
                    list->setUpdatesEnabled(false);
                    {
                        const QSignalBlocker blocker(list);
                        list->clear();
                        list->addItems(names);
                        const QSignalBlocker modelBlocker(list->model());
                        for (int i = 0; i < tags.size(); ++i)
                            list->item(i)->setData(Qt::UserRole, tags[i]);
                    }
                    list->setUpdatesEnabled(true);
                    {
                        const QSignalBlocker blocker(list);
                        list->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
                    }
                    ShowCaptions(form, shown);
                });
        }
        s.counters["cities"] = form.CityList2->count();
    });
}

// 100 steps of the slider's knob dragged by the mouse, each step painted.
void SliderDrag(benchmark::State& state, const Dataset* data) {
    RunWindowBenchmark(state, data, [](benchmark::State& s, TForm1& form, Samples& samples) {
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
            samples.times.push_back(ms);
            direction = -direction;
        }
    });
}

double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return -1;
}

// The ranking of every area opened as Ctrl+R opens it, until painted; then a
// new salary typed in the main window (one step, as one key or one slider step
// makes), a sort by the comparable salary, highest first, and a filter of two
// letters, each until painted; then closed.
void RankingWindowOpen(benchmark::State& state, const Dataset* data) {
    RunWindowBenchmark(state, data, [](benchmark::State& s, TForm1& form, Samples& samples) {
        std::vector<double> salaries, sorts, filters;
        double resident = 0;
        s.counters["before_MiB"] = ResidentMiB();
        for (auto _ : s) {
            const double ms = Timed([&] { form.Guarded([&] { form.OpenRanking(); }); });
            s.SetIterationTime(ms / 1000);
            samples.times.push_back(ms);
            RankingWindow& ranking = *form.Ranking;
            resident = std::max(resident, ResidentMiB());
            const QString salary = QString::number(form.TSalary->text().toInt() == 85000 ? 85001 : 85000);
            salaries.push_back(Timed([&] { form.TSalary->setText(salary); }));
            resident = std::max(resident, ResidentMiB());
            sorts.push_back(
                Timed([&] { ranking.Table->sortByColumn(RankingModel::SalaryColumn, Qt::DescendingOrder); }));
            filters.push_back(Timed([&] { ranking.Filter->setText(QStringLiteral("an")); }));
            resident = std::max(resident, ResidentMiB());
            ranking.Filter->clear();
            ranking.Table->sortByColumn(-1, Qt::AscendingOrder);
            ranking.close();
            QApplication::processEvents();
        }
        s.counters["salary_ms"] = Median(salaries);
        s.counters["sort_ms"] = Median(sorts);
        s.counters["filter_ms"] = Median(filters);
        s.counters["resident_MiB"] = resident;
    });
}

}  // namespace

void RegisterRankingAtItsBound(const Dataset& longNames) {
    benchmark::RegisterBenchmark(("window/Ranking/" + longNames.label).c_str(), &RankingWindowOpen, &longNames)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(5);
}

void RegisterWindowBenchmarks(const std::vector<Dataset>& datasets, bool smoke) {
    for (const Dataset& data : datasets) {
        struct Case {
            const char* name;
            void (*function)(benchmark::State&, const Dataset*);
            int iterations;
        };
        for (const Case& c : {Case{"CityClick", &CityClick, 200}, Case{"StateChange", &StateChange, 15},
                              Case{"SliderDrag", &SliderDrag, 10}, Case{"Ranking", &RankingWindowOpen, 10}}) {
            auto* bench = benchmark::RegisterBenchmark(("window/" + std::string(c.name) + "/" + data.label).c_str(),
                                                       c.function, &data);
            bench->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(smoke ? 1 : c.iterations);
        }
    }
}

}  // namespace brevanta::bench
