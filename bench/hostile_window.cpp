// brevanta_hostile_window: the window's own work on the largest lists its
// bound lets a file give it, driven by real key and mouse events.
//
//   brevanta_hostile_window states|cities|memory <folder> [picks]
//   brevanta_hostile_window copy <folder> <price file> <report file>
//
// states: as many states as the window holds, each name 256 characters drawn
//         from twenty scripts with combining marks; opens the pickers, scrolls
//         their popups and picks with keys and clicks.
// cities: two states whose city lists share the bound, names as above;
//         scrolls the lists and picks between the two states.
// memory: two states of as many one-letter cities as the bound allows; picks
//         between them with the keys, on both sides in turn, `picks` times
//         (default 60).
// copy:   opens the ranking of every area of <price file> (linked into
//         <folder> as "Prices"), copies the most rows a copy may hold, then
//         selects every row and copies again, which must be refused; writes
//         "<open ms> <copy ms> <refusal ms, or -1 where every row fits>" to
//         <report file>.
// Otherwise writes "Prices" into <folder> (replacing it). Prints the slowest
// and the median time of each action and the peak resident memory (VmHWM),
// and fails if a pick or a copy went wrong or an unexpected error box was shown.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "app/startup.h"
#include "main_window/error_reporter.h"
#include "main_window/ranking_model.h"
#include "main_window/ranking_window.h"
#include "main_window/tform1.h"
#include "price_store/query_limits.h"

