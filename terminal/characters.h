#pragma once

#include <utf8proc.h>

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "price_store/value_text.h"

// The terminal's one walk over UTF-8 text, for the widths, cuts, case folding
// and spelling distances it computes.
namespace brevanta::terminal {

inline bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A shown name without the isolation its display adds around it.
inline std::string_view Bare(std::string_view shown) {
    if (shown.size() >= IsolateOpen.size() + IsolateClose.size() && shown.starts_with(IsolateOpen) &&
        shown.ends_with(IsolateClose))
        return shown.substr(IsolateOpen.size(), shown.size() - IsolateOpen.size() - IsolateClose.size());
    return shown;
}

// Calls `each(c, character)` for each character of `text` in order, with its
// code point and its bytes; a byte that starts no character comes alone, with
// c < 0. The walk stops where `each` returns false.
template <typename Each>
void EachCharacter(std::string_view text, Each each) {
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    const auto size = static_cast<utf8proc_ssize_t>(text.size());
    for (utf8proc_ssize_t pos = 0; pos < size;) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t length = utf8proc_iterate(bytes + pos, size - pos, &c);
        const auto bytesOf = static_cast<std::size_t>(length > 0 ? length : 1);
        if (!each(length > 0 ? c : -1, text.substr(static_cast<std::size_t>(pos), bytesOf))) return;
        pos += static_cast<utf8proc_ssize_t>(bytesOf);
    }
}

}  // namespace brevanta::terminal
