/*
 * Gives tests a private working folder and real SQLite files to put in it. The folder is the
 * working directory of the whole process, so relative names resolve there while the ScratchDir
 * lives. Writing a database deletes the old file and hands the SQL to the same routine that
 * changes an existing one, and a failure there is thrown with SQLite's message.
 */
#include "tests/fixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace brevanta::test {

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::logic_error("no '" + std::string(from) + "' in: " + text);
    return text.replace(at, from.size(), to);
}

ScratchDir::ScratchDir() : previous_(std::filesystem::current_path()) {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test programs apart, the counter keeps objects within one
    // program apart.
    path_ = std::filesystem::temp_directory_path() /
            ("brevanta-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // Steps out of the folder before deleting it. The error_code overloads report failure without
    // throwing, which a destructor must not do.
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteDatabase(const std::filesystem::path& file, const std::string& sql) {
    std::filesystem::remove(file);
    ExecuteSql(file, sql);
}

void ExecuteSql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        // The message is copied first because its memory belongs to the handle, which needs
        // closing even after a failed open.
        std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error("cannot create fixture: " + message);
    }
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        sqlite3_close(db);
        throw std::runtime_error("fixture SQL failed: " + message);
    }
    sqlite3_close(db);
}

}  // namespace brevanta::test
