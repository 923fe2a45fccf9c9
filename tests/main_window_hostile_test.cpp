// The window over a price file that is read by a whole session, broken, locked,
// deleted or replaced while it runs: the file is never written, every failure
// ends in the error box, and the window keeps taking events.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/lock_holder.h"
#include "tests/window_fixture.h"

namespace brevanta::test {
namespace {

namespace fs = std::filesystem;

const QString kAView = "The price file \"Prices\" holds PData as a view; this program reads only a table.";

std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WindowHostile, AWholeSessionNeverWritesTheFile) {
    WindowTest t;
    const fs::path prices = t.dir.Path() / "Prices";
    // An old time, so that a write within the same clock tick would still show.
    fs::last_write_time(prices, fs::last_write_time(prices) - std::chrono::hours(24));
    const std::string bytes = ReadBytes(prices);
    const auto mtime = fs::last_write_time(prices);

    t.ShowAndLoad();
    TForm1& f = *t.form;
    for (int state = 0; state < 2; ++state) {
        PickState(f.CState2, state);
        for (int row = 0; row < f.CityList2->count(); ++row)
            ClickCity(f.CityList2, row);
        PickState(f.CState1, 1 - state);
        ClickCity(f.CityList1, f.CityList1->count() - 1);
    }
    f.TSalary->setFocus();
    f.TSalary->selectAll();
    QTest::keyClick(f.TSalary, Qt::Key_Backspace);  // an empty box: one error
    QTest::keyClicks(f.TSalary, "0123456789");      // beyond 500000: the slider takes over
    QTest::keyClick(f.TrackBar1, Qt::Key_Home);
    QTest::keyClick(f.TrackBar1, Qt::Key_PageUp);
    PickState(f.CState1, 0);
    ClickCity(f.CityList1, 0);
    QApplication::processEvents();

    // Mobile's Coef 0 and Dallas's Health Care of -100 fail on the way.
    EXPECT_EQ(t.reporter.messages, (QStringList{"Floating point division by zero.", "Floating point division by zero.",
                                                "Invalid floating point operation.", "Floating point division by zero.",
                                                "'''' is not a valid integer value."}));
    EXPECT_EQ(f.TSalary->text(), "2");
    EXPECT_EQ(ReadBytes(prices), bytes);
    EXPECT_EQ(fs::last_write_time(prices), mtime);
    EXPECT_EQ(Listing(t.dir.Path()), std::vector<std::string>{"Prices"});
}

// After a good first load, something happens to the file; clicking a city then
// shows `message`, leaves the screen as it was, and once the file is good again
// the next click compares. A cause returns what must stay alive while the file
// is in trouble (another process's lock), or nothing.
using Cause = std::function<std::shared_ptr<void>(const fs::path& prices)>;

Cause Once(std::function<void(const fs::path& prices)> change) {
    return [change](const fs::path& prices) {
        change(prices);
        return std::shared_ptr<void>();
    };
}

std::shared_ptr<void> HoldWriteLock(const fs::path& prices) { return std::make_shared<LockHolder>(prices); }

struct Trouble {
    const char* name;
    Cause cause;
    QString message;
};

void PrintTo(const Trouble& c, std::ostream* out) { *out << c.name; }

class WindowTrouble : public LoadedWindow, public ::testing::WithParamInterface<Trouble> {};

TEST_P(WindowTrouble, ReportsKeepsTakingEventsAndRecovers) {
    ASSERT_TRUE(t.reporter.messages.isEmpty());
    const fs::path prices = t.dir.Path() / "Prices";
    const QStringList before = Results(f);
    const std::string goodBytes = ReadBytes(prices);
    {
        const std::shared_ptr<void> trouble = GetParam().cause(prices);
        ClickCity(f.CityList2, 2);
        EXPECT_EQ(t.reporter.messages, QStringList{GetParam().message});
        EXPECT_EQ(Results(f), before);

        // Typing still works while the file is bad; the slider follows.
        f.TSalary->setFocus();
        QTest::keyClick(f.TSalary, Qt::Key_Backspace);
        EXPECT_EQ(f.TrackBar1->value(), 10000);
    }
    fs::remove(prices);
    std::ofstream(prices, std::ios::binary) << goodBytes;
    ClickCity(f.CityList2, 0);
    EXPECT_EQ(t.reporter.messages.size(), 1);
    EXPECT_EQ(f.lComparable->text(), "Comparable salary in Anniston, Alabama:");
    EXPECT_EQ(f.lSalary->text(), "10000 $");
}

void Overwrite(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowTrouble,
    ::testing::Values(
        Trouble{"LockedByAnotherProcess", HoldWriteLock, "database is locked."},
        Trouble{"Deleted", Once([](const fs::path& p) { fs::remove(p); }), "unable to open database file."},
        Trouble{"ZeroLength", Once([](const fs::path& p) { Overwrite(p, ""); }), "no such table: PData."},
        Trouble{"Garbage", Once([](const fs::path& p) { Overwrite(p, std::string(5000, '\x9c')); }),
                "file is not a database."},
        Trouble{"Truncated", Once([](const fs::path& p) {
                    // Enough rows for the table to span pages that the cut removes.
                    ExecuteSql(p,
                               "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i+1 FROM n WHERE i < 2000)"
                               " INSERT INTO PData SELECT i, 'Utah', 'Town ' || i, 1.0, 0,0,0,0,0 FROM n;");
                    const std::string bytes = ReadBytes(p);
                    Overwrite(p, bytes.substr(0, bytes.size() / 2));
                }),
                "database disk image is malformed."},
        Trouble{"ReplacedByAView", Once([](const fs::path& p) {
                    WriteDatabase(p,
                                  "CREATE TABLE Rows (a); INSERT INTO Rows VALUES (1);"
                                  " CREATE VIEW PData AS SELECT 3 AS ID, 'no Coef' AS City FROM Rows;");
                }),
                kAView},
        Trouble{"ViewCallsAFunction", Once([](const fs::path& p) {
                    WriteDatabase(p,
                                  "CREATE TABLE Rows (a); INSERT INTO Rows VALUES (1);"
                                  " CREATE VIEW PData AS SELECT 3 AS ID, zeroblob(1000000000) AS City FROM Rows;");
                }),
                kAView},
        // The value's own characters, tags as typed; a long one cut, its line breaks marked.
        Trouble{"CoefMarkup", Once([](const fs::path& p) {
                    ExecuteSql(p,
                               "UPDATE PData SET Coef = '<img src=\"/dev/zero\">' ||"
                               " replace(printf('%.*c', 8, 'x'), 'x', '<table><tr><td>') ||"
                               " '<a href=\"https://example.org\">Update</a>' WHERE ID = 3");
                }),
                "'<img src=\"/dev/zero\">" + QString("<table><tr><td>").repeated(8) +
                    "<a href=\"https://example.org\">Update</a>' is not a valid floating point value."},
        Trouble{"CoefOfManyLines", Once([](const fs::path& p) {
                    ExecuteSql(p,
                               "UPDATE PData SET Coef = replace(printf('%.*c', 125000, 'a'), 'a', 'a' || char(10))"
                               " WHERE ID = 3");
                }),
                "'" + QString("a\u21B5").repeated(128) + "\u2026' is not a valid floating point value."},
        // Direction controls in a value stay inside its quotes: the box's own words keep their order.
        Trouble{"CoefOverridesTheBoxsWords", Once([](const fs::path& p) {
                    ExecuteSql(p, "UPDATE PData SET Coef = '1' || char(0x202E) || '2' WHERE ID = 3");
                }),
                "'\u20681\u202E2\u202C\u2069' is not a valid floating point value."},
        Trouble{"CoefOf300ClosingItsOverride", Once([](const fs::path& p) {
                    ExecuteSql(p,
                               "UPDATE PData SET Coef = char(0x202E) || printf('%.*c', 298, 'x') || char(0x202C)"
                               " WHERE ID = 3");
                }),
                "'\u2068\u202E" + QString(255, 'x') + "\u202C\u2069\u2026' is not a valid floating point value."},
        Trouble{"HealthCareClosesWhatItNeverOpened", Once([](const fs::path& p) {
                    ExecuteSql(p,
                               "UPDATE PData SET \"Health Care\" = char(0x2069) || 'n/a' || char(0x202C) WHERE ID = 3");
                }),
                "''n/a'' is not a valid integer value."},
        Trouble{"HealthCareNotANumber",
                Once([](const fs::path& p) { ExecuteSql(p, "UPDATE PData SET \"Health Care\" = 'n/a' WHERE ID = 3"); }),
                "''n/a'' is not a valid integer value."}),
    [](const auto& param) { return std::string(param.param.name); });

using WindowPassedDeadline = LoadedWindow;

// An action whose answer time has run out: the window reports it in the
// program's words and works again with the next action's own.
TEST_F(WindowPassedDeadline, NamesTheAnswerTime) {
    EXPECT_FALSE(f.Guarded([&](const Deadline&) { f.CityList1Click(Deadline(-std::chrono::milliseconds(1))); }));
    EXPECT_EQ(t.reporter.messages,
              QStringList{"The price file \"Prices\" takes longer than the 3 s this program gives one answer:"
                          " interrupted."});
    ClickCity(f.CityList2, 0);
    EXPECT_EQ(t.reporter.messages.size(), 1);
    EXPECT_EQ(f.lComparable->text(), "Comparable salary in Anniston, Alabama:");
}

// Lists that each fit their own bound but not, all together, the window's.
TEST(WindowHostile, WhatTheListsHoldInAllIsBounded) {
    // Alabama's cities take more than half of the window's bound.
    const int many = static_cast<int>(MaxWindowAnswerBytes / 2 / (1000 + AnswerRowBytes)) + 1;
    WindowTest t("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < " + std::to_string(many) +
                 ") INSERT INTO PData SELECT i, 'Alabama', substr('City ' || i || printf('%.*c', 1000, '.'), 1, 1000),"
                 " 1.0, 0,0,0,0,0 FROM n;"
                 "INSERT INTO PData VALUES (1000001, 'Texas', 'Austin', 1.25, 0,0,0,0,0),"
                 " (1000002, 'Texas', 'Dallas', 0.5, 0,0,0,0,0);");
    t.ShowAndLoad();
    TForm1& f = *t.form;
    EXPECT_EQ(t.reporter.messages,
              QStringList{"The price file \"Prices\" has more names than the 16 MiB this program keeps for its lists:"
                          " string or blob too big."});
    EXPECT_EQ(f.CityList1->count(), many);
    EXPECT_EQ(f.CityList2->count(), 0);
    PickState(f.CState2, 1);
    EXPECT_EQ(t.reporter.messages.size(), 1);
    EXPECT_EQ(f.lComparable->text(), "Comparable salary in Austin, Texas:");
    EXPECT_EQ(f.lSalary->text(), "125000 $");
    PickState(f.CState2, 0);
    EXPECT_EQ(t.reporter.messages.size(), 2);
}

TEST(WindowHostile, AHundredThousandCitiesAreListed) {
    WindowTest t(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 100000)"
        " INSERT INTO PData SELECT i, 'Alabama', 'City ' || i, 1.0 + i / 1e6, 0,0,0,0,0 FROM n;");
    t.ShowAndLoad();
    TForm1& f = *t.form;
    EXPECT_TRUE(t.reporter.messages.isEmpty());
    ASSERT_EQ(f.CityList1->count(), 100000);
    EXPECT_EQ(f.CityList1->item(99999)->text(), "City 100000");
}

}  // namespace
}  // namespace brevanta::test
