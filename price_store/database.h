#pragma once

#include <sqlite3.h>

#include "price_store/query_limits.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brevanta {

// The message of a file that one of the store's bounds refuses:
// 'The price file "<path>" <what>', then ": <SQLite's words>" where given;
// another of the program's files by its own name ("place file").
std::string BoundMessage(const std::string& path, std::string_view what, std::string_view sqliteWords = {});
std::string BoundMessageFor(std::string_view file, const std::string& path, std::string_view what,
                         std::string_view sqliteWords = {});

// A read-only SQLite connection. Nothing is ever created, written or deleted
// through it: a missing file fails with SQLite's own message. Opening runs
// under the deadline of the action that first asks for the file; the first
// opening in the process makes SQLite's process settings (SetUpSqlite()).
class Database {
public:
    // `file`: what the program calls the file in its messages.
    Database(const std::string& path, const QueryLimits& limits, const Deadline& deadline,
             std::string_view file = "price file");

    sqlite3* Handle() const { return db_.get(); }
    const std::string& Path() const { return path_; }
    const std::string& File() const { return file_; }

    // Throws Error with the connection's current message; where one of the
    // store's bounds caused it, the message names that bound.
    [[noreturn]] void Fail() const;

    // How PData's rows are asked for in the table's own order, from what
    // SQLite built of its schema: by their rowid, or by a WITHOUT ROWID
    // table's primary key with its collations and directions. Found once for
    // the connection.
    struct RowOrder {
        std::string rowid;    // the name that reads a row's rowid; empty without one
        std::string orderBy;  // " ORDER BY …", the rowid or the key's columns
        // An index leads with State in State's own collation, so that a
        // state's first row is one seek away (ListStates).
        bool stateIndexed = false;
    };
    const RowOrder& Order(const Deadline& deadline);

private:
    struct Close {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    using Connection = std::unique_ptr<sqlite3, Close>;

    static Connection Open(const std::string& path);
    // Fails when PData is a view or the file's tables are beyond what the
    // store will prepare.
    void CheckSchema(const Deadline& deadline);

    std::string path_;
    std::string file_;
    Connection db_;
    std::optional<RowOrder> order_;
};

// Interrupts what the connection runs once the deadline has passed, for the
// life of the scope; a deadline already passed fails at once (DeadlinePassed()).
class DeadlineWatch {
public:
    DeadlineWatch(const Database& db, const Deadline& deadline);
    ~DeadlineWatch();
    DeadlineWatch(const DeadlineWatch&) = delete;
    DeadlineWatch& operator=(const DeadlineWatch&) = delete;

private:
    static int OnProgress(void* deadline);
    sqlite3* db_;
};

// One prepared statement, finalized when it goes out of scope, running under
// the deadline it is given. Columns are found by name with letter case
// ignored, the first of equal names wins, and a missing one fails only when a
// row asks for it.
class Statement {
public:
    Statement(Database& db, std::string_view sql, const Deadline& deadline);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void BindText(int parameter, std::string_view text);
    void BindInt(int parameter, std::int64_t value);

    // Advances to the next row; false once the rows are exhausted.
    bool Step();
    // Back to before the first row, the bindings kept, to run the statement again.
    void Reset();

    // Index of the named column in the result; throws "Field '<name>' not found".
    int Field(std::string_view name);

    // The column's text form in the current row; NULL gives an empty text.
    std::string Text(int column) const;
    // The same text without a copy, valid until the row or the column's type changes.
    std::string_view TextView(int column) const;

    int ColumnCount() const { return sqlite3_column_count(stmt_); }
    int Type(int column) const { return sqlite3_column_type(stmt_, column); }
    std::int64_t Int64(int column) const { return sqlite3_column_int64(stmt_, column); }
    double Double(int column) const { return sqlite3_column_double(stmt_, column); }

private:
    Database& db_;
    DeadlineWatch watch_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<std::pair<std::string, int>> fields_;
};

// Runs just before each statement is prepared, while set: tests change the
// file there, as another program committing between two statements would.
void SetBeforeEachStatement(std::function<void()> hook);

}  // namespace brevanta
