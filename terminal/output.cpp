#include "terminal/output.h"

#include <utf8proc.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <new>

#include "terminal/characters.h"

namespace brevanta::terminal {
namespace {

// The columns a terminal gives one character: a byte that starts none is shown
// as one replacement character; combining marks and format characters take none.
std::size_t Width(std::int32_t c) {
    if (c < 0) return 1;
    switch (utf8proc_category(c)) {
        case UTF8PROC_CATEGORY_MN:
        case UTF8PROC_CATEGORY_ME:
        case UTF8PROC_CATEGORY_CF:
            return 0;
        default:
            return static_cast<std::size_t>(utf8proc_charwidth(c));
    }
}

void AppendNumber(std::string& to, std::int64_t number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    to.append(digits, end);
}

void AppendCsvField(std::string& to, const Cell& cell) {
    if (const auto* number = std::get_if<std::int64_t>(&cell)) {
        AppendNumber(to, *number);
        return;
    }
    const std::string& text = std::get<std::string>(cell);
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        to += text;
        return;
    }
    to += '"';
    for (const char c : text) {
        if (c == '"') to += '"';
        to += c;
    }
    to += '"';
}

void AppendJsonValue(std::string& to, const Cell& cell) {
    if (const auto* number = std::get_if<std::int64_t>(&cell)) {
        AppendNumber(to, *number);
        return;
    }
    to += '"';
    for (const char c : std::get<std::string>(cell)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            to += '\\';
            to += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            constexpr char kHex[] = "0123456789abcdef";
            to += "\\u00";
            to += kHex[byte >> 4];
            to += kHex[byte & 15];
        } else {
            to += c;
        }
    }
    to += '"';
}

}  // namespace

Output::Output() : file_(open_memstream(&memory_, &size_)), owned_(true) {
    if (file_ == nullptr) throw std::bad_alloc();
}

Output::~Output() {
    if (owned_) {
        std::fclose(file_);
        std::free(memory_);
    }
}

Output& Output::operator<<(std::int64_t number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
}

bool Output::Finish() { return std::fflush(file_) == 0 && std::ferror(file_) == 0; }

std::string Output::Held() {
    if (!owned_) return {};
    std::fflush(file_);
    return std::string(memory_, size_);
}

RecordWriter::RecordWriter(Output& out, Format format, std::vector<std::string_view> fields,
                           const std::vector<std::pair<std::string_view, Cell>>& about)
    : out_(out), format_(format), fields_(std::move(fields)) {
    if (format_ == Format::Csv) {
        for (std::size_t i = 0; i < fields_.size(); ++i)
            out_ << (i > 0 ? "," : "") << fields_[i];
        out_ << "\r\n";
    } else {
        for (std::size_t i = 0; i < about.size(); ++i) {
            line_ = i == 0 ? "{\"" : ", \"";
            line_ += about[i].first;
            line_ += "\": ";
            AppendJsonValue(line_, about[i].second);
            out_ << line_;
        }
        wrapped_ = !about.empty();
        out_ << (wrapped_ ? ", \"rows\": [" : "[");
    }
}

// A row is put together first and written at once: a write per field costs more than the row.
void RecordWriter::Row(const std::vector<Cell>& cells) {
    line_.clear();
    if (format_ == Format::Csv) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) line_ += ',';
            AppendCsvField(line_, cells[i]);
        }
        line_ += "\r\n";
    } else {
        line_ += first_ ? "\n  {" : ",\n  {";
        for (std::size_t i = 0; i < cells.size(); ++i) {
            line_ += i > 0 ? ", \"" : "\"";
            line_ += fields_[i];
            line_ += "\": ";
            AppendJsonValue(line_, cells[i]);
        }
        line_ += '}';
        first_ = false;
    }
    out_ << line_;
}

void RecordWriter::End() {
    if (format_ == Format::Json) out_ << (first_ ? "]" : "\n]") << (wrapped_ ? "}\n" : "\n");
}

std::size_t Columns(std::string_view text) {
    if (IsAscii(text)) return text.size();
    std::size_t columns = 0;
    EachCharacter(text, [&](std::int32_t c, std::string_view) {
        columns += Width(c);
        return true;
    });
    return columns;
}

std::string Padded(std::string_view text, std::size_t columns, bool right) {
    std::string padded;
    AppendPadded(padded, text, columns, right);
    return padded;
}

void AppendPadded(std::string& to, std::string_view text, std::size_t columns, bool right) {
    const std::size_t width = Columns(text);
    const std::size_t blanks = width < columns ? columns - width : 0;
    if (right) to.append(blanks, ' ');
    to.append(text);
    if (!right) to.append(blanks, ' ');
}

std::string Cut(std::string_view text, std::size_t columns) {
    if (Columns(text) <= columns) return std::string(text);
    // An isolated name keeps its isolation whole, so the cut cannot turn the rest of the line.
    if (const std::string_view bare = Bare(text); bare.size() != text.size())
        return std::string(IsolateOpen) + Cut(bare, columns) + std::string(IsolateClose);
    if (columns == 0) return {};
    std::string cut;
    std::size_t used = 0;
    EachCharacter(text, [&](std::int32_t c, std::string_view character) {
        const std::size_t width = Width(c);
        if (used + width + 1 > columns) return false;
        cut.append(character);
        used += width;
        return true;
    });
    return cut + "\u2026";
}

}  // namespace brevanta::terminal
