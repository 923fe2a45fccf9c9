/*
 * Checks what the price store answers for files it can read, and the exact message for those it
 * cannot. A test writes a small SQLite file named Prices, opens a PriceStore on it and compares
 * lists of states, lists of cities and pairs of figures with the expected ones. Results are mostly
 * turned into text by the Describe functions first, so that a mismatch prints readably. A store
 * built without a path reads Prices in the working directory, so the fixture's scratch directory
 * has to exist before a file is written. One test goes below the store and drives a Database and a
 * Statement directly.
 */
#include "price_store/database.h"
#include "types/error.h"
#include "tests/fixture.h"
#include "price_store/price_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace brevanta {
namespace {

using test::ErrorOf;
using test::kPDataSchema;
using test::ScratchDir;
using test::WriteDatabase;

// Gives \"none\" for a missing side and text such as \"1.25 [ 1 2 3 4 5 ]\" otherwise, so one
// string comparison covers both presence and values.
std::string Describe(const std::optional<CityPrices>& prices) {
    if (!prices) return "none";
    std::ostringstream out;
    // Seventeen significant digits tell any two different doubles apart, so equal text means an
    // equal Coef. The stream's usual six would hide small errors.
    out.precision(17);
    out << prices->Coef << " [";
    for (auto v : prices->Index)
        out << ' ' << v;
    out << " ]";
    return out.str();
}

// Keeps the order of the list, as in \"Mobile#1;Huntsville#4;\". An empty list gives an empty
// string, and a city without a name still shows its ID, as \"#7;\".
std::string Describe(const std::vector<CityEntry>& cities) {
    std::string out;
    for (const auto& c : cities)
        out += c.City + "#" + std::to_string(c.ID) + ";";
    return out;
}

// The figures go in the order Groceries, Housing, Utilities, Transportation, Health Care, whatever
// order a table declares them in.
CityPrices Prices(double coef, std::array<std::int32_t, CategoryCount> index) { return {coef, index}; }

// Two IDs asked for, and the figures each side must get.
struct PairCase {
    std::int32_t home, target;
    // An empty optional means that no row has the ID, which is an answer and not an error.
    std::optional<CityPrices> expectedHome, expectedTarget;
};

// Reads by number alone, without names, so the check for a row's own name does not come into play
// here.
void ExpectPairs(PriceStore& store, std::initializer_list<PairCase> cases) {
    for (const PairCase& t : cases) {
        // The loop runs the same two checks for all cases; this puts the IDs into a failure's
        // output.
        SCOPED_TRACE("ids " + std::to_string(t.home) + ", " + std::to_string(t.target));
        // A new deadline for each pair, so that earlier cases do not use up the time of later
        // ones.
        const CityPair pair = store.ReadCityPair(t.home, t.target, Deadline{});
        EXPECT_EQ(Describe(pair.Home), Describe(t.expectedHome));
        EXPECT_EQ(Describe(pair.Target), Describe(t.expectedTarget));
    }
}

class PriceStoreTest : public ::testing::Test {
protected:
    // Built anew for each test and declared in the fixture, so it is in place before the test body
    // writes its first file.
    ScratchDir dir_;
};

// The expected order is that of each state's first row, Texas at 1, Alabama at 2 and Ohio at 4.
// Sorting the names would put Alabama first.
TEST_F(PriceStoreTest, ListStatesKeepsDatabaseOrderWithoutDuplicates) {
    WriteDatabase("Prices", std::string(kPDataSchema) +
                                "INSERT INTO PData (ID, State, City) VALUES"
                                " (1,'Texas','Austin'), (2,'Alabama','Mobile'), (3,'Texas','Dallas'),"
                                " (4,'Ohio','Akron'), (5,'Alabama','Selma');");
    PriceStore store(DecimalSeparator("."));
    EXPECT_EQ(store.ListStates(Deadline{}), (std::vector<std::string>{"Texas", "Alabama", "Ohio"}));
}

// A table without rows is no failure: lists come back empty and both sides of a pair are missing.
TEST_F(PriceStoreTest, EmptyTableGivesEmptyAnswers) {
    WriteDatabase("Prices", kPDataSchema);
    PriceStore store(DecimalSeparator("."));
    EXPECT_TRUE(store.ListStates(Deadline{}).empty());
    EXPECT_TRUE(store.ListCities("Texas", Deadline{}).empty());
    // An empty state is looked up like any other text and must not stand for all states.
    EXPECT_TRUE(store.ListCities("", Deadline{}).empty());
    const CityPair pair = store.ReadCityPair(1, 2, Deadline{});
    EXPECT_FALSE(pair.Home);
    EXPECT_FALSE(pair.Target);
}

// The store has to compare states itself, byte for byte, because the column's collation lets
// SQLite return more rows than were asked for. City 7 is NULL and must still be listed, under an
// empty name.
TEST_F(PriceStoreTest, ListCitiesMatchesStateExactly) {
    // NOCASE makes SQLite itself return rows whose state differs in case only.
    WriteDatabase("Prices",
                  "CREATE TABLE PData (ID INTEGER PRIMARY KEY, State TEXT COLLATE NOCASE, City TEXT);"
                  "INSERT INTO PData VALUES (1,'Alabama','Mobile'), (2,'alabama','Lower'),"
                  " (3,'Texas','Austin'), (4,'Alabama','Huntsville'), (5,'Hawai''i','Honolulu'),"
                  " (6,'ALABAMA','Upper'), (7,'Alabama',NULL);");
    PriceStore store(DecimalSeparator("."));
    // The states that look like SQL must be taken as plain values and match nothing. \"Texas\"
    // with a zero byte after it, built with its length of 6, must not be shortened to the state
    // Texas.
    const struct {
        std::string state;
        std::string cities;
    } cases[] = {
        {"Alabama", "Mobile#1;Huntsville#4;#7;"},
        {"alabama", "Lower#2;"},
        {"ALABAMA", "Upper#6;"},
        {"Hawai'i", "Honolulu#5;"},
        {"Texas", "Austin#3;"},
        {"Alabam", ""},
        {"x' OR '1'='1", ""},
        {"'; DROP TABLE PData; --", ""},
        {std::string("Texas\0", 6), ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("state: " + c.state);
        // The same store answers all cases, so a value left bound from the previous state would
        // show up as a wrong list.
        EXPECT_EQ(Describe(store.ListCities(c.state, Deadline{})), c.cities);
    }
    // Each spelling is a state of its own, whatever the column's collation, in the order of its first row.
    EXPECT_EQ(store.ListStates(Deadline{}),
              (std::vector<std::string>{"Alabama", "alabama", "Texas", "Hawai'i", "ALABAMA"}));
    // Asked again after ListStates, and after the states that look like SQL: the table is still
    // there and still answers.
    EXPECT_EQ(Describe(store.ListCities("Texas", Deadline{})), "Austin#3;");
}

// Row 3 has NULL for all its figures, and a NULL figure fails to convert. No pair asks for ID 3,
// so the test also shows that figures of rows nobody asked for are left alone.
TEST_F(PriceStoreTest, ReadCityPairFillsEachSideFromItsRow) {
    // No key, so one ID can occur twice; the later row must win.
    WriteDatabase("Prices",
                  "CREATE TABLE PData (ID INTEGER, State TEXT, City TEXT, Coef REAL, Groceries INTEGER,"
                  " Housing INTEGER, Utilities INTEGER, Transportation INTEGER, \"Health Care\" INTEGER);"
                  "INSERT INTO PData VALUES"
                  " (1,'S','A',1.25,1,2,3,4,5), (2,'S','B',0.75,-1,-2,-3,-4,-5),"
                  " (-5,'S','C',1.5,10,20,30,40,50), (7,'S','D',1.0,0,0,0,0,0),"
                  " (7,'S','E',2.0,70,71,72,73,74), (-2147483648,'S','F',3.0,6,6,6,6,6),"
                  " (3,'S','G',NULL,NULL,NULL,NULL,NULL,NULL);");
    // Named after the cities. There is no d, because the row of city D shares ID 7 with the later
    // row E, whose figures win.
    const auto a = Prices(1.25, {1, 2, 3, 4, 5});
    const auto b = Prices(0.75, {-1, -2, -3, -4, -5});
    const auto c = Prices(1.5, {10, 20, 30, 40, 50});
    const auto e = Prices(2.0, {70, 71, 72, 73, 74});
    const auto f = Prices(3.0, {6, 6, 6, 6, 6});
    PriceStore store(DecimalSeparator("."));
    // The pairs cover both orders of the same two rows, one row on both sides, and one or both
    // sides missing. The last one asks for the lowest and the highest 32-bit number, so the limits
    // of the range pass through unchanged.
    ExpectPairs(store, {
                           {1, 2, a, b},
                           {2, 1, b, a},
                           {1, 1, a, a},
                           {0, 0, std::nullopt, std::nullopt},
                           {1, 0, a, std::nullopt},
                           {0, 2, std::nullopt, b},
                           {-5, 1, c, a},
                           {7, 7, e, e},
                           {1, 7, a, e},
                           {-2147483648, 2147483647, f, std::nullopt},
                       });
}

// The list reads an ID stored as text ('02') as the number it converts to;
// that number finds the row again, in a column of any affinity.
TEST_F(PriceStoreTest, AnIdStoredAsTextFindsItsRowAgain) {
    // The last four rows must not be found. Their figures are all 9, so a wrong match would be
    // seen at once. SQLite's own CAST would read '4e' as 4, '5 5' as 5 and 'x4' as 0, which are
    // the very IDs the last two cases ask for.
    const std::string rows =
        "INSERT INTO PData VALUES ('1','S','A','1.25','1','2','3','4','5'), "
        "('02','S','B','0.75','-1','-2','-3','-4','-5'),"
        " ('+3','S','C','1.5','10','20','30','40','50'), (X'36','S','F','3.0','6','6','6','6','6'),"
        " ('x4','S','D','9','9','9','9','9','9'), ('4e','S','D','9','9','9','9','9','9'),"
        " ('5 5','S','D','9','9','9','9','9','9'), (NULL,'S','D','9','9','9','9','9','9');";
    const auto a = Prices(1.25, {1, 2, 3, 4, 5});
    const auto b = Prices(0.75, {-1, -2, -3, -4, -5});
    const auto c = Prices(1.5, {10, 20, 30, 40, 50});
    const auto f = Prices(3.0, {6, 6, 6, 6, 6});
    const std::initializer_list<PairCase> cases = {
        {1, 2, a, b},
        {2, 3, b, c},
        {3, 3, c, c},
        {6, 1, f, a},
        // IDs that do not convert are no match, and no error.
        {4, 4, std::nullopt, std::nullopt},
        {5, 0, std::nullopt, std::nullopt},
    };
    // The declared type decides what SQLite stores. NUMERIC turns '1', '02' and '+3' into integers
    // on insertion, TEXT keeps them as text, and a column with no type or BLOB leaves values as
    // they are given. The answers must not depend on it.
    for (const char* type : {"", "TEXT", "NUMERIC", "BLOB"}) {
        WriteDatabase("Prices", "CREATE TABLE PData (ID " + std::string(type) +
                                    ", State, City, Coef, Groceries, Housing, Utilities, Transportation,"
                                    " \"Health Care\");" +
                                    rows);
        // Built inside the loop, after the file for this type has been written.
        PriceStore store(DecimalSeparator("."));
        SCOPED_TRACE("ID " + std::string(type));
        ExpectPairs(store, cases);
    }
}

// One store is used throughout: the failed tries must not be remembered once the file exists.
TEST_F(PriceStoreTest, MissingFileFailsWithoutCreatingItAndIsRetried) {
    PriceStore store(DecimalSeparator("."));
    EXPECT_EQ(ErrorOf([&] { store.ListStates(Deadline{}); }), "unable to open database file");
    EXPECT_EQ(ErrorOf([&] { store.ListCities("Texas", Deadline{}); }), "unable to open database file");
    // SQLite creates a missing file when it is opened in its default mode, so this shows that the
    // store opens it for reading only.
    EXPECT_FALSE(std::filesystem::exists("Prices"));
    EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));

