// Price files that are broken, hostile or changing underneath the store. Each
// query ends in SQLite's or the conversion's message or a correct answer,
// within a bounded time, without creating or changing any file, and the next
// query works once the cause is gone.
#include "tests/hostile_file.h"
#include "tests/lock_holder.h"
#include "shown_text/quote.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace brevanta::test {

// Runs one bad file past two stores. The first must give the same answer on two tries and leave
// the directory as it was, then answer well once the file's contents are exchanged. The second
// meets the bad file afresh and then sees a new file in its place. Neither store is rebuilt
// between failure and recovery, so a connection or an error kept from the bad file would show up
// as a wrong last answer.
TEST_P(HostileFile, FailsWithItsMessageChangesNothingAndRecovers) {
    const BadFile& c = GetParam();
    c.make();
    // Taken after make(), so that companions the maker leaves beside Prices, such as a FIFO, count
    // as part of the starting state.
    const auto before = Snapshot(dir_.Path());
    {
        PriceStore store(DecimalSeparator("."), "Prices", kShortLimits);
        EXPECT_EQ(Answers(store), c.answers);
        EXPECT_EQ(Answers(store), c.answers) << "a second try must give the same answer";
        // Both tries have run by now, so a journal, -wal or -shm file left by either one would
        // show as a difference.
        EXPECT_EQ(Snapshot(dir_.Path()), before);

        // Rewritten in place (same file) and replaced (a new file): both are read.
        RemoveAllBut("Prices");
        // The companions had to go first: a FIFO still standing as the journal would make even
        // these good bytes unreadable.
        WriteBytes("Prices", GoodDatabaseBytes());
        EXPECT_EQ(Answers(store), kGoodAnswers);
    }
    c.make();
    PriceStore store(DecimalSeparator("."), "Prices", kShortLimits);
    // The answer is not compared, since the first store already checked it. The call makes this
    // store open the bad file and fail on it before the file is replaced.
    Answers(store);
    RemoveAllBut("");
    WriteDatabase("Prices", std::string(kPDataSchema) + kRows);
    EXPECT_EQ(Answers(store), kGoodAnswers);
}

