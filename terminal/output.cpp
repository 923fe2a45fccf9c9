/*
 * Writes text and records to a stdio stream or to memory. A RecordWriter writes the csv header or
 * the json opening when constructed, then one piece of text per Row, and End closes the json.
 * Errors are not reported by the single writes; they surface in Output::Finish, which has to be
 * called after the last one.
 */
#include "terminal/output.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <new>

#include "shown_text/characters.h"
#include "shown_text/columns.h"
#include "shown_text/quote.h"

namespace brevanta::terminal {
namespace {

void AppendNumber(std::string& to, std::int64_t number) {
    // The longest value, the smallest int64, takes 20 characters with its sign, so the conversion
    // cannot run out of room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    to.append(digits, end);
}

// `text` with each control character and each byte that is not UTF-8 as ControlMark.
std::string WithoutControls(std::string_view text) {
    std::string clean;
    EachCharacter(text, [&](std::int32_t c, std::string_view character) {
        clean.append(c < 0 || IsControl(c) ? ControlMark : character);
        return true;
    });
    return clean;
}

void AppendCsvField(std::string& to, const Cell& cell) {
    if (const auto* number = std::get_if<std::int64_t>(&cell)) {
        AppendNumber(to, *number);
        return;
    }
    std::string_view text = std::get<std::string>(cell);
    std::string cleaned;
    // `text` is a view into `cleaned` from here on, so that string has to live as long as the view
    // is used.
    if (!IsPrintableAscii(text)) text = cleaned = WithoutControls(text);
    if (text.find_first_of(",\"") == std::string_view::npos) {
        to += text;
        return;
    }
    to += '"';
    for (const char c : text) {
        // A quote inside a quoted field is doubled: a"b is written as "a""b".
        if (c == '"') to += '"';
        to += c;
    }
    to += '"';
}

void AppendJsonEscape(std::string& to, std::int32_t c) {
    constexpr char kHex[] = "0123456789abcdef";
    to += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        to += kHex[(c >> shift) & 15];
}

void AppendJsonValue(std::string& to, const Cell& cell) {
    if (const auto* number = std::get_if<std::int64_t>(&cell)) {
        AppendNumber(to, *number);
        return;
    }
    const std::string& text = std::get<std::string>(cell);
    to += '"';
    for (std::size_t pos = 0; pos < text.size();) {
        // Walks by whole characters, so a byte that starts none is recognised and replaced without
        // disturbing its neighbours.
        const Character character = CharacterAt(text, pos);
        const std::int32_t c = character.code;
        pos += character.bytes.size();
        if (c == '"' || c == '\\') {
            to += '\\';
            to += static_cast<char>(c);
        } else if (c < 0) {
            to += ControlMark;
        } else if (IsControl(c) || c == 0x2028 || c == 0x2029) {
            // Escaped line and paragraph separators keep the answer a valid JavaScript string too.
            AppendJsonEscape(to, c);
        } else {
            to += character.bytes;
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
        // The stream is closed before its buffer is freed, since closing can still write to that
        // buffer. A stream handed in by the caller is left open.
        std::fclose(file_);
        std::free(memory_);
    }
}

Output& Output::operator<<(std::int64_t number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
}

// operator<< ignores what fwrite returns. The stream's error flag remembers an earlier failure
// that a successful flush would hide.
bool Output::Finish() { return std::fflush(file_) == 0 && std::ferror(file_) == 0; }

std::string Output::Held() {
    if (!owned_) return {};
    // A memory stream brings memory_ and size_ up to date when it is flushed, so they must not be
    // read before.
    std::fflush(file_);
    return std::string(memory_, size_);
}

// The field names are kept as views, so their text must outlive the writer. `about` is read during
// construction alone.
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
    // The buffer is reused from row to row, and after construction it may still hold the last
    // `about` field.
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
            // Cells are matched to names by position, so a row must not have more cells than there
            // are fields.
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
    // Without rows the array closes at once as "[]". The extra brace closes the object that the
    // constructor opened for `about`.
    if (format_ == Format::Json) out_ << (first_ ? "]" : "\n]") << (wrapped_ ? "}\n" : "\n");
}

std::string Padded(std::string_view text, std::size_t columns, bool right) {
    std::string padded;
    AppendPadded(padded, text, columns, right);
    return padded;
}

void AppendPadded(std::string& to, std::string_view text, std::size_t columns, bool right) {
    const std::size_t width = Columns(text);
    // Width is counted in columns, not bytes. Text of width 5 in 8 columns gets 3 blanks; text
    // wider than the column gets none and is not cut.
    const std::size_t blanks = width < columns ? columns - width : 0;
    if (right) to.append(blanks, ' ');
    to.append(text);
    if (!right) to.append(blanks, ' ');
}

}  // namespace brevanta::terminal
