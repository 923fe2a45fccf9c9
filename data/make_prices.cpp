// Builds the "Prices" SQLite file from the table's schema and its CSV source:
//
//     make_prices schema.sql prices.csv path/to/Prices
//
// The CSV (RFC 4180: quoted fields, "" inside quotes, CRLF or LF) starts with a
// header naming the table's columns. Every value is bound as text and left to
// the schema's column affinity and CHECK constraints, so a malformed row fails
// here, with its line number, rather than in the program. The file is written
// under a temporary name and renamed at the end: a failed run leaves the
// previous file, if any, untouched.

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

// Writes every CSV row into `file`, a new database, in one transaction.
void FillDatabase(const fs::path& file, const fs::path& schemaPath, const fs::path& csvPath) {
    const std::string schema = ReadFile(schemaPath);
    CsvReader csv(ReadFile(csvPath), csvPath.string());

    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(file.string().c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database db(raw);
    if (opened != SQLITE_OK) {
        throw Failure(file.string() + ": " + (raw != nullptr ? sqlite3_errmsg(raw) : "cannot be opened"));
    }
    Execute(db.get(), "BEGIN", file.string() + ": ");
    Execute(db.get(), schema, schemaPath.string() + ": ");

    std::vector<std::string> header;
    long line = 0;
    if (!csv.Next(header, line)) throw Failure(csv.Where(1) + "no header");
    std::string sql = "INSERT INTO PData (";
    std::string values;
    for (std::size_t i = 0; i < header.size(); ++i) {
        sql += (i == 0 ? "" : ", ") + QuotedName(header[i]);
        values += i == 0 ? "?" : ", ?";
    }
    sql += ") VALUES (" + values + ")";
    sqlite3_stmt* rawStatement = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &rawStatement, nullptr) != SQLITE_OK) {
        throw Failure(csv.Where(line) + "header: " + sqlite3_errmsg(db.get()));
    }
    Statement insert(rawStatement);

    std::vector<std::string> fields;
    long rows = 0;
    while (csv.Next(fields, line)) {
        if (fields.size() != header.size()) {
            throw Failure(csv.Where(line) + std::to_string(fields.size()) + " fields, expected " +
                          std::to_string(header.size()));
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            sqlite3_bind_text(insert.get(), static_cast<int>(i + 1), fields[i].data(),
                              static_cast<int>(fields[i].size()), SQLITE_STATIC);
        }
        if (sqlite3_step(insert.get()) != SQLITE_DONE) {
            throw Failure(csv.Where(line) + sqlite3_errmsg(db.get()));
        }
        sqlite3_reset(insert.get());
        ++rows;
    }
    if (rows == 0) throw Failure(csvPath.string() + ": no rows");
    insert.reset();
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
    if (argc != 4) {
        std::cerr << "usage: make_prices SCHEMA.sql PRICES.csv OUTPUT\n";
        return 2;
    }
    const fs::path output = argv[3];
    const fs::path temporary = output.string() + ".tmp";
    try {
        RemoveQuietly(temporary);
        FillDatabase(temporary, argv[1], argv[2]);
        fs::rename(temporary, output);
    } catch (const std::exception& error) {
        RemoveQuietly(temporary);
        std::cerr << "make_prices: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
