#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "terminal/answers.h"
#include "terminal/output.h"

namespace brevanta::terminal {

// A word as bash reads what was typed of it so far: backslashes and quotes
// taken away, and the quote still open at its end, if any ('\'' or '"'),
// with how many bytes of `text` came before it opened.
struct ShellWord {
    std::string text;
    char openQuote = 0;
    std::size_t beforeQuote = 0;
};
ShellWord ReadShellWord(std::string_view typed);

// `text` written for bash to read back as it is: with a backslash before each
// character but letters, digits and "-_./,+@%" outside quotes; inside a
// single-quoted word a quote as '\''; inside a double-quoted one a backslash
// before each of $ ` " and backslash.
std::string QuotedForShell(std::string_view text, char openQuote);

// What bash's completion of --from (or, with `statesToo`, --to) offers for
// `typed`, one a line: each place (and state) whose name as --list prints it
// begins with what the word says, letter case ignored, as the text that
// replaces what readline completes: the whole word, or what follows its open
// quote, which bash closes itself. Names only: no ZIP code. Returns the exit
// status, as Answer() does, from one reading within the answer time.
int CompletePlaces(std::string_view typed, bool statesToo, PriceStore& store, Output& out, Output& err);

}  // namespace brevanta::terminal
