#pragma once

#include <string>
#include <string_view>

namespace brevanta {

// `text` as it compares where letter case, a character's spelling in Unicode
// and what is never seen do not count: Unicode's full case folding, except
// that the dotted capital I (U+0130) and the dotless small i (U+0131) fold to
// "i", so "İZMİR", "IZMIR" and "izmir" all name "İzmir"; in NFC, so that "é"
// as one character and as "e" with a combining accent are one; without
// default-ignorable characters (zero-width spaces, soft hyphens, direction
// controls, the isolation marks). A byte that is not UTF-8 is U+FFFD, as it
// is shown.
std::string Folded(std::string_view text);

// The text two names from the price file share exactly when they read alike:
// each as it is shown (MessageQuote(): its stand-ins for line breaks, controls
// and bytes that are not UTF-8, its cut), Folded().
std::string ReadAlikeKey(std::string_view name);

}  // namespace brevanta
