// One answer, one reading: the window's lists, --list and both rankings show
// the same places in the same order whatever the file's indexes, statistics
// and collations, and an answer read while another program commits to the
// file shows one version of it, or says that it changed.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main_window/ranking_model.h"
#include "main_window/ranking_window.h"
#include "price_store/database.h"
#include "terminal/answers.h"
#include "tests/window_fixture.h"

namespace brevanta::test {
namespace {

// A row as the file holds it; the figures are the same for every row but
// Housing, so that a ranking by salary is one long tie and a ranking by
// housing has ties of its own.
struct Row {
    int id;
    const char* state;
    const char* city;
    int housing;
};
const std::vector<Row> kRows = {
    {1, "Ohio", "Zanesville", 5}, {2, "Texas", "Austin", 0},      {3, "Ohio", "Akron", 0},
    {4, "OHIO", "Canton", 5},     {5, "Ohio", "Mansfield", -10}, {6, "ohio", "Dayton", 0},
    {7, "Ohio ", "Lima", 5},      {8, "Texas", "Waco", 0},
};

std::string Inserts() {
    std::string sql = "INSERT INTO PData (ID, State, City, Coef, Groceries, Housing, Utilities, Transportation,"
                      " \"Health Care\") VALUES ";
    for (const Row& row : kRows)
        sql += std::string(row.id == 1 ? "" : ", ") + "(" + std::to_string(row.id) + ", '" + row.state + "', '" +
               row.city + "', 1.0, 0, " + std::to_string(row.housing) + ", 0, 0, 0)";
    return sql + ";";
}

const std::string kColumns =
    "ID INTEGER PRIMARY KEY, State TEXT, City TEXT, Coef REAL, Groceries INTEGER, Housing INTEGER,"
    " Utilities INTEGER, Transportation INTEGER, \"Health Care\" INTEGER";
const std::string kCovering = "(State, ID, City, Coef, Groceries, Housing, Utilities, Transportation, \"Health Care\")";

// A file's shape and the order of its rows in the table (their IDs): rowid
// order, or a WITHOUT ROWID table's key order.
struct Shape {
    const char* name;
    std::string schema;  // PData and its indexes, before the rows
    std::string after;   // statements after the rows: statistics
    std::vector<int> tableOrder;
};
void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

const std::vector<int> kRowidOrder{1, 2, 3, 4, 5, 6, 7, 8};

// "City, State" of every row, states in the order of their first rows, each
// state's cities in the order of theirs.
QStringList ExpectedPlaces(const std::vector<int>& tableOrder) {
    std::vector<std::string> states;
    for (const int id : tableOrder)
        if (std::find(states.begin(), states.end(), kRows[id - 1].state) == states.end())
            states.push_back(kRows[id - 1].state);
    QStringList places;
    for (const std::string& state : states)
        for (const int id : tableOrder)
            if (kRows[id - 1].state == state)
                places << QString::fromUtf8(kRows[id - 1].city) + QStringLiteral(", ") + QString::fromStdString(state);
    return places;
}

// A csv answer's records, each as its fields.
std::vector<QStringList> CsvRecords(const std::string& csv) {
    std::vector<QStringList> records;
    QStringList fields{QString()};
    bool quoted = false;
    const QString text = QString::fromStdString(csv);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                fields.last() += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                fields.last() += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << QString();
        } else if (c == u'\n') {
            records.push_back(fields);
            fields = QStringList{QString()};
        } else if (c != u'\r') {
            fields.last() += c;
        }
    }
    return records;
}

struct Answered {
    int status = 0;
    std::string out, err;
};

Answered Ask(const terminal::Request& request) {
    PriceStore store(DecimalSeparator("."));
    terminal::Output out;
    terminal::Output err;
    Answered answered;
    answered.status = terminal::Answer(request, store, {DecimalSeparator(".")}, out, err);
    answered.out = out.Held();
    answered.err = err.Held();
    return answered;
}

// "City, State" of each record of a csv answer whose city and state are its
// fields `city` and `city + 1`, the header left out.
QStringList PlacesOf(const Answered& answer, int city) {
    QStringList places;
    const std::vector<QStringList> records = CsvRecords(answer.out);
    for (std::size_t i = 1; i < records.size(); ++i)
        places << records[i][city] + QStringLiteral(", ") + records[i][city + 1];
    return places;
}

