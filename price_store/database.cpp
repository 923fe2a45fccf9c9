#include "price_store/database.h"

#include "types/error.h"
#include "price_store/readonly_vfs.h"
#include "price_store/sqlite_process.h"
#include "shown_text/characters.h"
#include "shown_text/quote.h"

#include <algorithm>
#include <string>
#include <utility>

namespace brevanta {

namespace {

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// A URI, so that the shared-memory file of a WAL database is only ever read.
std::string ReadOnlyUri(const std::string& path) {
    // "file://" keeps an absolute path that starts with "//" from naming a host.
    std::string uri = path.starts_with('/') ? "file://" : "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            constexpr const char* kHex = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[static_cast<unsigned char>(c) >> 4];
            uri += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    return uri + "?readonly_shm=1";
}

// A price file's PData is one small table read by a few short statements;
// views and triggers are off, so no statement of the file's own ever runs.
void SetLimits(sqlite3* db) {
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, MaxValueBytes);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, MaxSqlBytes);
    sqlite3_limit(db, SQLITE_LIMIT_COLUMN, MaxColumns);
    sqlite3_limit(db, SQLITE_LIMIT_EXPR_DEPTH, MaxExpressionDepth);
    sqlite3_limit(db, SQLITE_LIMIT_WORKER_THREADS, 0);
}

