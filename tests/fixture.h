#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "types/error.h"

namespace brevanta::test {

// A fresh temporary folder that becomes the working directory for the life of
// the object, so that the program's relative "Prices" resolves inside it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// The file's bytes, as they are on disk.
std::string ReadBytes(const std::filesystem::path& file);

// Creates (or replaces) the SQLite file at `file` and runs `sql` in it.
void WriteDatabase(const std::filesystem::path& file, const std::string& sql);

// Runs `sql` in the existing (or new) SQLite file at `file`, as another
// program changing the file would.
void ExecuteSql(const std::filesystem::path& file, const std::string& sql);

// The message of the Error that `action` throws, or "<no error>".
inline std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "<no error>";
}

// `text` with the first `from` in it replaced by `to`: a statement about
// another table or column ("PData" → "T"). Throws std::logic_error where
// `from` is not there, so a fixture cannot silently stay as it was.
std::string Replaced(std::string text, std::string_view from, std::string_view to);

// The usual PData table, with the column set the program reads.
inline constexpr const char* kPDataSchema =
    "CREATE TABLE PData (ID INTEGER PRIMARY KEY, State TEXT, City TEXT, Coef REAL,"
    " Groceries INTEGER, Housing INTEGER, Utilities INTEGER, Transportation INTEGER,"
    " \"Health Care\" INTEGER);";

}  // namespace brevanta::test
