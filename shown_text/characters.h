#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The program's one walk over UTF-8 text, for everything it shows: quoting,
// widths, cuts, case folding and spelling distances. It is strict: an
// overlong form, a surrogate (ED A0 80), a code point past U+10FFFF, a
// sequence cut short or a stray continuation byte is no character, and each
// of its bytes stands alone, shown as one U+FFFD.
namespace brevanta {

// One character of a text: its code point and its bytes; a byte that starts
// no character comes alone, with a code point below 0.
struct Character {
    std::int32_t code;
    std::string_view bytes;
};

// The character that starts at byte `pos` of `text` (pos < text.size()).
inline Character CharacterAt(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, text.substr(pos, 1)};
    const Character none{-1, text.substr(pos, 1)};
    // Each lead's length and the range of its second byte, narrowed where an
    // overlong form, a surrogate or a code point past U+10FFFF would begin.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    std::int32_t code = 0;
    if (lead < 0xC2) {
        return none;
    } else if (lead < 0xE0) {
        length = 2, code = lead & 0x1F;
    } else if (lead < 0xF0) {
        length = 3, code = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead < 0xF5) {
        length = 4, code = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return none;
    }
    if (length > text.size() - pos || byte(1) < low || byte(1) > high) return none;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return none;
        code = code << 6 | (byte(i) & 0x3F);
    }
    return {code, text.substr(pos, length)};
}

// Calls `each(c, bytes)` for each character of `text` in order (CharacterAt);
// the walk stops where `each` returns false.
template <typename Each>
void EachCharacter(std::string_view text, Each each) {
    for (std::size_t pos = 0; pos < text.size();) {
        const Character character = CharacterAt(text, pos);
        if (!each(character.code, character.bytes)) return;
        pos += character.bytes.size();
    }
}

inline bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Printable ASCII: no control character, nothing beyond ASCII.
inline bool IsPrintableAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// C0 and C1 controls and DELETE.
inline bool IsControl(std::int32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// ASCII's letter case alone: what folding does to ASCII text.
inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace brevanta