QStringList TerminalList() {
    terminal::Request request;
    request.list = true;
    request.format = terminal::Format::Csv;
    const Answered answer = Ask(request);
    EXPECT_EQ(answer.status, terminal::kAnswered) << answer.err;
    return PlacesOf(answer, 1);
}

QStringList TerminalRanking(std::optional<std::size_t> sortBy, bool dearestFirst) {
    terminal::Request request;
    request.from = "Zanesville, Ohio";
    request.salary = 100000;
    request.format = terminal::Format::Csv;
    request.sortBy = sortBy;
    request.dearestFirst = dearestFirst;
    const Answered answer = Ask(request);
    EXPECT_EQ(answer.status, terminal::kAnswered) << answer.err;
    return PlacesOf(answer, 1);
}

// Every state of the window's home picker picked in turn, and its cities.
QStringList WindowLists(TForm1& f) {
    QStringList places;
    for (int state = 0; state < f.CState1->count(); ++state) {
        PickState(f.CState1, state);
        for (int city = 0; city < f.CityList1->count(); ++city)
            places << f.CityList1->item(city)->text() + QStringLiteral(", ") + f.CState1->itemText(state);
    }
    return places;
}

QStringList RankingPlaces(const RankingWindow& w) {
    QStringList places;
    for (int row = 0; row < w.Proxy->rowCount(); ++row)
        places << w.Proxy->index(row, RankingModel::PlaceColumn).data().toString();
    return places;
}

void ClickHeader(const RankingWindow& w, int column) {
    QHeaderView* header = w.Table->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                             header->height() / 2));
}

class FileShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(FileShapes, EveryFrontEndListsAndRanksEveryRowInTheTablesOrder) {
    const Shape& shape = GetParam();
    WindowTest t(Inserts() + shape.after, shape.schema);
    t.ShowAndLoad();
    TForm1& f = *t.form;
    const QStringList expected = ExpectedPlaces(shape.tableOrder);
    ASSERT_EQ(expected.size(), static_cast<qsizetype>(kRows.size()));

    EXPECT_EQ(WindowLists(f), expected);
    EXPECT_EQ(TerminalList(), expected);

    // Every salary ties: both rankings are the lists' order.
    PickState(f.CState1, f.CState1->findText(QStringLiteral("Ohio"), Qt::MatchExactly | Qt::MatchCaseSensitive));
    ClickCity(f.CityList1, 0);
    ASSERT_TRUE(f.Guarded([&] { f.OpenRanking(); }));
    const RankingWindow& w = *f.Ranking;
    EXPECT_EQ(RankingPlaces(w), expected);
    EXPECT_EQ(TerminalRanking(std::nullopt, false), expected);

