#include "database.h"

#include "error.h"
#include "readonly_vfs.h"

#include <algorithm>

namespace brevanta {

namespace {

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return std::ranges::equal(a, b, [&](char x, char y) {
        return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
    });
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

}  // namespace

Database::Database(const std::string& path, QueryLimits limits) : answerTime_(limits.answerTime) {
    // The file is only ever read and comes from outside the program: a missing
    // file fails here instead of being created, and nothing in it may run
    // beyond plain reads. No immutable/nolock shortcuts: another program may
    // be writing it, and its locks must be honoured.
    int rc = sqlite3_open_v2(ReadOnlyUri(path).c_str(), &db_,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, ReadOnlyVfsName());
    if (rc == SQLITE_OK) {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_busy_timeout(db_, static_cast<int>(limits.busyTimeout.count()));
        sqlite3_progress_handler(db_, 1000, &Database::OnProgress, this);
        StartClock();
        rc = sqlite3_exec(db_, "PRAGMA query_only=1; PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        Error error(sqlite3_errmsg(db_));
        sqlite3_close(db_);
        throw error;
    }
}

Database::~Database() { sqlite3_close(db_); }

void Database::Fail() const { throw Error(sqlite3_errmsg(db_)); }

void Database::StartClock() { deadline_ = std::chrono::steady_clock::now() + answerTime_; }

int Database::OnProgress(void* self) {
    return std::chrono::steady_clock::now() > static_cast<Database*>(self)->deadline_ ? 1 : 0;
}

Statement::Statement(Database& db, std::string_view sql) : db_(db) {
    db_.StartClock();
    if (sqlite3_prepare_v2(db_.Handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
        SQLITE_OK) {
        db_.Fail();
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::BindText(int parameter, std::string_view text) {
    if (sqlite3_bind_text(stmt_, parameter, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        db_.Fail();
    }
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

std::string Statement::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (text == nullptr) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

}  // namespace brevanta
