#include "terminal/output.h"

#include <QChar>
#include <QList>
#include <algorithm>
#include <charconv>

namespace brevanta::terminal {
namespace {

constexpr std::size_t kBlock = 64 * 1024;

void WriteCsvField(Output& out, const Cell& cell) {
    if (const auto* number = std::get_if<std::int64_t>(&cell)) {
        out << *number;
        return;
    }
    const std::string& text = std::get<std::string>(cell);
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out << text;
        return;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    out << quoted << "\"";
}

void WriteJsonValue(Output& out, const Cell& cell) {
    if (const auto* number = std::get_if<std::int64_t>(&cell)) {
        out << *number;
        return;
    }
    std::string quoted = "\"";
    for (const char c : std::get<std::string>(cell)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            constexpr char kHex[] = "0123456789abcdef";
            quoted += "\\u00";
            quoted += kHex[byte >> 4];
            quoted += kHex[byte & 15];
        } else {
            quoted += c;
        }
    }
    out << quoted << "\"";
}

bool Wide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

Output::~Output() { Finish(); }

Output& Output::operator<<(std::string_view text) {
    held_.append(text);
    if (file_ != nullptr && held_.size() >= kBlock) Finish();
    return *this;
}

Output& Output::operator<<(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return *this << std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

Output& Output::operator<<(std::int64_t number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
}

bool Output::Finish() {
    if (file_ == nullptr) return true;
    if (!held_.empty() && std::fwrite(held_.data(), 1, held_.size(), file_) != held_.size()) failed_ = true;
    held_.clear();
    if (std::fflush(file_) != 0) failed_ = true;
    return !failed_;
}

RecordWriter::RecordWriter(Output& out, Format format, std::vector<std::string_view> fields)
    : out_(out), format_(format), fields_(std::move(fields)) {
    if (format_ == Format::Csv) {
        for (std::size_t i = 0; i < fields_.size(); ++i)
            out_ << (i > 0 ? "," : "") << fields_[i];
        out_ << "\r\n";
    } else {
        out_ << "[";
    }
}

void RecordWriter::Row(const std::vector<Cell>& cells) {
    if (format_ == Format::Csv) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) out_ << ",";
            WriteCsvField(out_, cells[i]);
        }
        out_ << "\r\n";
        return;
    }
    out_ << (first_ ? "\n  {" : ",\n  {");
    for (std::size_t i = 0; i < cells.size(); ++i) {
        out_ << (i > 0 ? ", \"" : "\"") << fields_[i] << "\": ";
        WriteJsonValue(out_, cells[i]);
    }
    out_ << "}";
    first_ = false;
}

void RecordWriter::End() {
    if (format_ == Format::Json) out_ << (first_ ? "]\n" : "\n]\n");
}

std::size_t Columns(std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return text.size();
    std::size_t columns = 0;
    for (const char32_t c : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUcs4()) {
        switch (QChar::category(c)) {
            case QChar::Mark_NonSpacing:
            case QChar::Mark_Enclosing:
            case QChar::Other_Format:
                break;
            default:
                columns += Wide(c) ? 2 : 1;
        }
    }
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

}  // namespace brevanta::terminal
