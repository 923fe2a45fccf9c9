// Price files beyond the store's bounds on what SQLite builds, prepares and
// holds: each is refused by the bound it passes, named in the message, however
// the file labels its schema; and files whose values are stored with another
// type than their declared one read as the same values typed.
#include "tests/hostile_file.h"

#include <gtest/gtest.h>

#include <string>

namespace brevanta::test {
namespace {

const std::string kMemory =
    "needs more than this program gives SQLite (16 MiB of memory, 10,000 operations a statement)";

// The schema rows' type labels rewritten, as SQLite still loads them.
std::string Relabelled(const std::string& from, const std::string& to) {
    return "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET type = '" + to + "' WHERE type = '" + from +
           "'; PRAGMA writable_schema=OFF;";
}

// A table T with the columns of PData and a, b and c (each equal to ID), and
// `indexes` indexes on those three.
std::string TableT(int indexes) {
    std::string sql =
        "CREATE TABLE T (ID INTEGER PRIMARY KEY, State, City, Coef, Groceries, Housing, Utilities,"
        " Transportation, \"Health Care\", a, b, c);" +
        Replaced(kRows, "PData",
                 "T (ID, State, City, Coef, Groceries, Housing, Utilities, Transportation, \"Health Care\")") +
        "UPDATE T SET a = ID, b = ID, c = ID;";
    const char* columns[] = {"a, b, c", "b, c, a", "c, a, b", "a, c, b", "b, a, c", "c, b, a"};
    for (int i = 0; i < indexes; ++i)
        sql += "CREATE INDEX T" + std::to_string(i) + " ON T (" + columns[i % 6] + (i >= 6 ? ", ID" : "") + ");";
    return sql;
}

// `terms` equalities between the columns of `tables` copies of T, as a
// balanced tree of ANDs that the expression depth limit lets through.
std::string AndTree(int first, int count, int tables) {
    if (count == 1) {
        const char* column[] = {"a", "b", "c"};
        return "t" + std::to_string(first % tables) + "." + column[first % 3] + " = t" +
               std::to_string((first * 7 + 1) % tables) + "." + column[(first + 1) % 3];
    }
    return "(" + AndTree(first, count / 2, tables) + " AND " + AndTree(first + count / 2, count - count / 2, tables) +
           ")";
}

// PData a join of `tables` copies of T under `terms` equalities: costly to
// plan, and the planner's time is out of every interrupt's reach.
std::string JoinView(int tables, int terms, int indexes) {
    std::string from = "T AS t0";
    for (int i = 1; i < tables; ++i)
        from += ", T AS t" + std::to_string(i);
    return TableT(indexes) +
           "CREATE VIEW PData AS SELECT t0.ID, t0.State, t0.City, t0.Coef, t0.Groceries, t0.Housing, t0.Utilities,"
           " t0.Transportation, t0.\"Health Care\" FROM " +
           from + " WHERE " + AndTree(0, terms, tables) + ";";
}

// The sample rows with every value text, as a short script writes a CSV.
const std::string kTextRows =
    "INSERT INTO PData VALUES ('1','Ohio','Akron','1.25','1','2','3','4','5'),"
    " ('02','Ohio','Dayton','0.75','-1','-2','-3','-4','-5'), ('+3','Texas','Austin','1.0','0','0','0','0','0');";

INSTANTIATE_TEST_SUITE_P(
    Bounds, HostileFile,
    ::testing::Values(
        // Preparing these takes time no interrupt reaches (about 40 s for 3,000).
        BadFile{"ChainOf3000Views", ViewChain(3000, 1), Refused("has more views than the 16 this program allows")},
        BadFile{"ChainOf3000ViewsLabelledVIEW",
                [] {
                    ViewChain(3000, 1)();
                    ExecuteSql("Prices", Relabelled("view", "VIEW"));
                },
                Refused("has more views than the 16 this program allows")},
        BadFile{"ChainOf3000ViewsLabelledView",
                [] {
                    ViewChain(3000, 1)();
                    ExecuteSql("Prices", Relabelled("view", "View"));
                },
                Refused("has more views than the 16 this program allows")},
        BadFile{"ViewsReadingTheirPredecessorTwice", ViewChain(MaxViews - 1, 2), Refused(kMemory, "out of memory")},
        BadFile{"VirtualGeneratedCity",
                Sql("CREATE TABLE PData (ID INTEGER PRIMARY KEY, State, Name, City AS (upper(Name)), Coef, Groceries,"
                    " Housing, Utilities, Transportation, \"Health Care\");"),
                Refused("has virtual generated columns, which this program does not read")},
        // The authorizer never sees a generated column's trim().
        BadFile{"VirtualGeneratedColumnsLabelledTable",
                Sql("CREATE TABLE PData (ID INTEGER PRIMARY KEY, State, City, Coef, Groceries, Housing, Utilities,"
                    " Transportation, \"Health Care\", g1 AS (trim(City, State)), g2 AS (trim(State, City)));" +
                    kRows + Relabelled("table", "Table")),
                Refused("has virtual generated columns, which this program does not read")},
        // Stored generated columns are computed when written, not when read.
        BadFile{"StoredGeneratedColumn",
                Sql("CREATE TABLE PData (ID INTEGER PRIMARY KEY, State, City, Coef, Groceries, Housing, Utilities,"
                    " Transportation, \"Health Care\", g AS (trim(City)) STORED);" +
                    kRows),
                kGoodAnswers},
        BadFile{"StoredNameBeyondLengthLimit",
                Sql(std::string(kPDataSchema) + kRows + "INSERT INTO PData VALUES (9, 'Ohio', printf('%.*c', " +
                    std::to_string(MaxValueBytes + 1) + ", 'n'), 1.0,0,0,0,0,0);"),
                Refused("holds a value longer than the 256 KiB this program reads", "string or blob too big")},
        // A 64-way join under 1,000 terms: seconds of planning, refused at its 251st column read.
        BadFile{"CostlyToPlanView", Sql(JoinView(64, 1000, 4)),
                Refused("makes a query read more columns than the 250 this program allows")},
        BadFile{"JoinWithinTheReadBound", Sql(JoinView(2, 60, 2)), kGoodAnswers},
        BadFile{"EightIndexesOnATable", Sql(TableT(8) + "CREATE VIEW PData AS SELECT * FROM T;"), kGoodAnswers},
        BadFile{"NineIndexesOnATable", Sql(TableT(9) + "CREATE VIEW PData AS SELECT * FROM T;"),
                Refused("has a table with more indexes than the 8 this program allows")},
        BadFile{"NineIndexesLabelledINDEX",
                Sql(TableT(9) + "CREATE VIEW PData AS SELECT * FROM T;" + Relabelled("index", "INDEX")),
                Refused("has a table with more indexes than the 8 this program allows")},
        BadFile{"IndexOnSeventeenColumns",
                Sql(TableT(1) + "CREATE INDEX Wide ON T (a, b, c, a, b, c, a, b, c, a, b, c, a, b, c, a, b);" +
                    "CREATE VIEW PData AS SELECT * FROM T;"),
                Refused("has an index on more columns than the 16 this program allows")},
        // An ID the list converted finds its row again, however it is stored.
        BadFile{"EveryValueTextUntyped", Sql(kUntyped + kTextRows), kGoodAnswers},
        BadFile{"EveryValueTextInTextColumns",
                Sql("CREATE TABLE PData (ID TEXT, State TEXT, City TEXT, Coef TEXT, Groceries TEXT, Housing TEXT,"
                    " Utilities TEXT, Transportation TEXT, \"Health Care\" TEXT);" +
                    kTextRows),
                kGoodAnswers},
        BadFile{"IdsAsBlobs",
                Sql(Replaced(kPDataSchema, "ID INTEGER PRIMARY KEY", "ID BLOB") + kRows +
                    "UPDATE PData SET ID = CAST(ID AS BLOB);"),
                kGoodAnswers}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace brevanta::test
