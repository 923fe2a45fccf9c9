#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace brevanta::terminal {

enum class Format { Text, Csv, Json };

// UTF-8 written through a stdio stream, with the stream's own buffering; or,
// where no stream is given, kept in memory (for tests and benchmarks).
class Output {
public:
    explicit Output(std::FILE* file) : file_(file) {}
    Output();
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // The program has one thread: the stream's lock would only cost time.
    Output& operator<<(std::string_view text) {
        if (!text.empty()) fwrite_unlocked(text.data(), 1, text.size(), file_);
        return *this;
    }
    Output& operator<<(const char* text) { return *this << std::string_view(text); }
    Output& operator<<(std::int64_t number);

    // Flushes the stream; false when it refused any of what was written.
    bool Finish();
    // What a memory output holds.
    std::string Held();

private:
    std::FILE* file_;
    char* memory_ = nullptr;
    std::size_t size_ = 0;
    bool owned_ = false;
};

// A field of a machine-readable row: UTF-8 text, or a whole number.
using Cell = std::variant<std::string, std::int64_t>;

// Rows with named fields as csv (RFC 4180: a header row, CRLF, fields quoted
// where they hold a comma or a quote) or as a json array of
// objects. Numbers are plain digits with an optional "-", whatever the locale.
// Json with `about` is an object: those fields, then the rows as "rows"; csv
// writes the rows alone. Whatever text it is given, what it writes is UTF-8
// that no control character reaches raw: a byte that is not UTF-8 is written
// as U+FFFD; json escapes C0 and C1 controls and DELETE ("\u0085"), csv
// writes each as U+FFFD too (ControlMark).
class RecordWriter {
public:
    RecordWriter(Output& out, Format format, std::vector<std::string_view> fields,
                 const std::vector<std::pair<std::string_view, Cell>>& about = {});
    void Row(const std::vector<Cell>& cells);
    void End();

private:
    Output& out_;
    Format format_;
    std::vector<std::string_view> fields_;
    std::string line_;
    bool first_ = true;
    bool wrapped_ = false;
};

// `text` padded with blanks to `columns`, on the right or (right-aligned) the left.
std::string Padded(std::string_view text, std::size_t columns, bool right = false);
// The same, added to the end of `to`.
void AppendPadded(std::string& to, std::string_view text, std::size_t columns, bool right = false);

}  // namespace brevanta::terminal