    // Housing has ties of its own, in the same order under a header's click as under --sort.
    const int housing = RankingModel::FirstCategoryColumn + static_cast<int>(Housing);
    ClickHeader(w, housing);
    EXPECT_EQ(RankingPlaces(w), TerminalRanking(Housing, false));
    ClickHeader(w, housing);
    EXPECT_EQ(RankingPlaces(w), TerminalRanking(Housing, true));
    EXPECT_TRUE(t.reporter.messages.isEmpty()) << t.reporter.messages.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    OneOrder, FileShapes,
    ::testing::Values(
        Shape{"NoIndex", "CREATE TABLE PData (" + kColumns + ");", "", kRowidOrder},
        Shape{"StateIndex", "CREATE TABLE PData (" + kColumns + "); CREATE INDEX s ON PData (State);", "",
              kRowidOrder},
        Shape{"CoveringIndex", "CREATE TABLE PData (" + kColumns + "); CREATE INDEX s ON PData " + kCovering + ";",
              "ANALYZE;", kRowidOrder},
        Shape{"StateDescendingCovering",
              "CREATE TABLE PData (" + kColumns +
                  "); CREATE INDEX s ON PData (State DESC, City, ID, Coef, Groceries, Housing, Utilities,"
                  " Transportation, \"Health Care\");",
              "", kRowidOrder},
        Shape{"StateAndCityIndex", "CREATE TABLE PData (" + kColumns + "); CREATE INDEX s ON PData (State, City);",
              "", kRowidOrder},
        // Statistics that make the (State, City) index look best for every question.
        Shape{"StatisticsSteerToAnotherIndex",
              "CREATE TABLE PData (" + kColumns + "); CREATE INDEX covering ON PData " + kCovering +
                  "; CREATE INDEX by_city ON PData (State, City);",
              "ANALYZE; DELETE FROM sqlite_stat1; INSERT INTO sqlite_stat1 VALUES"
              " ('PData', 'by_city', '1000000 1 1'), ('PData', 'covering', '1000000 500000 500000 500000 500000"
              " 500000 500000 500000 500000 500000'), ('PData', NULL, '1000000');",
              kRowidOrder},
        Shape{"StateDeclaredNocase",
              "CREATE TABLE PData (" + Replaced(kColumns, "State TEXT", "State TEXT COLLATE NOCASE") +
                  "); CREATE INDEX s ON PData " + kCovering + ";",
              "ANALYZE;", kRowidOrder},
        Shape{"StateDeclaredRtrim",
              "CREATE TABLE PData (" + Replaced(kColumns, "State TEXT", "State TEXT COLLATE RTRIM") +
                  "); CREATE INDEX s ON PData (State);",
              "", kRowidOrder},
        Shape{"CityAndIdDeclaredNocase",
              "CREATE TABLE PData (" +
                  Replaced(Replaced(kColumns, "City TEXT", "City TEXT COLLATE NOCASE"), "ID INTEGER PRIMARY KEY",
                           "ID INTEGER PRIMARY KEY COLLATE NOCASE") +
                  "); CREATE INDEX s ON PData (State COLLATE NOCASE, City);",
              "", kRowidOrder},
        Shape{"WithoutRowid", "CREATE TABLE PData (" + kColumns + ") WITHOUT ROWID;", "", kRowidOrder},
        Shape{"WithoutRowidKeyDescending",
              "CREATE TABLE PData (" + Replaced(kColumns, "ID INTEGER PRIMARY KEY", "ID INTEGER") +
                  ", PRIMARY KEY (ID DESC)) WITHOUT ROWID;",
              "", {8, 7, 6, 5, 4, 3, 2, 1}},
        // Its key orders State by NOCASE, and then by ID.
        Shape{"WithoutRowidKeyedByStateNocase",
              "CREATE TABLE PData (" + Replaced(kColumns, "ID INTEGER PRIMARY KEY", "ID INTEGER") +
                  ", PRIMARY KEY (State COLLATE NOCASE, ID)) WITHOUT ROWID;",
              "", {1, 3, 4, 5, 6, 7, 2, 8}}),
    [](const auto& p) { return std::string(p.param.name); });

// Another program's commit to the file, made while an answer is being read:
// between any two of its statements (the Nth one's preparing), once.
class CommitBetweenStatements {
public:
    CommitBetweenStatements(const std::filesystem::path& file, bool wal, int at, std::string change)
        : at_(at), change_(std::move(change)) {
        if (sqlite3_open(file.c_str(), &writer_) != SQLITE_OK) throw std::runtime_error("cannot open the writer");
        // The writer keeps the file open, its WAL and shared memory made by a
        // first read, so that a WAL file can be read beside it.
        Run(std::string(wal ? "PRAGMA journal_mode=WAL;" : "PRAGMA journal_mode=DELETE;") +
            "SELECT count(*) FROM PData;");
        SetBeforeEachStatement([this] {
            if (++seen_ != at_) return;
            committed = Run(change_);
        });
    }
    ~CommitBetweenStatements() {
        SetBeforeEachStatement(nullptr);
        sqlite3_close(writer_);
    }