// A name inside SQL text, whatever it holds.
std::string Quoted(std::string_view name) {
    std::string quoted = "\"";
    for (const char c : name)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::function<void()>& BeforeEachStatement() {
    static std::function<void()> hook;
    return hook;
}

std::string Thousands(long long n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

std::string BoundMessage(const std::string& path, std::string_view what, std::string_view sqliteWords) {
    return BoundMessageFor("price file", path, what, sqliteWords);
}

std::string BoundMessageFor(std::string_view file, const std::string& path, std::string_view what,
                         std::string_view sqliteWords) {
    std::string message = "The " + std::string(file) + " \"" + MessageQuote(path) + "\" " + std::string(what);
    if (!sqliteWords.empty()) message += ": " + std::string(sqliteWords);
    return message;
}

Database::Connection Database::Open(const std::string& path) {
    // The file is only ever read and comes from outside the program: a missing
    // file fails here instead of being created, and nothing in it may run
    // beyond plain reads. No immutable/nolock shortcuts: another program may
    // be writing it, and its locks must be honoured.
    SetUpSqlite();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(ReadOnlyUri(path).c_str(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, ReadOnlyVfsName);
    Connection connection(db);
    if (rc != SQLITE_OK) throw Error(MessageQuote(sqlite3_errmsg(db)));
    return connection;
}

Database::Database(const std::string& path, const QueryLimits& limits, const Deadline& deadline,
                   std::string_view file)
    : path_(path), file_(file), db_(Open(path)) {
    sqlite3_db_config(Handle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(Handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // The program reads one table: a view or trigger would run the file's own SQL.
    sqlite3_db_config(Handle(), SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(Handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    // Nor does it read virtual tables, whose modules would parse the file's own shadow tables.
    sqlite3_drop_modules(Handle(), nullptr);
    SetLimits(Handle());
    sqlite3_busy_timeout(Handle(), static_cast<int>(limits.busyTimeout.count()));
    {
        const DeadlineWatch watch(*this, deadline);
        const std::string pragmas =
            "PRAGMA query_only=1; PRAGMA temp_store=MEMORY; PRAGMA cache_size=-" + std::to_string(PageCacheKiB);
        if (sqlite3_exec(Handle(), pragmas.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
    }
    CheckSchema(deadline);
}

void Database::Fail() const {
    const std::string words = MessageQuote(sqlite3_errmsg(Handle()));
    switch (sqlite3_errcode(Handle())) {
        case SQLITE_NOMEM:
            throw Error(BoundMessageFor(file_, path_,
                                     "needs more than the " + Thousands(MaxSqliteHeapBytes / 1024 / 1024) +
                                         " MiB of memory this program gives SQLite",
                                     words));
        case SQLITE_TOOBIG:
            throw Error(BoundMessageFor(
                file_, path_, "holds a value longer than the " + Thousands(MaxValueBytes / 1024) + " KiB this program reads",
                words));
        case SQLITE_CORRUPT:
            // A schema row that fails to load is reported with SQLite's reason
            // last; the SQL length limit's reason is its "too big".
            if (std::string_view(sqlite3_errmsg(Handle()))
                    .ends_with(") - " + std::string(sqlite3_errstr(SQLITE_TOOBIG))))
                throw Error(BoundMessageFor(file_, path_,
                                         "holds a schema statement longer than the " + Thousands(MaxSqlBytes / 1024) +
                                             " KiB this program reads",
                                         words));
            break;
        case SQLITE_INTERRUPT:
            DeadlinePassed(file_, path_);
        default:
            break;
    }
    throw Error(words);
}

void Database::CheckSchema(const Deadline& deadline) {
    // SQLite builds an object only where its schema row's type and name
    // match its CREATE statement, letter case ignored.
    Statement view(*this,
                   "SELECT count(*) FROM sqlite_schema WHERE type = 'view' COLLATE NOCASE"
                   " AND name = 'PData' COLLATE NOCASE",
                   deadline);
    if (!view.Step()) Fail();
    if (view.Int64(0) > 0) throw Error(BoundMessageFor(file_, path_, "holds PData as a view; this program reads only a table"));
    // What SQLite built of each table: a virtual one is never connected, so its columns are not asked for.
    Statement virtualTable(*this,
                           "SELECT count(*) FROM pragma_table_list WHERE schema = 'main' AND type = 'virtual'"
                           " AND name = 'PData' COLLATE NOCASE",
                           deadline);
    if (!virtualTable.Step()) Fail();
    if (virtualTable.Int64(0) > 0)
        throw Error(BoundMessageFor(file_, path_, "holds PData as a virtual table; this program reads only a table"));
    // Virtual generated columns run the file's expressions on every read.
    // The planner's time, which no interrupt reaches, needs no bound of its
    // own: the SQL length and the heap bound every index it weighs.
    Statement generated(*this,
                        "SELECT count(*) FROM pragma_table_list AS t, pragma_table_xinfo(t.name) AS c"
                        " WHERE t.schema = 'main' AND t.type = 'table' AND c.hidden = 2",
                        deadline);
    if (!generated.Step()) Fail();
    if (generated.Int64(0) > 0)
        throw Error(BoundMessageFor(file_, path_, "has virtual generated columns, which this program does not read"));
}

// A rowid table is read in rowid order through whichever of its three names
// no column takes; a WITHOUT ROWID table in its primary key's order, each
// column with the collation and direction the key gives it. SQLite's own
// parsed schema says which, whatever the file's text says of itself.
const Database::RowOrder& Database::Order(const Deadline& deadline) {
    if (order_) return *order_;
    RowOrder order;
    Statement table(*this,
                    "SELECT wr FROM pragma_table_list WHERE schema = 'main' AND type = 'table'"
                    " AND name = 'PData' COLLATE NOCASE",
                    deadline);
    const bool withoutRowid = table.Step() && table.Int64(0) != 0;
    std::vector<std::string> columns;
    Statement names(*this, "SELECT lower(name) FROM pragma_table_xinfo('PData')", deadline);
    while (names.Step())
        columns.push_back(names.Text(0));
    if (withoutRowid) {
        Statement key(*this,
                      "SELECT x.name, x.coll, x.\"desc\" FROM pragma_index_list('PData') AS i,"
                      " pragma_index_xinfo(i.name) AS x WHERE i.origin = 'pk' AND x.key = 1 ORDER BY x.seqno",
                      deadline);
        while (key.Step()) {
            order.orderBy += order.orderBy.empty() ? " ORDER BY " : ", ";
            order.orderBy += Quoted(key.TextView(0)) + " COLLATE " + Quoted(key.TextView(1)) +
                             (key.Int64(2) != 0 ? " DESC" : "");
        }
        if (order.orderBy.empty()) throw Error(BoundMessageFor(file_, path_, "has no primary key for PData's rows to be read in"));
    } else {
        for (const char* name : {"rowid", "_rowid_", "oid"}) {
            if (std::find(columns.begin(), columns.end(), name) == columns.end()) {
                order.rowid = name;
                break;
            }
        }
        if (order.rowid.empty())
            throw Error(BoundMessageFor(file_, path_, "names columns rowid, _rowid_ and oid, so its rows' order cannot be read"));
        order.orderBy = " ORDER BY " + order.rowid;
    }
    // A seek for a state's first row needs an index whose first column compares as State does.
    // Both compare bytes, so that the states' DISTINCT and the seek's "=" are the program's own equality.
    const char* stateCollation = nullptr;
    if (!withoutRowid &&
        sqlite3_table_column_metadata(Handle(), "main", "PData", "State", nullptr, &stateCollation, nullptr, nullptr,
                                      nullptr) == SQLITE_OK &&
        stateCollation != nullptr && sqlite3_stricmp(stateCollation, "BINARY") == 0) {
        Statement index(*this,
                        "SELECT count(*) FROM pragma_index_list('PData') AS i, pragma_index_xinfo(i.name) AS x"
                        " WHERE i.partial = 0 AND x.seqno = 0 AND x.name = 'State' COLLATE NOCASE"
                        " AND x.coll = 'BINARY' COLLATE NOCASE",
                        deadline);
        order.stateIndexed = index.Step() && index.Int64(0) > 0;
    }
    return *(order_ = std::move(order));
}

void SetBeforeEachStatement(std::function<void()> hook) { BeforeEachStatement() = std::move(hook); }

void DeadlinePassed(const std::string& path) { DeadlinePassed("price file", path); }

void DeadlinePassed(std::string_view file, const std::string& path) {
    const auto time = AnswerTime.count();
    const std::string answerTime = time % 1000 == 0 ? Thousands(time / 1000) + " s" : Thousands(time) + " ms";
    throw Error(BoundMessageFor(file, path, "takes longer than the " + answerTime + " this program gives one answer",
                             sqlite3_errstr(SQLITE_INTERRUPT)));
}

DeadlineWatch::DeadlineWatch(const Database& db, const Deadline& deadline) : db_(db.Handle()) {
    if (deadline.Passed()) DeadlinePassed(db.File(), db.Path());
    sqlite3_progress_handler(db_, DeadlineCheckOperations, &DeadlineWatch::OnProgress,
                             const_cast<Deadline*>(&deadline));
}

DeadlineWatch::~DeadlineWatch() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }

int DeadlineWatch::OnProgress(void* deadline) { return static_cast<const Deadline*>(deadline)->Passed() ? 1 : 0; }

Statement::Statement(Database& db, std::string_view sql, const Deadline& deadline) : db_(db), watch_(db, deadline) {
    if (BeforeEachStatement()) BeforeEachStatement()();
    if (sqlite3_prepare_v2(db_.Handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
        db_.Fail();
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::BindText(int parameter, std::string_view text) {
    if (sqlite3_bind_text(stmt_, parameter, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK) {
        db_.Fail();
    }
}

void Statement::BindInt(int parameter, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, parameter, value) != SQLITE_OK) db_.Fail();
}

bool Statement::Step() {
    switch (sqlite3_step(stmt_)) {
        case SQLITE_ROW:
            return true;
        case SQLITE_DONE:
            return false;
        default:
            db_.Fail();
    }
}

void Statement::Reset() {
    // The last step's error, if any, was thrown already.
    sqlite3_reset(stmt_);
}

int Statement::Field(std::string_view name) {
    for (const auto& [known, index] : fields_) {
        if (known == name) return index;
    }
    const int count = sqlite3_column_count(stmt_);
    for (int i = 0; i < count; ++i) {
        const char* column = sqlite3_column_name(stmt_, i);
        if (column != nullptr && EqualIgnoringAsciiCase(column, name)) {
            fields_.emplace_back(name, i);
            return i;
        }
    }
    throw Error("Field '" + std::string(name) + "' not found");
}

std::string_view Statement::TextView(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (text == nullptr) return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
}

std::string Statement::Text(int column) const { return std::string(TextView(column)); }

}  // namespace brevanta
