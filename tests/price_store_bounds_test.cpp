// Price files beyond the store's bounds on what SQLite builds, prepares and
// holds: each is refused by the bound it passes, named in the message, however
// the file labels its schema; PData as a view or a virtual table is refused at
// once; and files whose values are stored with another type than their
// declared one read as the same values typed.
#include "tests/hostile_file.h"

#include <gtest/gtest.h>

#include <string>

namespace brevanta::test {
namespace {

const std::string kMemory = "needs more than the 16 MiB of memory this program gives SQLite";
const std::string kAView = "holds PData as a view; this program reads only a table";
const std::string kAVirtualTable = "holds PData as a virtual table; this program reads only a table";
const std::string kVirtualColumns =
    "ID, State, City, Coef, Groceries, Housing, Utilities, Transportation, \"Health Care\"";

// The schema rows' type labels rewritten, as SQLite still loads them.
std::string Relabelled(const std::string& from, const std::string& to) {
    return "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET type = '" + to + "' WHERE type = '" + from +
           "'; PRAGMA writable_schema=OFF;";
}

// A table `name` with the columns of PData and a, b and c (each equal to ID),
// and `indexes` indexes on those three.
std::string Indexed(const std::string& name, int indexes) {
    std::string sql =
        "CREATE TABLE " + name +
        " (ID INTEGER PRIMARY KEY, State, City, Coef, Groceries, Housing, Utilities,"
        " Transportation, \"Health Care\", a, b, c);" +
        Replaced(kRows, "PData",
                 name + " (ID, State, City, Coef, Groceries, Housing, Utilities, Transportation, \"Health Care\")") +
        "UPDATE " + name + " SET a = ID, b = ID, c = ID;";
    const char* columns[] = {"a, b, c", "b, c, a", "c, a, b", "a, c, b", "b, a, c", "c, b, a"};
    for (int i = 0; i < indexes; ++i)
        sql += "CREATE INDEX " + name + std::to_string(i) + " ON " + name + " (" + columns[i % 6] +
               (i >= 6 ? ", ID" : "") + ");";
    return sql;
}

std::string TableT(int indexes) { return Indexed("T", indexes); }

// "a, b, c, " `times` times.
std::string Columns(int times) {
    std::string columns;
    for (int i = 0; i < times; ++i)
        columns += "a, b, c, ";
    return columns;
}

// `leaves` equalities on `column` as a balanced tree of ORs, within the
// expression depth limit: ten bytes a leaf.
std::string OrTree(const std::string& column, int first, int leaves) {
    if (leaves == 1) return column + "=" + std::to_string(first % 10);
    return "(" + OrTree(column, first, leaves / 2) + " OR " + OrTree(column, first + leaves / 2, leaves - leaves / 2) +
           ")";
}

// PData a table with `count` partial indexes, each under an OR tree of
// `leaves` leaves that every row passes: every one the planner weighs against
// every query. Their WHERE is written into the schema as text, since parsing
// them here would take this process's SQLite beyond its heap.
std::string PartialIndexes(int count, int leaves) {
    std::string sql = "BEGIN;" + Indexed("PData", 0);
    const char* columns[] = {"State", "ID", "City", "a"};
    for (int i = 0; i < count; ++i)
        sql += "CREATE INDEX P" + std::to_string(i) + " ON PData (" + columns[i % 4] + ", b) WHERE c=0;";
    return sql + "COMMIT; PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = replace(sql, 'c=0', '" +
           OrTree("c", 0, leaves) + "') WHERE name GLOB 'P[0-9]*';";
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
        // Views are off: each of these is refused before any statement reads PData.
        BadFile{"PDataIsAView", Sql(TableT(0) + "CREATE VIEW PData AS SELECT * FROM T;"), Refused(kAView)},
        BadFile{"PDataIsAViewNamedInLowerCase", Sql(TableT(0) + "CREATE VIEW pdata AS SELECT * FROM T;"),
                Refused(kAView)},
        BadFile{"ChainOf3000Views", ViewChain(3000, 1), Refused(kAView)},
        BadFile{"ChainOf3000ViewsLabelledVIEW",
                [] {
                    ViewChain(3000, 1)();
                    ExecuteSql("Prices", Relabelled("view", "VIEW"));
                },
                Refused(kAView)},
        BadFile{"ChainOf3000ViewsLabelledView",
                [] {
                    ViewChain(3000, 1)();
                    ExecuteSql("Prices", Relabelled("view", "View"));
                },
                Refused(kAView)},
        BadFile{"ViewsReadingTheirPredecessorTwice", ViewChain(15, 2), Refused(kAView)},
        // A 64-way join under 1,000 terms: once seconds of planning.
        BadFile{"CostlyToPlanView", Sql(JoinView(64, 1000, 4)), Refused(kAView)},
        // Other views beside the table PData are never read.
        BadFile{"ViewsBesideATable", Sql(Indexed("PData", 0) + "CREATE VIEW V AS SELECT * FROM PData, PData AS p;"),
                kGoodAnswers},
        BadFile{"TriggerBesideATable",
                Sql(Indexed("PData", 0) + "CREATE TRIGGER Tr AFTER INSERT ON PData BEGIN DELETE FROM PData; END;"),
                kGoodAnswers},
        // Virtual tables are off: their modules would parse the file's own shadow tables.
        BadFile{"PDataIsAVirtualTable", Sql("CREATE VIRTUAL TABLE PData USING fts5(" + kVirtualColumns + ");" + kRows),
                Refused(kAVirtualTable)},
        BadFile{"PDataIsAVirtualTableNamedInLowerCase",
                Sql("CREATE VIRTUAL TABLE pdata USING fts4(" + kVirtualColumns + ");" + kRows),
                Refused(kAVirtualTable)},
        BadFile{
            "VirtualTablesBesideATable",
            Sql(Indexed("PData", 0) + "CREATE VIRTUAL TABLE F USING fts5(x); INSERT INTO F VALUES ('Akron');"
                                      " CREATE VIRTUAL TABLE R USING rtree(id, a, b); INSERT INTO R VALUES (1, 0, 1);"),
            kGoodAnswers},
        // The planner weighs every index and its WHERE tree; the heap bounds them.
        BadFile{"OnePartialIndexOf11000Terms", Sql(PartialIndexes(1, 11000)), kGoodAnswers},
        BadFile{"EightPartialIndexesOf11000Terms", Sql(PartialIndexes(8, 11000)), Refused(kMemory, "out of memory")},
        BadFile{"SixtyFourPartialIndexesOf80Terms", Sql(PartialIndexes(64, 80)), kGoodAnswers},
        BadFile{"SixtyFourIndexesOnPData", Sql("BEGIN;" + Indexed("PData", 64) + "COMMIT;"), kGoodAnswers},
        BadFile{"IndexOnNinetyOneColumns",
                Sql(Indexed("PData", 1) + "CREATE INDEX Wide ON PData (" + Columns(30) + "ID);"), kGoodAnswers},
        BadFile{"SchemaRowOverTheSqlLimit",
                Sql(Replaced(kPDataSchema, "City TEXT", "City TEXT DEFAULT '" + std::string(MaxSqlBytes, 'x') + "'") +
                    kRows),
                Refused("holds a schema statement longer than the 100 KiB this program reads",
                        "malformed database schema (PData) - string or blob too big")},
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