    // Whether the change was committed while the answer was read.
    bool committed = false;

private:
    bool Run(const std::string& sql) { return sqlite3_exec(writer_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

    sqlite3* writer_ = nullptr;
    int seen_ = 0;
    int at_;
    std::string change_;
};

// The home's row doubles its Coef and its housing: a home compared with a
// copy of itself from the other version shows 50000 $ and "33% less".
const std::string kHomeChanges = "UPDATE PData SET Coef = Coef * 2, Housing = Housing + 50 WHERE ID = 1;";

// How one answer is asked: `write` makes "Prices" in the working folder,
// `begin` comes just before the answer itself.
struct Setting {
    std::function<void()> write, begin;
};

struct Answer {
    const char* name;
    // What the answer shows, as one text.
    std::function<std::string(const Setting&)> ask;
};
void PrintTo(const Answer& answer, std::ostream* out) { *out << answer.name; }

std::string TerminalText(const Setting& setting, const terminal::Request& request) {
    ScratchDir dir;
    setting.write();
    setting.begin();
    const Answered answer = Ask(request);
    return std::to_string(answer.status) + "\n" + answer.out + answer.err;
}

// The window's texts after `act`, from its first load on, and the errors it reported.
std::string WindowText(const Setting& setting, const std::function<void(TForm1&)>& act,
                       const std::function<QStringList(TForm1&)>& read) {
    WindowTest t("", "");
    setting.write();
    t.ShowAndLoad();
    t.reporter.messages.clear();
    setting.begin();
    act(*t.form);
    return (read(*t.form) + t.reporter.messages).join(u'|').toStdString();
}

const std::vector<Answer> kAnswers = {
    {"TerminalRanking",
     [](const Setting& setting) {
         terminal::Request request;
         request.from = "Zanesville, Ohio";
         request.salary = 100000;
         return TerminalText(setting, request);
     }},
    {"TerminalComparison",
     [](const Setting& setting) {
         terminal::Request request;
         request.from = "Zanesville, Ohio";
         request.to = "Austin, Texas";
         request.salary = 100000;
         return TerminalText(setting, request);
     }},
    {"RankingWindow",
     [](const Setting& setting) {
         return WindowText(
             setting, [](TForm1& f) { f.Guarded([&] { f.OpenRanking(); }); },
             [](TForm1& f) {
                 QStringList cells;
                 for (int row = 0; row < f.Ranking->Proxy->rowCount(); ++row)
                     for (int c = 0; c < RankingModel::kColumns; ++c)
                         cells << f.Ranking->Proxy->index(row, c).data().toString();
                 return cells;
             });
     }},
    {"StatePickAndItsComparison",
     [](const Setting& setting) {
         return WindowText(
             setting, [](TForm1& f) { PickState(f.CState2, 1); },
             [](TForm1& f) {
                 QStringList shown = Results(f);
                 for (int city = 0; city < f.CityList2->count(); ++city)
                     shown << f.CityList2->item(city)->text();
                 return shown;
             });
     }},
};

class WriterCommits : public ::testing::TestWithParam<Answer> {};

TEST_P(WriterCommits, EveryAnswerIsOneVersionsOrSaysTheFileChanged) {
    const Answer& answer = GetParam();
    const std::string schema = "CREATE TABLE PData (" + kColumns + ");";
    const auto unchanged = [](const std::string& rows) {
        return Setting{[rows] { WriteDatabase("Prices", rows); }, [] {}};
    };
    const std::string before = answer.ask(unchanged(schema + Inserts()));
    const std::string after = answer.ask(unchanged(schema + Inserts() + kHomeChanges));
    ASSERT_NE(before, after);
    for (const bool wal : {false, true}) {
        bool unseenCommit = false;
        for (int at = 1; at <= 14; ++at) {
            SCOPED_TRACE(std::string(wal ? "WAL" : "rollback journal") + ", before statement " + std::to_string(at));
            std::optional<CommitBetweenStatements> writer;
            const std::string shown =
                answer.ask({[&] { WriteDatabase("Prices", schema + Inserts()); },
                            [&] { writer.emplace("Prices", wal, at, kHomeChanges); }});
            unseenCommit = unseenCommit || (writer->committed && shown == before);
            writer.reset();
            if (shown != before && shown != after) {
                EXPECT_NE(shown.find("changed while it was read"), std::string::npos) << shown;
            }
        }
        // In WAL mode no reader keeps the writer out: some commit fell inside a reading that did not see it.
        if (wal) {
            EXPECT_TRUE(unseenCommit);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, WriterCommits, ::testing::ValuesIn(kAnswers),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace brevanta::test
