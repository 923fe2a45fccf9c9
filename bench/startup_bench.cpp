// Start-up, each measured in a fresh process of this program: the floor (a
// bare window of the window's size that starts and quits) and the program's
// start-up up to its first comparison on screen. Every iteration runs one of
// each, so that the ratio compares runs made under the same load.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench.h"
#include "error_reporter.h"
#include "startup.h"
#include "tform1.h"

extern char** environ;

namespace brevanta::bench {
namespace {

// The process's own peak resident set. ru_maxrss would also count what the
// parent had resident when it forked this process.
double PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6));
    return 0;
}

class FailingReporter final : public ErrorReporter {
public:
    void Report(const std::exception& error) override {
        std::fprintf(stderr, "error box: %s\n", ErrorBoxText(error).toStdString().c_str());
        failed = true;
    }
    bool failed = false;
};

struct Sample {
    double ms = 0;
    double peakKiB = 0;
};

// Runs this program in a child mode and reads the figures it prints.
Sample RunChild(const std::string& what, const Dataset* data) {
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args{self, "--startup-child=" + what};
    if (data) args.push_back(data->dir.string());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("start-up child '" + what + "' failed");
    Sample sample;
    if (std::sscanf(text.c_str(), "%lf %lf", &sample.ms, &sample.peakKiB) != 2)
        throw std::runtime_error("start-up child '" + what + "' printed: " + text);
    return sample;
}

void StartUpCase(benchmark::State& state, const Dataset* data) {
    std::vector<double> ms, peak, floorMs, floorPeak;
    try {
        for (auto _ : state) {
            const Sample floor = RunChild("floor", nullptr);
            const Sample sample = data ? RunChild("window", data) : floor;
            state.SetIterationTime(sample.ms / 1000);
            ms.push_back(sample.ms);
            peak.push_back(sample.peakKiB / 1024);
            floorMs.push_back(floor.ms);
            floorPeak.push_back(floor.peakKiB / 1024);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    state.counters["median_ms"] = Median(ms);
    state.counters["peak_MiB"] = Median(peak);
    if (data) {
        state.counters["floor_ms"] = Median(floorMs);
        state.counters["floor_peak_MiB"] = Median(floorPeak);
        state.counters["ratio"] = Median(ms) / Median(floorMs);
    }
}

}  // namespace

int RunStartUpChild(const std::string& what, int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (what == "window" && (argc < 3 || ::chdir(argv[2]) != 0)) return 2;
    const auto start = Clock::now();
    QApplication app(argc, argv);
    FailingReporter reporter;
    std::unique_ptr<QWidget> window;
    if (what == "floor") {
        window = std::make_unique<QWidget>();
        window->setFixedSize(693, 551);
        window->show();
    } else {
        auto form = StartUp(app, reporter);
        while (form->Timer->isActive()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window = std::move(form);
    }
    while (!window->windowHandle()->isExposed()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    const double ms = Milliseconds(Clock::now() - start);
    std::printf("%.3f %.0f\n", ms, PeakResidentKiB());
    return reporter.failed ? 1 : 0;
}

void RegisterStartUpBenchmarks(const std::vector<Dataset>& datasets, bool smoke) {
    auto* floor = benchmark::RegisterBenchmark("startup/floor", StartUpCase, nullptr);
    floor->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(smoke ? 1 : 15);
    for (const Dataset& data : datasets) {
        auto* bench = benchmark::RegisterBenchmark(("startup/" + data.label).c_str(), StartUpCase, &data);
        bench->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(smoke ? 1 : 15);
    }
}

}  // namespace brevanta::bench