namespace {

// Noise that can be repeated: a linear congruential generator started from a fixed number fills
// the string, so a failing run meets the same bytes again.
std::string Garbage(std::size_t size) {
    std::string bytes(size, '\0');
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The top byte of each
    // state is kept because the low bits of such a generator repeat after short periods. The first
    // step gives 3554416254, whose top byte is 211.
    std::uint32_t x = 12345;
    for (char& b : bytes)
        b = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    return bytes;
}

// A good file with enough rows to span many pages, cut in the middle.
std::string Truncated() {
    // IDs start at 10 to stay clear of the sample rows' 1 to 3, as ID is the primary key and a
    // clash would fail the insert. That adds 2,991 rows.
    std::string sql = std::string(kPDataSchema) + kRows +
                      "WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i+1 FROM n"
                      " WHERE i < 3000) INSERT INTO PData SELECT i, 'Utah', 'City ' || i, 1.0, 0,0,0,0,0 FROM n;";
    WriteDatabase("full.db", sql);
    std::string bytes = ReadBytes("full.db");
    fs::remove("full.db");
    // The first half keeps the header, so the file still passes for a database and fails as
    // malformed, unlike plain garbage, which is \"not a database\".
    return bytes.substr(0, bytes.size() / 2);
}

// A good file, and beside it a FIFO named `companion`: opening it would block.
std::function<void()> FifoBeside(std::string journalMode, std::string companion, bool emptyWal = false) {
    // The arguments are captured by value because the returned maker runs after this function has
    // ended, and the test calls it twice.
    return [=] {
        // mkfifo fails on a name that already exists, so whatever an earlier run left has to be
        // cleared before the FIFO is made again.
        RemoveAllBut("");
        // WAL mode is recorded in the database file itself, so a store that opens the file later
        // finds it in that mode. DELETE is SQLite's usual rollback journal.
        WriteDatabase("Prices", "PRAGMA journal_mode=" + journalMode + ";" + kPDataSchema + kRows);
        // With emptyWal both companions of WAL mode are present, the log empty and the other one a
        // FIFO. Without it the FIFO stands alone.
        if (emptyWal) WriteBytes("Prices-wal", "");
        // A failed ASSERT returns from this lambda alone; the test that called the maker goes on.
        ASSERT_EQ(::mkfifo(("Prices-" + companion).c_str(), 0644), 0);
    };
}

// PData a view over the rows of a table T, whose City is `city` and whose rows
// pass `where`.
std::function<void()> ViewOfRows(std::string city, std::string where = "") {
    // CREATE VIEW stores the query as text and does not run it, so even a view whose City is a
    // gigabyte blob costs nothing to build. Both arguments are pasted in as SQL: `city` must be
    // one expression, and `where` either a whole WHERE clause or empty.
    return Sql(
        "CREATE TABLE T (ID INTEGER PRIMARY KEY, State, City, Coef, Groceries, Housing, Utilities,"
        " Transportation, \"Health Care\");" +
        Replaced(kRows, "PData", "T") + "CREATE VIEW PData AS SELECT ID, State, " + city +
        " AS City, Coef, Groceries, Housing, Utilities,"
        " Transportation, \"Health Care\" FROM T " +
        where + ";");
}

// A value of `count` repeats of `unit` as SQL, and as a message quotes it.
std::string Repeated(const std::string& unit, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

// A table of `states` states of `states` rows each, with no index on State:
// each state's list reads every row.
std::string ManyStates(int states) {
    // The SQL multiplies the number by itself: 400 states make 160,000 rows. Row i belongs to
    // state i % 400, so the states run S1 to S399 and then S0, with 400 rows each. Listing all of
    // them one by one reads 400 times 160,000, or 64 million rows, which is what uses up the
    // shared answer time.
    const std::string n = std::to_string(states);
    return std::string(kPDataSchema) + "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < " + n +
           "*" + n + ") INSERT INTO PData SELECT i, 'S' || (i % " + n + "), 'C' || i, 1.0, 0,0,0,0,0 FROM n;";
}

const std::string kAView = Refused("holds PData as a view; this program reads only a table");
// The second argument is SQLite's own message for a statement that was stopped, which the refusal
// carries along with the bound. The deadline test below expects the same text.
const std::string kTooSlow = Refused("takes longer than the 3 s this program gives one answer", "interrupted");
// Stands in a message where the quoted text had a line feed, so that a message stays on one line.
const std::string kLineFeedMark(LineBreakMark);
// 401 characters, with the line feed after the first 100. The expected message is cut inside the
// run of y: it has room for the quoted maximum less the prefix in kDuplicateColumn, and 101 of
// those places go to the 100 x and the line feed's mark, which counts as one.
const std::string kLongName = Repeated("x", 100) + "\n" + Repeated("y", 300);
const std::string kDuplicateColumn = "malformed database schema (PData) - duplicate column name: ";

// A case is a name, a maker and the exact text Answers() must return. The name becomes part of the
// test's name, so it must be unique in this list and made of letters and digits; the other suite
// may reuse it under its own prefix. Integer messages quote the value twice and floating point
// messages once, so a NULL ID reads as four quotes. 1099511627776 is 2^40, whose low 32 bits are
// zero: cut to 32 bits it would pass for ID 0.
INSTANTIATE_TEST_SUITE_P(
    Battery, HostileFile,
    ::testing::Values(
        BadFile{"ZeroLength", Bytes([] { return std::string(); }), "no such table: PData"},
        BadFile{"GarbageBytes", Bytes([] { return Garbage(8192); }), "file is not a database"},
        BadFile{"GarbageAfterHeader", Bytes([] { return GoodDatabaseBytes().substr(0, 16) + Garbage(8192 - 16); }),
                "file is not a database"},
        BadFile{"TruncatedCopy", Bytes(Truncated), "database disk image is malformed"},
        BadFile{"AnotherApplication",
                Sql("CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT);"
                    "INSERT INTO moz_places VALUES (1, 'https://example.org');"),
                "no such table: PData"},
        BadFile{"IdNull", Sql(kUntyped + kRows + "INSERT INTO PData VALUES (NULL,'Ohio','Kent',1,1,1,1,1,1);"),
                "'''' is not a valid integer value"},
        // A State that is not text could not be found again by its text: its places would vanish.
        BadFile{"StateNull", Sql(kUntyped + kRows + "INSERT INTO PData VALUES (9,NULL,'Kent',1,1,1,1,1,1);"),
                Refused("has a State stored as NULL, not as text, so its places could not be found")},
        BadFile{"StateInteger", Sql(kUntyped + kRows + "INSERT INTO PData VALUES (9,5,'Kent',1,1,1,1,1,1);"),
                Refused("has a State stored as a number, not as text, so its places could not be found")},
        BadFile{"StateReal", Sql(kUntyped + kRows + "INSERT INTO PData VALUES (9,5.5,'Kent',1,1,1,1,1,1);"),
                Refused("has a State stored as a number, not as text, so its places could not be found")},
        BadFile{"StateBlob", Sql(kUntyped + kRows + "INSERT INTO PData VALUES (9,x'4F68696F','Kent',1,1,1,1,1,1);"),
                Refused("has a State stored as a blob, not as text, so its places could not be found")},
        BadFile{"IdText", Sql(kUntyped + kRows + "INSERT INTO PData VALUES ('nine','Ohio','Kent',1,1,1,1,1,1);"),
                "''nine'' is not a valid integer value"},
        BadFile{"CategoryText", Sql(kUntyped + "INSERT INTO PData VALUES (1,'Ohio','A',1,1,2,3,4,'n/a');"),
                "''n/a'' is not a valid integer value"},
        BadFile{"IdBeyond32Bits",
                Sql(kUntyped + kRows + "INSERT INTO PData VALUES (1099511627776,'Ohio','Kent',1,1,1,1,1,1);"),
                "''1099511627776'' is not a valid integer value"},
        BadFile{"CategoryBeyond32Bits",
                Sql(kUntyped + "INSERT INTO PData VALUES (1,'Ohio','A',1,9223372036854775807,2,3,4,5);"),
                "''9223372036854775807'' is not a valid integer value"},
        BadFile{"CategoryBelow32Bits", Sql(kUntyped + "INSERT INTO PData VALUES (1,'Ohio','A',1,1,2,3,-2147483649,5);"),
                "''-2147483649'' is not a valid integer value"},
        // A whole real number in range is that integer; others fail on their text form.
        BadFile{"IdWholeReal", Sql(kUntyped + kRows + "INSERT INTO PData VALUES (9.0,'Ohio','Kent',1,1,1,1,1,1);"),
                "Ohio: Akron#1 Dayton#2 Kent#9;Texas: Austin#3; home 1.250000 target -5"},
        BadFile{"IdRealWithFraction",
                Sql(kUntyped + kRows + "INSERT INTO PData VALUES (9.5,'Ohio','Kent',1,1,1,1,1,1);"),
                "''9.5'' is not a valid integer value"},
        BadFile{"IdRealBeyond32Bits",
                Sql(kUntyped + kRows + "INSERT INTO PData VALUES (3e9,'Ohio','Kent',1,1,1,1,1,1);"),
                "''3000000000.0'' is not a valid integer value"},
        // Text from the file is quoted as it is, markup included, and cut.
        BadFile{"CoefMarkup",
                Sql(kUntyped +
                    "INSERT INTO PData VALUES (1,'Ohio','A','<img src=\"/dev/zero\"><table><tr><td>',1,2,3,4,5);"),
                "'<img src=\"/dev/zero\"><table><tr><td>' is not a valid floating point value"},
        BadFile{"CoefOfManyLines",
                Sql(kUntyped + "INSERT INTO PData VALUES (1,'Ohio','A',replace(printf('%.*c', 125000, 'a'), 'a',"
                               " 'a' || char(10)),1,2,3,4,5);"),
                "'" + Repeated("a" + kLineFeedMark, 128) + "\u2026' is not a valid floating point value"},
        BadFile{"LongDuplicateColumnName",
                Sql(std::string(kPDataSchema) + kRows +
                    "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = replace(sql, 'City TEXT', '\"" +
                    kLongName + "\" TEXT, \"" + kLongName + "\" TEXT') WHERE name = 'PData';"),
                kDuplicateColumn + Repeated("x", 100) + kLineFeedMark +
                    Repeated("y", static_cast<int>(MaxQuotedCharacters - kDuplicateColumn.size()) - 101) + "\u2026"},
        // Views are off: what a view could call or cost is refused with it.
        BadFile{"CheapFunctionsInAView",
                ViewOfRows(
                    "substr(upper(lower(City)), 1, length(City))",
                    "WHERE coalesce(ifnull(nullif(abs(ID), 0), 1), 1) > 0 AND iif(typeof(round(Coef)) = 'real', 1, 0)"),
                kAView},
        BadFile{"TrimInAView", ViewOfRows("trim(City, 'x')"), kAView},
        // The action's statements share its answer time: each list alone is quick.
        BadFile{"EveryStatementQuickTheActionSlow", Sql(ManyStates(400)), kTooSlow},
        BadFile{"CoefNaNText", Sql(kUntyped + "INSERT INTO PData VALUES (1,'Ohio','A','NaN',1,2,3,4,5);"),
                "'NaN' is not a valid floating point value"},
        BadFile{"CoefInfinityText", Sql(kUntyped + "INSERT INTO PData VALUES (1,'Ohio','A','INF',1,2,3,4,5);"),
                "'INF' is not a valid floating point value"},
        BadFile{"CoefHugeText", Sql(kUntyped + "INSERT INTO PData VALUES (1,'Ohio','A','1e400',1,2,3,4,5);"),
                "'1e400' is not a valid floating point value"},
        BadFile{"DuplicateColumnsInSchema",
                Sql(std::string(kPDataSchema) + kRows +
                    "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = replace(sql, 'City TEXT', 'Coef TEXT')"
                    " WHERE name = 'PData';"),
                "malformed database schema (PData) - duplicate column name: Coef"},
        // SQLite names a view's second "Coef" "Coef:1"; the first one is read.
        BadFile{"DuplicateColumnsInView",
                Sql("CREATE TABLE T (ID INTEGER PRIMARY KEY, State, City, Coef, G, H, U, Tr, HC);"
                    "INSERT INTO T VALUES (1,'Ohio','Akron',1.25,1,2,3,4,5);"
                    "CREATE VIEW PData AS SELECT ID, State, City, Coef, 9.5 AS Coef, G AS Groceries, H AS Housing,"
                    " U AS Utilities, Tr AS Transportation, HC AS \"Health Care\" FROM T;"),
                kAView},
        BadFile{"PDataIsAView",
                Sql("CREATE TABLE Rows (ID INTEGER PRIMARY KEY, State, City, Coef, Groceries, Housing, Utilities,"
                    " Transportation, \"Health Care\");" +
                    Replaced(kRows, "PData", "Rows") + "CREATE VIEW PData AS SELECT * FROM Rows;"),
                kAView},
        BadFile{"EndlessView",
                Sql("CREATE VIEW PData AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n)"
                    " SELECT i AS ID, 'Ohio' AS State, 'City' AS City FROM n;"),
                kAView},
        // Reading a WAL file would create its -wal and -shm files beside it.
        BadFile{"WalMode", Sql("PRAGMA journal_mode=WAL;" + std::string(kPDataSchema) + kRows),
                "unable to open database file"},
        // A journal that cannot be opened counts as one to roll back.
        BadFile{"JournalIsAFifo", FifoBeside("DELETE", "journal"), "attempt to write a readonly database"},
        BadFile{"WalIsAFifo", FifoBeside("WAL", "wal"), "unable to open database file"},
        BadFile{"SharedMemoryIsAFifo", FifoBeside("WAL", "shm", true), "unable to open database file"},
        // Single calls that the answer time could not reach: quadratic in
        // their arguments, or a gigabyte in one value.
        BadFile{
            "HugeInstrInAView",
            ViewOfRows("City", "WHERE instr(printf('%.*c', 20000000, 'a'), printf('%.*c', 2000000, 'a') || 'b') >= 0"),
            kAView},
        BadFile{"ZeroblobCity", ViewOfRows("zeroblob(1000000000)"), kAView},
        BadFile{"RandomblobCity", ViewOfRows("randomblob(1000000000)"), kAView},
        BadFile{"PrintfCity", ViewOfRows("printf('%.*c', 1000000000, 'x')"), kAView}),
    [](const auto& param) { return std::string(param.param.name); });

// For the cases that need more than one bad file: a lock, a deletion or a deadline that comes
// between two queries of one store.
class PriceStoreHostile : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no files carry over. The tests name files
    // without a directory, which relies on this one being the working directory.
    ScratchDir dir_;
};

// Opening a FIFO for reading normally waits until a writer comes, so a store that simply opened
// the path would hang here. One store meets a FIFO, a directory and a good file in turn under the
// same name.
TEST_F(PriceStoreHostile, NotARegularFileFailsInsteadOfBlocking) {
    ASSERT_EQ(::mkfifo("Prices", 0644), 0);
    PriceStore store(DecimalSeparator("."), "Prices", kShortLimits);
    EXPECT_EQ(Answers(store), "unable to open database file");
    fs::remove("Prices");
    fs::create_directory("Prices");
    EXPECT_EQ(Answers(store), "unable to open database file");
    fs::remove("Prices");
    WriteDatabase("Prices", std::string(kPDataSchema) + kRows);
    EXPECT_EQ(Answers(store), kGoodAnswers);
}

// The lock is met both by a store that has already read the file and by one that first opens it
// while the lock is held. Both must recover without being rebuilt.
TEST_F(PriceStoreHostile, LockedByAWriterFailsUntilReleased) {
    WriteDatabase("Prices", std::string(kPDataSchema) + kRows);
    PriceStore store(DecimalSeparator("."), "Prices", kShortLimits);
    // An ASSERT, because the rest means nothing unless this store has read the file successfully
    // before the writer comes.
    ASSERT_EQ(Answers(store), kGoodAnswers);
    // Must come after the store's first answer, and holds its lock until Release() below.
    test::LockHolder writer("Prices");
    EXPECT_EQ(Answers(store), "database is locked");
    PriceStore fresh(DecimalSeparator("."), "Prices", kShortLimits);
    EXPECT_EQ(Answers(fresh), "database is locked");
    writer.Release();
    EXPECT_EQ(Answers(store), kGoodAnswers);
    EXPECT_EQ(Answers(fresh), kGoodAnswers);
}

// On POSIX systems a deleted file stays readable through a handle that is still open. The store
// therefore has to notice that the path is gone, and must not go on answering from the old file.
TEST_F(PriceStoreHostile, DeletedWhileOpenIsMissedAndFoundAgain) {
    WriteDatabase("Prices", std::string(kPDataSchema) + kRows);
    PriceStore store(DecimalSeparator("."), "Prices", kShortLimits);
    ASSERT_EQ(Answers(store), kGoodAnswers);
    fs::remove("Prices");
    EXPECT_EQ(Answers(store), "unable to open database file");
    // A failed query must not put an empty database in place of the deleted one.
    EXPECT_TRUE(fs::is_empty(dir_.Path()));
    WriteDatabase("Prices", std::string(kPDataSchema) + "INSERT INTO PData VALUES (1,'Utah','Ogden',2.5,0,0,0,0,0);");
    // Other rows than before, so this answer cannot come from the old file. ID 1 fills the home
    // side with its Coef, and no row has ID 2 for the target.
    EXPECT_EQ(Answers(store), "Utah: Ogden#1; home 2.500000 no target");
}

// A rename swaps the file in one step: the path is never missing, yet it now leads to another file
// than the one the store read first.
TEST_F(PriceStoreHostile, ReplacedByRenameIsReadAfresh) {
    WriteDatabase("Prices", std::string(kPDataSchema) + kRows);
    PriceStore store(DecimalSeparator("."), "Prices", kShortLimits);
    ASSERT_EQ(Answers(store), kGoodAnswers);
    WriteDatabase("new", std::string(kPDataSchema) + "INSERT INTO PData VALUES (2,'Utah','Ogden',2.5,0,0,0,0,7);");
    fs::rename("new", "Prices");
    // The new row has ID 2, so this time the home side is empty and the target shows its Health
    // Care figure, 7.
    EXPECT_EQ(Answers(store), "Utah: Ogden#2; no home target 7");
}

// The deadline is passed to each call and is not kept by the store, so three late queries leave
// nothing behind that could spoil the next one.
TEST_F(PriceStoreHostile, EveryQueryPastItsDeadlineNamesTheAnswerTime) {
    WriteDatabase("Prices", std::string(kPDataSchema) + kRows);
    PriceStore store(DecimalSeparator("."), "Prices", kShortLimits);
    // A negative allowance is already used up when the query starts, so the test need not wait for
    // a slow statement.
    const Deadline passed(-1ms);
    EXPECT_EQ(ErrorOf([&] { store.ListStates(passed); }), kTooSlow);
    EXPECT_EQ(ErrorOf([&] { store.ListCities("Ohio", passed); }), kTooSlow);
    EXPECT_EQ(ErrorOf([&] { store.ReadCityPair(1, 2, passed); }), kTooSlow);
    EXPECT_EQ(Answers(store), kGoodAnswers);
}

// The limit on a whole list, apart from the limit on one value: a name of 200,000 bytes is under
// 256 KiB, but 100 of them make 20,000,000 bytes, above the 16,777,216 of 16 MiB. Counting the
// names alone, the 84th passes it.
TEST_F(PriceStoreHostile, AListFillsUpWhateverTheTimeAllowed) {
    WriteDatabase("Prices",
                  std::string(kPDataSchema) +
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 100)"
                      " INSERT INTO PData SELECT i, 'Ohio', printf('%.*c', 200000, 'x'), 1.0, 0,0,0,0,0 FROM n;");
    PriceStore store(DecimalSeparator("."), "Prices", kShortLimits);
    // A full minute is allowed, so that the size of the list ends the query and not the clock.
    EXPECT_EQ(ErrorOf([&] { store.ListCities("Ohio", Deadline(std::chrono::minutes(1))); }),
              Refused("has more names than the 16 MiB this program keeps for its lists", "string or blob too big"));
}

}  // namespace
}  // namespace brevanta::test
