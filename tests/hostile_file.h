// The hostile price files' one body: a named table of causes (BadFile), each
// asked for all three queries as one action, twice, changing no file, and the
// store reading the good file that follows. Its rows are instantiated in the
// store's hostile suites.
#pragma once

#include "price_store/price_store.h"
#include "tests/fixture.h"
#include "types/error.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>

namespace brevanta::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
inline constexpr QueryLimits kShortLimits{100ms};
inline constexpr auto kShortAnswerTime = 300ms;

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Every file of the folder with its contents.
inline std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir))
        files[entry.path().filename().string()] = entry.is_regular_file() ? ReadBytes(entry.path()) : "<other>";
    return files;
}

// Whatever the cause left beside "Prices" (a journal, a FIFO) goes too.
inline void RemoveAllBut(const std::string& keep) {
    for (const auto& entry : fs::directory_iterator("."))
        if (entry.path().filename() != keep) fs::remove(entry.path());
}

inline const std::string kRows =
    "INSERT INTO PData VALUES (1,'Ohio','Akron',1.25,1,2,3,4,5), (2,'Ohio','Dayton',0.75,-1,-2,-3,-4,-5),"
    " (3,'Texas','Austin',1.0,0,0,0,0,0);";

// The answers of all three queries, asked as one action, or the first
// failure's message.
inline std::string Answers(PriceStore& store) {
    const Deadline action(kShortAnswerTime);
    return ErrorOf([&] {
        std::string out;
        for (const std::string& state : store.ListStates(action)) {
            out += state + ":";
            for (const CityEntry& city : store.ListCities(state, action))
                out += " " + city.City + "#" + std::to_string(city.ID);
            out += ";";
        }
        const CityPair pair = store.ReadCityPair(1, 2, action);
        out += pair.Home ? " home " + std::to_string(pair.Home->Coef) : " no home";
        out += pair.Target ? " target " + std::to_string(pair.Target->Index[HealthCare]) : " no target";
        throw Error(out);
    });
}

inline const std::string kGoodAnswers = "Ohio: Akron#1 Dayton#2;Texas: Austin#3; home 1.250000 target -5";

inline std::string GoodDatabaseBytes() {
    WriteDatabase("good.db", std::string(kPDataSchema) + kRows);
    std::string bytes = ReadBytes("good.db");
    fs::remove("good.db");
    return bytes;
}

struct BadFile {
    const char* name;
    std::function<void()> make;  // writes "Prices" in the working folder
    std::string answers;         // Answers() of a fresh store
};

inline void PrintTo(const BadFile& c, std::ostream* out) { *out << c.name; }

class HostileFile : public ::testing::TestWithParam<BadFile> {
protected:
    ScratchDir dir_;
};

inline std::function<void()> Sql(std::string sql) {
    return [sql] { WriteDatabase("Prices", sql); };
}

inline std::function<void()> Bytes(std::function<std::string()> bytes) {
    return [bytes] { WriteBytes("Prices", bytes()); };
}

// PData at the end of `count` views, each reading the one before it `fanOut` times.
inline std::function<void()> ViewChain(int count, int fanOut) {
    std::string sql = "BEGIN; CREATE TABLE T (ID INTEGER PRIMARY KEY, State, City); CREATE VIEW V0 AS SELECT * FROM T;";
    for (int i = 1; i < count; ++i) {
        const std::string before = "SELECT * FROM V" + std::to_string(i - 1);
        sql += "CREATE VIEW V" + std::to_string(i) + " AS " + before;
        for (int k = 1; k < fanOut; ++k)
            sql += " UNION ALL " + before;
        sql += ";";
    }
    return Sql(sql + "CREATE VIEW PData AS SELECT * FROM V" + std::to_string(count - 1) + "; COMMIT;");
}

// The message of a file that one of the store's bounds refuses.
inline std::string Refused(const std::string& what, const std::string& sqliteWords = "") {
    return "The price file \"Prices\" " + what + (sqliteWords.empty() ? "" : ": " + sqliteWords);
}

inline const std::string kUntyped =
    "CREATE TABLE PData (ID, State, City, Coef, Groceries, Housing, Utilities, Transportation, \"Health Care\");";

}  // namespace brevanta::test
