// Builds an SQLite file from a schema and one CSV source per table:
//
//     make_database schema.sql path/to/Prices PData=prices.csv
//     make_database places/schema.sql path/to/Places States=states.csv Areas=areas.csv ...
//
// Each CSV (RFC 4180: quoted fields, "" inside quotes, CRLF or LF) starts with a
// header naming its table's columns, and the tables load in the order given, with
// foreign keys enforced, so a parent table comes before the tables that name it.
// Every value is bound as text and left to the schema's column affinity and CHECK
// constraints, so a malformed row fails here, with its file and line, rather than
// in the program. An empty field is NULL in a column that allows NULL (not one of
// the primary key), and empty text elsewhere, where the CHECKs refuse it. The
// file is written under a temporary name and renamed at the end: a failed run
// leaves the previous file, if any, untouched.

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure(path.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits RFC 4180 text into records, remembering the line each record starts on.
class CsvReader {
public:
    CsvReader(std::string text, std::string name) : text_(std::move(text)), name_(std::move(name)) {
        if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
    }

    // Reads the next record into `fields`; false at the end of the text.
    bool Next(std::vector<std::string>& fields, long& line) {
        if (pos_ >= text_.size()) return false;
        fields.assign(1, std::string());
        line = line_;
        bool quoted = false;
        bool closed = false;  // a quoted field's closing quote has been read
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (quoted) {
                if (c == '"') {
                    if (pos_ < text_.size() && text_[pos_] == '"') {
                        fields.back() += '"';
                        ++pos_;
                    } else {
                        quoted = false;
                        closed = true;
                    }
                } else {
                    if (c == '\n') ++line_;
                    fields.back() += c;
                }
            } else if (c == ',') {
                fields.emplace_back();
                closed = false;
            } else if (c == '\n' || (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n')) {
                if (c == '\r') ++pos_;
                ++line_;
                return true;
            } else if (closed) {
                throw Failure(Where(line_) + "text after a closing quote");
            } else if (c == '"') {
                if (!fields.back().empty()) throw Failure(Where(line_) + "quote inside an unquoted field");
                quoted = true;
            } else {
                fields.back() += c;
            }
        }
        if (quoted) throw Failure(Where(line) + "quoted field is not closed");
        return true;
    }

    std::string Where(long line) const { return name_ + ":" + std::to_string(line) + ": "; }

private:
    std::string text_;
    std::string name_;
    std::size_t pos_ = 0;
    long line_ = 1;
};

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

std::string QuotedName(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + '"';
}

void Execute(sqlite3* db, const std::string& sql, const std::string& where) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message != nullptr ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw Failure(where + text);
    }
}

struct TableSource {
    std::string table;
    fs::path csv;
};

// Which columns of `table` take an empty field as NULL.
std::vector<bool> NullableColumns(sqlite3* db, const std::string& table, const std::vector<std::string>& header) {
    const std::string sql = "SELECT name, \"notnull\" = 0 AND pk = 0 FROM pragma_table_info(?)";
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) throw Failure(sqlite3_errmsg(db));
    Statement columns(raw);
    sqlite3_bind_text(columns.get(), 1, table.data(), static_cast<int>(table.size()), SQLITE_STATIC);
    std::vector<bool> nullable(header.size(), false);
    while (sqlite3_step(columns.get()) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0));
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (name != nullptr && header[i] == name) nullable[i] = sqlite3_column_int(columns.get(), 1) != 0;
        }
    }
    return nullable;
}

// Inserts every row of one CSV into its table.
void FillTable(sqlite3* db, const TableSource& source) {
    CsvReader csv(ReadFile(source.csv), source.csv.string());
    std::vector<std::string> header;
    long line = 0;
    if (!csv.Next(header, line)) throw Failure(csv.Where(1) + "no header");
    std::string sql = "INSERT INTO " + QuotedName(source.table) + " (";
    std::string values;
    for (std::size_t i = 0; i < header.size(); ++i) {
        sql += (i == 0 ? "" : ", ") + QuotedName(header[i]);
        values += i == 0 ? "?" : ", ?";
    }
    sql += ") VALUES (" + values + ")";
    sqlite3_stmt* rawStatement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &rawStatement, nullptr) != SQLITE_OK) {
        throw Failure(csv.Where(line) + "header: " + sqlite3_errmsg(db));
    }
    Statement insert(rawStatement);
    const std::vector<bool> nullable = NullableColumns(db, source.table, header);

    std::vector<std::string> fields;
    long rows = 0;
    while (csv.Next(fields, line)) {
        if (fields.size() != header.size()) {
            throw Failure(csv.Where(line) + std::to_string(fields.size()) + " fields, expected " +
                          std::to_string(header.size()));
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].empty() && nullable[i]) {
                sqlite3_bind_null(insert.get(), static_cast<int>(i + 1));
            } else {
                sqlite3_bind_text(insert.get(), static_cast<int>(i + 1), fields[i].data(),
                                  static_cast<int>(fields[i].size()), SQLITE_STATIC);
            }
        }
        if (sqlite3_step(insert.get()) != SQLITE_DONE) {
            throw Failure(csv.Where(line) + sqlite3_errmsg(db));
        }
        sqlite3_reset(insert.get());
        ++rows;
    }
    if (rows == 0) throw Failure(source.csv.string() + ": no rows");
}

// Writes every table's rows into `file`, a new database, in one transaction.
void FillDatabase(const fs::path& file, const fs::path& schemaPath, const std::vector<TableSource>& sources) {
    const std::string schema = ReadFile(schemaPath);
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(file.string().c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database db(raw);
    if (opened != SQLITE_OK) {
        throw Failure(file.string() + ": " + (raw != nullptr ? sqlite3_errmsg(raw) : "cannot be opened"));
    }
    // Outside the transaction: inside one, SQLite ignores this pragma.
    Execute(db.get(), "PRAGMA foreign_keys = ON", file.string() + ": ");
    Execute(db.get(), "BEGIN", file.string() + ": ");
    Execute(db.get(), schema, schemaPath.string() + ": ");
    for (const TableSource& source : sources) FillTable(db.get(), source);
    // Statistics let the planner skip from one state to the next when it
    // lists the states, instead of reading the whole index.
    Execute(db.get(), "ANALYZE", file.string() + ": ");
    Execute(db.get(), "COMMIT", file.string() + ": ");
    if (sqlite3_close(db.release()) != SQLITE_OK) throw Failure(file.string() + ": cannot be closed");
}

void RemoveQuietly(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
    fs::remove(fs::path(file.string() + "-journal"), ignored);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: make_database SCHEMA.sql OUTPUT TABLE=FILE.csv [TABLE=FILE.csv ...]\n";
        return 2;
    }
    std::vector<TableSource> sources;
    for (int i = 3; i < argc; ++i) {
        const std::string pair = argv[i];
        const std::size_t equals = pair.find('=');
        if (equals == 0 || equals == std::string::npos || equals + 1 == pair.size()) {
            std::cerr << "make_database: " << pair << " is not TABLE=FILE.csv\n";
            return 2;
        }
        sources.push_back({pair.substr(0, equals), pair.substr(equals + 1)});
    }
    const fs::path output = argv[2];
    const fs::path temporary = output.string() + ".tmp";
    try {
        RemoveQuietly(temporary);
        FillDatabase(temporary, argv[1], sources);
        fs::rename(temporary, output);
    } catch (const std::exception& error) {
        RemoveQuietly(temporary);
        std::cerr << "make_database: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