    WriteDatabase("Prices", std::string(kPDataSchema) + "INSERT INTO PData (ID, State) VALUES (1,'Ohio');");
    EXPECT_EQ(store.ListStates(Deadline{}), std::vector<std::string>{"Ohio"});
}

// Rows whose IDs convert to one number, as a script writing untyped values
// leaves them: each name is read from its own row, and a name that two rows
// with one ID share has no figures of its own.
TEST_F(PriceStoreTest, ANamedKeyReadsItsOwnRowOrFails) {
    // The ID column has no type, so 1, '1', 1.0 and x'31' stay four different stored values that
    // all convert to 1. The figures of a row are all one number, so an answer shows at once which
    // row it came from. Reading by number alone lets the later of two rows win; reading by name
    // refuses to choose, as the two rows named E show.
    WriteDatabase("Prices", std::string("CREATE TABLE PData (ID, State, City, Coef, Groceries, Housing, Utilities,"
                                        " Transportation, \"Health Care\");") +
                                "INSERT INTO PData VALUES (1,'S','A',1.0,1,1,1,1,1), ('1','S','B',2.0,2,2,2,2,2),"
                                " (1.0,'S','C',3.0,3,3,3,3,3), (x'31','S','D',4.0,4,4,4,4,4),"
                                " (1,'T','A',5.0,5,5,5,5,5), (2,'S','E',6.0,6,6,6,6,6), (2,'S','E',7.0,7,7,7,7,7);");
    const struct {
        const char* name;
        // The ID as converted, then state and city. The fourth value is false for a placeholder's
        // name, one that no list gave: a missing row is then an empty answer and not a sign that
        // the file changed.
        CityKey key;
        std::string expected;  // the figures, "none", or the message
    } cases[] = {
        {"integer", {1, "S", "A"}, Describe(Prices(1.0, {1, 1, 1, 1, 1}))},
        {"text", {1, "S", "B"}, Describe(Prices(2.0, {2, 2, 2, 2, 2}))},
        {"real", {1, "S", "C"}, Describe(Prices(3.0, {3, 3, 3, 3, 3}))},
        {"blob", {1, "S", "D"}, Describe(Prices(4.0, {4, 4, 4, 4, 4}))},
        {"same city, other state", {1, "T", "A"}, Describe(Prices(5.0, {5, 5, 5, 5, 5}))},
        {"one name, one ID, two rows",
         {2, "S", "E"},
         "The price file \"Prices\" gives ID 2 to more than one row named \"E, S\""},
        {"a listed name gone",
         {1, "S", "Z"},
         "The price file \"Prices\" changed after its places were listed: it has no row \"Z, S\" with ID 1 now."
         " Pick the state again to list its places anew"},
        {"a listed name under another ID",
         {3, "S", "A"},
         "The price file \"Prices\" changed after its places were listed: it has no row \"A, S\" with ID 3 now."
         " Pick the state again to list its places anew"},
        {"a placeholder's name", {1, "S", "Z", false}, "none"},
    };
    PriceStore store(DecimalSeparator("."));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Throwing the description turns a successful read into a message too, so figures,
        // \"none\" and real errors all arrive through ErrorOf and one comparison serves all cases.
        const std::string got =
            ErrorOf([&] { throw Error(Describe(store.ReadCityPair(c.key, c.key, Deadline{}).Home)); });
        EXPECT_EQ(got, c.expected);
    }
    // Each side is checked on its own.
    const CityPair pair = store.ReadCityPair(CityKey(1, "S", "B"), CityKey(1, "S", "D"), Deadline{});
    // Both keys have ID 1 and differ in the city alone, so each side must have been matched by
    // name.
    EXPECT_EQ(Describe(pair.Home), Describe(Prices(2.0, {2, 2, 2, 2, 2})));
    EXPECT_EQ(Describe(pair.Target), Describe(Prices(4.0, {4, 4, 4, 4, 4})));
}