namespace {

using namespace brevanta;
using Clock = std::chrono::steady_clock;

class PrintingReporter final : public ErrorReporter {
public:
    void Report(const std::exception& error) override {
        std::cerr << "error box: " << ErrorBoxText(error) << '\n';
        ++errors;
    }
    int errors = 0;
};

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// 256 characters in runs of eight from twenty scripts (right-to-left ones
// among them), every third letter with a combining mark.
std::string LongName(std::mt19937& random) {
    static const std::pair<char32_t, char32_t> scripts[] = {
        {0x61, 0x7A},     {0x3B1, 0x3C9},   {0x430, 0x44F},   {0x561, 0x586},   {0x5D0, 0x5EA},
        {0x627, 0x64A},   {0x915, 0x939},   {0x995, 0x9B9},   {0xB95, 0xBB9},   {0xE01, 0xE2E},
        {0x10D0, 0x10F0}, {0xAC00, 0xD7A3}, {0x4E00, 0x9FFF}, {0x3041, 0x3096}, {0x30A1, 0x30FA},
        {0x1200, 0x135A}, {0x1780, 0x17B3}, {0xF40, 0xF6C},   {0xD9A, 0xDC6},   {0xA95, 0xAB9}};
    std::string name;
    std::size_t script = random() % std::size(scripts);
    for (int i = 0; i < 256; ++i) {
        if (i % 8 == 0) script = random() % std::size(scripts);
        if (i % 3 == 2) {
            AppendUtf8(name, 0x300 + random() % 0x70);
            continue;
        }
        const auto [first, last] = scripts[script];
        AppendUtf8(name, first + random() % (last - first + 1));
    }
    return name;
}

struct Row {
    std::string state, city;
};

void WritePrices(const std::filesystem::path& file, const std::vector<Row>& rows) {
    std::filesystem::remove(file);
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot create " + file.string());
    sqlite3_exec(db,
                 "CREATE TABLE PData (ID INTEGER PRIMARY KEY, State TEXT, City TEXT, Coef REAL, Groceries INTEGER,"
                 " Housing INTEGER, Utilities INTEGER, Transportation INTEGER, \"Health Care\" INTEGER);"
                 "BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO PData VALUES (?, ?, ?, 1.0, 1, 2, 3, 4, 5)", -1, &insert, nullptr);
    int id = 0;
    for (const Row& row : rows) {
        sqlite3_bind_int(insert, 1, ++id);
        sqlite3_bind_text(insert, 2, row.state.data(), static_cast<int>(row.state.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, row.city.data(), static_cast<int>(row.city.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db,
                 "COMMIT; CREATE INDEX PData_State ON PData (State, ID, City, Coef, Groceries, Housing, Utilities,"
                 " Transportation, \"Health Care\");",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Rows whose lists fill what the window holds, as the store counts a list.
std::vector<Row> Rows(const std::string& kind) {
    std::mt19937 random(20260101);
    std::vector<Row> rows;
    std::size_t bytes = 0;
    const std::size_t room = MaxWindowAnswerBytes - 4096;
    if (kind == "states") {
        for (std::string state = LongName(random); bytes + AnswerRowCost(state.size()) < room;
             state = LongName(random)) {
            bytes += AnswerRowCost(state.size());
            rows.push_back({state, "Anniston"});
            rows.push_back({state, "Birmingham"});
        }
    } else if (kind == "cities") {
        for (std::string city = LongName(random); bytes + AnswerRowCost(city.size()) < room / 2;
             city = LongName(random)) {
            bytes += AnswerRowCost(city.size());
            rows.push_back({"Alabama", city});
            rows.push_back({"Texas", city});
        }
    } else {
        for (; bytes + AnswerRowCost(1) < room / 2; bytes += AnswerRowCost(1)) {
            rows.push_back({"Alabama", "a"});
            rows.push_back({"Texas", "t"});
        }
    }
    return rows;
}

double TimedMs(const std::function<void()>& action) {
    const auto start = Clock::now();
    action();
    QApplication::processEvents();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long PeakKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

long NowKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

struct Worst {
    const char* what;
    double ms = 0;
    std::vector<double> all;
    void Add(double t) {
        ms = std::max(ms, t);
        all.push_back(t);
    }
    double Median() {
        std::sort(all.begin(), all.end());
        return all.empty() ? 0 : all[all.size() / 2];
    }
};

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("wrong: ") + what);
}

// Opens the picker with a click, presses `key` `steps` times and picks with
// Return; or, with `click`, picks the row the keys reach with a click.
void PickThroughPopup(QComboBox* picker, Qt::Key key, int steps, bool click, Worst& open, Worst& move, Worst& pick) {
    open.Add(TimedMs([&] { QTest::mouseClick(picker, Qt::LeftButton); }));
    QAbstractItemView* view = picker->view();
    Check(view->isVisible(), "the popup opens on a click");
    move.Add(TimedMs([&] {
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(view, key);
    }));
    const int row = view->currentIndex().row();
    // The popup takes no click within a double click of the one that opened it.
    if (click) QTest::qWait(QApplication::doubleClickInterval() + 50);
    pick.Add(TimedMs([&] {
        if (click) {
            view->scrollTo(view->currentIndex());
            // A long name's middle lies far to the right of the popup.
            const QPoint at(view->viewport()->width() / 2, view->visualRect(view->currentIndex()).center().y());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        } else {
            QTest::keyClick(view, Qt::Key_Return);
        }
    }));
    for (int i = 0; i < 100 && view->isVisible(); ++i)
        QTest::qWait(10);
    Check(!view->isVisible() && picker->currentIndex() == row && row >= 0, "the pick takes the row reached");
}

// The ranking's largest copy allowed, then every row's, refused where they
// are more than a copy holds.
void Copies(TForm1& form, PrintingReporter& reporter, const std::filesystem::path& report) {
    const double openMs = TimedMs([&] { form.Guarded([&] { form.OpenRanking(); }); });
    RankingWindow& ranking = *form.Ranking;
    const int rows = ranking.Model->rowCount();
    Check(rows > 0 && reporter.errors == 0, "the ranking opens");
    RankingTable* table = ranking.Table;
    table->setFocus();
    const int copied = std::min<int>(rows, MaxCopiedRows);
    table->selectionModel()->select(
        QItemSelection(ranking.Proxy->index(0, 0), ranking.Proxy->index(copied - 1, RankingModel::kColumns - 1)),
        QItemSelectionModel::ClearAndSelect);
    const double copyMs = TimedMs([&] { QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier); });
    Check(reporter.errors == 0 && QGuiApplication::clipboard()->text().count(u'\n') == copied + 1,
          "the largest copy allowed is made whole");
    double refusalMs = -1;
    if (rows > MaxCopiedRows) {
        QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
        refusalMs = TimedMs([&] { QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier); });
        Check(reporter.errors == 1, "a copy of every row is refused");
        reporter.errors = 0;
    }
    std::printf("copy: %d rows ranked; opening %.0f ms, copying %d rows %.0f ms, refusing %d rows %.0f ms\n", rows,
                openMs, copied, copyMs, rows, refusalMs);
    std::ofstream(report) << openMs << ' ' << copyMs << ' ' << refusalMs << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::string_view(argv[1]) == "copy" && argc < 5)) {
        std::cerr << "usage: brevanta_hostile_window states|cities|memory <folder> [picks]\n"
                     "       brevanta_hostile_window copy <folder> <price file> <report file>\n";
        return 2;
    }
    const std::string kind = argv[1];
    const std::filesystem::path dir = argv[2];
    const int picks = kind != "copy" && argc > 3 ? std::stoi(argv[3]) : 60;
    const std::filesystem::path report = kind == "copy" ? std::filesystem::absolute(argv[4]) : std::filesystem::path();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    try {
        std::filesystem::create_directories(dir);
        if (kind == "copy") {
            std::filesystem::remove(dir / "Prices");
            std::filesystem::create_symlink(std::filesystem::absolute(argv[3]), dir / "Prices");
        } else {
            WritePrices(dir / "Prices", Rows(kind));
        }
        if (::chdir(dir.c_str()) != 0) throw std::runtime_error("cannot enter " + dir.string());
        QApplication app(argc, argv);
        PrintingReporter reporter;
        const auto start = Clock::now();
        const std::unique_ptr<TForm1> window = StartUp(app, reporter, "Prices");
        TForm1* form = window.get();
        QSignalSpy loaded(form, &TForm1::firstLoadFinished);
        if (!loaded.wait(60000)) throw std::runtime_error("the first load did not finish");
        QApplication::processEvents();
        const double startMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::printf("%s: %d states, %d + %d cities; start-up %.0f ms, peak %ld KiB after the first load\n",
                    kind.c_str(), form->CState1->count(), form->CityList1->count(), form->CityList2->count(), startMs,
                    PeakKiB());

        Worst open{"open a picker", 0, {}}, move{"move in its popup", 0, {}}, pick{"pick", 0, {}},
            scroll{"scroll a city list", 0, {}};
        if (kind == "copy") {
            Copies(*form, reporter, report);
        } else if (kind == "states") {
            for (int i = 0; i < 6; ++i)
                PickThroughPopup(i % 2 ? form->CState1 : form->CState2, Qt::Key_Down, (i * 7919) % 200 + 1, i % 3 == 0,
                                 open, move, pick);
        } else if (kind == "cities") {
            QListWidget* list = form->CityList2;
            list->setFocus();
            for (const Qt::Key key : {Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_PageDown})
                scroll.Add(TimedMs([&] { QTest::keyClick(list, key); }));
            for (int i = 0; i < 20; ++i)
                scroll.Add(TimedMs([&] {
                    QWheelEvent wheel(QPointF(50, 50), list->viewport()->mapToGlobal(QPointF(50, 50)), {},
                                      QPoint(0, -120 * 10), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                    QApplication::sendEvent(list->viewport(), &wheel);
                }));
            for (int i = 0; i < 6; ++i) {
                QComboBox* picker = i % 2 ? form->CState1 : form->CState2;
                PickThroughPopup(picker, picker->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up, 1, i % 4 == 0, open,
                                 move, pick);
            }
        } else {
            for (int i = 0; i < picks; ++i) {
                QComboBox* picker = i % 2 ? form->CState1 : form->CState2;
                PickThroughPopup(picker, picker->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up, 1, false, open, move,
                                 pick);
                if (i % 5 == 4)
                    std::printf("  after %d picks: peak %.1f MiB, now %.1f MiB\n", i + 1, PeakKiB() / 1024.0,
                                NowKiB() / 1024.0);
            }
        }
        for (Worst* w : {&open, &move, &pick, &scroll})
            if (w->ms > 0) std::printf("  %s: slowest %.0f ms, median %.0f ms\n", w->what, w->ms, w->Median());
        std::printf("  peak resident memory: %.1f MiB; error boxes: %d\n", PeakKiB() / 1024.0, reporter.errors);
        return reporter.errors == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