// One failing file with the query that meets it. The message is compared whole.
struct ErrorCase {
    const char* name;
    std::string sql;  // empty: a file that is not a database
    // Takes the store as an argument because the store is built after the case's file has been
    // written.
    std::function<void(PriceStore&)> query;
    std::string message;
};

// Fixes the wording of errors and also which of several errors is reported. State and ID are named
// in the SQL, so SQLite itself reports them missing; City and Health Care are looked up among the
// result's columns, which gives \"Field ... not found\".
TEST_F(PriceStoreTest, FailuresCarryExactMessages) {
    const auto states = [](PriceStore& s) { s.ListStates(Deadline{}); };
    const auto cities = [](PriceStore& s) { s.ListCities("Ohio", Deadline{}); };
    const auto pair = [](PriceStore& s) { s.ReadCityPair(1, 2, Deadline{}); };
    // Neither ID is in any of the files, so this reaches a result without rows.
    const auto absentPair = [](PriceStore& s) { s.ReadCityPair(8, 9, Deadline{}); };
    // The same table serves two cases. With a row to read, the missing column is an error; without
    // one, the column is never looked up and the query succeeds, which ErrorOf reports as \"<no
    // error>\".
    const std::string noHealthCare =
        "CREATE TABLE PData (ID INTEGER PRIMARY KEY, State TEXT, City TEXT, Coef REAL, Groceries INTEGER,"
        " Housing INTEGER, Utilities INTEGER, Transportation INTEGER);"
        "INSERT INTO PData VALUES (1,'Ohio','Akron',1.0,1,2,3,4);";
    // Several bad values in one file show the order of reading. Asked for 2 and 1, the store
    // reports 'bad', from the row that comes first in the table although it is the target, and
    // from Coef, which is read before Groceries. Asked for 2 alone, it reports '2x' in Groceries
    // before '3y' in Housing.
    const std::string badFigures =
        "CREATE TABLE PData (ID INTEGER PRIMARY KEY, State, City, Coef, Groceries, Housing,"
        " Utilities, Transportation, \"Health Care\");"
        "INSERT INTO PData VALUES (1,'Ohio','A','bad','worse',1,1,1,1), (2,'Ohio','B',1.0,'2x','3y',1,1,1);";
    // Listing the cities has to convert the ID, and 1.5 is not a whole number, so the list fails
    // even though State and City are good.
    const std::string realId =
        "CREATE TABLE PData (ID REAL, State TEXT, City TEXT); INSERT INTO PData VALUES (1.5,'Ohio','A');";
    const ErrorCase cases[] = {
        {"garbage file", "", states, "file is not a database"},
        {"no table", "CREATE TABLE Other (x);", states, "no such table: PData"},
        {"no table", "CREATE TABLE Other (x);", cities, "no such table: PData"},
        {"no table", "CREATE TABLE Other (x);", pair, "no such table: PData"},
        {"no State column", "CREATE TABLE PData (ID INTEGER PRIMARY KEY, City TEXT);", states, "no such column: State"},
        {"no State column", "CREATE TABLE PData (ID INTEGER PRIMARY KEY, City TEXT);", cities, "no such column: State"},
        {"no ID column", "CREATE TABLE PData (State TEXT, City TEXT);", pair, "no such column: ID"},
        {"no City column", "CREATE TABLE PData (ID INTEGER, State TEXT); INSERT INTO PData VALUES (1,'Ohio');", cities,
         "Field 'City' not found"},
        {"no Health Care column", noHealthCare, pair, "Field 'Health Care' not found"},
        {"no Health Care column, no row", noHealthCare, absentPair, "<no error>"},
        {"Coef before Groceries", badFigures, [](PriceStore& s) { s.ReadCityPair(2, 1, Deadline{}); },
         "'bad' is not a valid floating point value"},
        {"Groceries before Housing", badFigures, [](PriceStore& s) { s.ReadCityPair(2, 2, Deadline{}); },
         "''2x'' is not a valid integer value"},
        {"ID stored as a real with a fraction", realId, cities, "''1.5'' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.sql.empty()) {
            // The temporary stream is closed at the end of this statement, so the bytes are on
            // disk before the store opens the file. Truncating removes what the previous case
            // wrote.
            std::ofstream("Prices", std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
        } else {
            WriteDatabase("Prices", c.sql);
        }
        // A new store for each case, so a connection to the previous file cannot influence the
        // message.
        PriceStore store(DecimalSeparator("."));
        EXPECT_EQ(ErrorOf([&] { c.query(store); }), c.message);
    }
}

// The declared names differ in case from those the store asks for, in both directions. SQLite
// ignores case in the names inside a statement; the lookup of result columns has to do the same on
// its own.
TEST_F(PriceStoreTest, ColumnsAreFoundIgnoringCase) {
    WriteDatabase("Prices",
                  "CREATE TABLE PData (id INTEGER PRIMARY KEY, STATE TEXT, city TEXT, coef REAL,"
                  " groceries INTEGER, HOUSING INTEGER, utilities INTEGER, transportation INTEGER,"
                  " \"health CARE\" INTEGER);"
                  "INSERT INTO PData VALUES (1,'Ohio','Akron',1.25,1,2,3,4,5);");
    PriceStore store(DecimalSeparator("."));
    EXPECT_EQ(store.ListStates(Deadline{}), std::vector<std::string>{"Ohio"});
    EXPECT_EQ(Describe(store.ListCities("Ohio", Deadline{})), "Akron#1;");
    // ID 5 has no row, and only the home side is compared.
    EXPECT_EQ(Describe(store.ReadCityPair(1, 5, Deadline{}).Home), Describe(Prices(1.25, {1, 2, 3, 4, 5})));
}

// SQLite renames equal column names of a table or view ("coef:1"), so "SELECT *"
// never shows two; the rule is checked on a statement that does.
TEST_F(PriceStoreTest, FirstOfEqualColumnNamesWins) {
    WriteDatabase("Prices", kPDataSchema);
    const Deadline action;
    // The database has to outlive the statement made on it, and does, as locals are destroyed in
    // reverse order. Both share one deadline.
    Database db("Prices", {}, action);
    // Columns count from 0: ID is 0, the three spellings of Coef are 1, 2 and 3, and Health Care
    // is 4.
    Statement rows(db, "SELECT 1 AS ID, 1.5 AS Coef, 2.5 AS coef, 3.5 AS COEF, 4 AS \"Health Care\"", action);
    ASSERT_TRUE(rows.Step());
    // Column 2 is spelled exactly like this, yet column 1 must win: the first match ignoring case
    // counts, not the closest one.
    EXPECT_EQ(rows.Field("coef"), 1);
    EXPECT_EQ(rows.Field("COEF"), 1);
    EXPECT_EQ(rows.Field("health care"), 4);
    // One letter short here and one letter too many below: names must match over their whole
    // length.
    EXPECT_EQ(ErrorOf([&] { rows.Field("Coe"); }), "Field 'Coe' not found");
    EXPECT_EQ(ErrorOf([&] { rows.Field("Coeff"); }), "Field 'Coeff' not found");
    // A SELECT without a table gives exactly one row, so the second step reports the end.
    EXPECT_FALSE(rows.Step());
}

// A Coef stored as a number is read whatever the separator; a Coef stored as text must use the
// separator the store was given. Integers may carry a sign and leading zeros, so '+8' is 8 and
// '0005' is 5, but not a leading space, a decimal part or a value beyond 32 bits such as
// 3000000000.
TEST_F(PriceStoreTest, ValuesConvertFromTheirTextFormsUnderTheSeparator) {
    // Untyped columns keep each value's storage class as inserted.
    WriteDatabase("Prices",
                  "CREATE TABLE PData (ID INTEGER PRIMARY KEY, State, City, Coef, Groceries, Housing,"
                  " Utilities, Transportation, \"Health Care\");"
                  "INSERT INTO PData VALUES"
                  " (1,'S','A',1.05,1,2,3,4,5), (2,'S','B','1.05',1,2,3,4,5), (3,'S','C',2,1,2,3,4,5),"
                  " (4,'S','D','1,05',1,2,3,4,5), (5,'S','E',1.0,NULL,2,3,4,5),"
                  " (6,'S','F',1.0,'5.0',2,3,4,5), (7,'S','G',1.0,1,2,3,4,3000000000),"
                  " (8,'S','H',NULL,1,2,3,4,5), (9,'S','I',1.0,'-7','+8',3,4,' 5'),"
                  " (10,'S','J','-2.5e-1','-7','+8',3,4,'0005'), (11,'S','K',1e999,1,2,3,4,5),"
                  " (12,'S','L',-1e999,1,2,3,4,5);");
    const struct {
        std::int32_t id;
        const char* separator;
        // Either this or the message is set; the loop uses it to choose between the two kinds of
        // check.
        std::optional<double> coef;  // none: fails with the message
        std::string message;
    } cases[] = {
        {1, ".", 1.05, ""},
        {1, ",", 1.05, ""},
        {2, ".", 1.05, ""},
        {2, ",", std::nullopt, "'1.05' is not a valid floating point value"},
        {3, ".", 2.0, ""},
        {3, ",", 2.0, ""},
        {4, ",", 1.05, ""},
        {4, ".", std::nullopt, "'1,05' is not a valid floating point value"},
        {5, ".", std::nullopt, "'''' is not a valid integer value"},
        {6, ".", std::nullopt, "''5.0'' is not a valid integer value"},
        {7, ".", std::nullopt, "''3000000000'' is not a valid integer value"},
        {8, ".", std::nullopt, "'' is not a valid floating point value"},
        {9, ".", std::nullopt, "'' 5'' is not a valid integer value"},
        {10, ".", -0.25, ""},
        // A real that is not finite is read through its text form, which fails.
        {11, ".", std::nullopt, "'Inf' is not a valid floating point value"},
        {12, ",", std::nullopt, "'-Inf' is not a valid floating point value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id) + " under '" + c.separator + "'");
        // The separator is fixed when a store is built, so each case needs its own store on the
        // same file.
        PriceStore store(DecimalSeparator(c.separator));
        if (c.coef) {
            const CityPair pair = store.ReadCityPair(c.id, c.id, Deadline{});
            // Stops here if a side is missing, since the next line reads through the optional.
            ASSERT_TRUE(pair.Home && pair.Target);
            // Compared exactly: 1.05 has no exact binary form, so the text must convert to the
            // same nearest double as the literal in this test.
            EXPECT_EQ(pair.Home->Coef, *c.coef);
            EXPECT_EQ(Describe(pair.Target), Describe(pair.Home));
        } else {
            // ID 1 is good under both separators, as the first two cases show, so the message can
            // only come from the row under test.
            EXPECT_EQ(ErrorOf([&] { store.ReadCityPair(c.id, 1, Deadline{}); }), c.message);
        }
    }
    PriceStore store(DecimalSeparator("."));
    // The loop checks just the Coef of row 10; this checks the signed and zero-padded integers
    // beside it.
    EXPECT_EQ(Describe(store.ReadCityPair(10, 0, Deadline{}).Home), Describe(Prices(-0.25, {-7, 8, 3, 4, 5})));
}

// Sizes and bytes at the edge of what the store accepts: a name of exactly the greatest length,
// text that is not valid UTF-8 or holds zero bytes, and a list of 100,000 cities. Nothing may be
// cut, replaced or reordered.
TEST_F(PriceStoreTest, LongestNamesOddBytesAndManyCitiesComeBackWhole) {
    // Exactly the limit, which is still accepted; one byte more is refused.
    const std::string longName(MaxValueBytes, 'n');
    // The length, 18, has to be given because the text contains a zero byte, where a plain literal
    // would end.
    const std::string oddState("Bad \xff\xfe UTF-8 \xc3\0NUL", 18);
    // SQLite makes the long name and the many rows itself, which keeps the statement short. CAST
    // of a blob to TEXT takes the bytes over unchecked, so the odd names are stored just as
    // written.
    WriteDatabase("Prices", std::string(kPDataSchema) +
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 100000)"
                                " INSERT INTO PData SELECT i, 'Utah', 'City ' || i, 1.0, 0,0,0,0,0 FROM n;"
                                "INSERT INTO PData VALUES (100001, 'Vermont', printf('%.*c', " +
                                std::to_string(longName.size()) +
                                ", 'n'), 1.0,0,0,0,0,0),"
                                " (100002, CAST(X'42616420FFFE205554462D3820C3004E554C' AS TEXT),"
                                " CAST(X'00FF61' AS TEXT), 1.0,0,0,0,0,0);");
    PriceStore store(DecimalSeparator("."));
    // One deadline for all the lists below, as they share a single action's time.
    const Deadline action;
    const std::vector<CityEntry> utah = store.ListCities("Utah", action);
    // An ASSERT, because front() and back() on an empty list are undefined.
    ASSERT_EQ(utah.size(), 100000u);
    EXPECT_EQ(utah.front().City, "City 1");
    EXPECT_EQ(utah.back().City, "City 100000");
    EXPECT_EQ(utah.back().ID, 100000);

    const std::vector<CityEntry> vermont = store.ListCities("Vermont", action);
    ASSERT_EQ(vermont.size(), 1u);
    EXPECT_EQ(vermont[0].City, longName);

    EXPECT_EQ(store.ListStates(action), (std::vector<std::string>{"Utah", "Vermont", oddState}));
    const std::vector<CityEntry> odd = store.ListCities(oddState, action);
    ASSERT_EQ(odd.size(), 1u);
    // The literal is split because \"\\xffa\" would be read as one hexadecimal escape. The length
    // of 3 keeps the leading zero byte.
    EXPECT_EQ(odd[0].City, std::string("\0\xff"
                                       "a",
                                       3));
    // The same state cut off before its zero byte is another state and has no cities, so the
    // comparison must use the full length.
    EXPECT_TRUE(store.ListCities("Bad \xff\xfe UTF-8 \xc3", action).empty());
}

}  // namespace
}  // namespace brevanta
