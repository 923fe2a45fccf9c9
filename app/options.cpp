/*
 * Looks up typed options in the kOptions table, suggests one for a misspelt name and words the
 * terminal's option list and error messages. RefusedArgument splits a word with ReadOptionWord and
 * asks NearestOption for a suggestion, while BadCommandLine wraps an error in the program's name
 * and a pointer to --help. Rows with empty help words stay out of the list and the suggestions,
 * though FindOption still finds them.
 */
#include "app/options.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "shown_text/quote.h"

namespace brevanta {
namespace {

// Folds ASCII letters only, whatever the locale; other bytes pass unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Edits (an insertion, a deletion, a change or two neighbours swapped) that
// turn one name into the other, letter case ignored.
std::size_t Distance(std::string_view a, std::string_view b) {
    // d[i][j] is the cost of turning the first i characters of a into the first j of b; row and
    // column 0 are pure deletions and insertions.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const bool same = Lower(a[i - 1]) == Lower(b[j - 1]);
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same ? 0 : 1)});
            // Two swapped neighbours cost one edit instead of two changes: "tpo" against "top"
            // gives 1, from d[1][1] + 1.
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
    // The length test must come first, since std::equal reads as many characters of text as start
    // has.
    return text.size() >= start.size() &&
           std::equal(start.begin(), start.end(), text.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// How the option is written in --help's list: "-h, -?, --help", "--from <place>".
std::string Spellings(const OptionSpec& spec) {
    std::string text;
    for (std::string_view letter : spec.letters)
        if (!letter.empty()) text += "-" + std::string(letter) + ", ";
    text += "--" + std::string(spec.name);
    if (!spec.argument.empty()) text += " <" + std::string(spec.argument) + ">";
    return text;
}

}  // namespace

const OptionSpec* FindOption(std::string_view name) {
    for (const OptionSpec& spec : kOptions) {
        if (spec.name == name) return &spec;
        // Unused letter slots are empty views. Without the test an empty name, as "-=x" yields,
        // would match the first row with a free slot.
        for (std::string_view letter : spec.letters)
            if (!letter.empty() && letter == name) return &spec;
    }
    return nullptr;
}

std::optional<std::string> NearestOption(std::string_view name) {
    // A single character is too little to guess from.
    if (name.size() < 2) return std::nullopt;
    const OptionSpec* nearest = nullptr;
    int begun = 0;
    for (const OptionSpec& spec : kOptions)
        if (!spec.help.empty() && StartsWithIgnoringCase(spec.name, name)) nearest = &spec, ++begun;
    // Either no name begins this way or several do: "to" begins both "to" and "top", and the
    // distance of 0 then settles it on "to".
    if (begun != 1) {
        // Two names equally near are no answer.
        nearest = nullptr;
        // The limit is a third of the typed length, but at least 1: six characters allow 2 edits.
        // A closer row lowers it and restarts the count; "tp" is one edit from both "to" and
        // "top", so it gets no suggestion.
        std::size_t best = std::max<std::size_t>(1, name.size() / 3);
        int atBest = 0;
        for (const OptionSpec& spec : kOptions) {
            const std::size_t distance = Distance(name, spec.name);
            if (spec.help.empty() || distance > best) continue;
            if (nearest == nullptr || distance < best) best = distance, nearest = &spec, atBest = 0;
            ++atBest;
        }
        if (atBest != 1) nearest = nullptr;
    }
    if (nearest == nullptr) return std::nullopt;
    return "--" + std::string(nearest->name);
}

std::string OptionsHelp() {
    constexpr std::size_t kWidth = 78;
    std::size_t column = 0;
    // The 4 is the two-space indent plus a gap of at least two before the words, so the longest
    // spelling, 18 characters for salary, puts them at column 22.
    for (const OptionSpec& spec : kOptions)
        if (!spec.help.empty()) column = std::max(column, Spellings(spec).size() + 4);
    std::string text;
    for (const OptionSpec& spec : kOptions) {
        if (spec.help.empty()) continue;
        std::string line = "  " + Spellings(spec);
        line.resize(column, ' ');
        bool first = true;
        for (std::size_t begin = 0; begin < spec.help.size();) {
            // The last word has no space after it, so find gives npos; clamping it to the size
            // lets begin pass the end, where npos + 1 would wrap to 0 and loop for ever.
            const std::size_t end = std::min(spec.help.find(' ', begin), spec.help.size());
            const std::string_view word = spec.help.substr(begin, end - begin);
            // The first word on a line is placed even if it is too long, so no line of bare
            // padding is written.
            if (!first && line.size() + 1 + word.size() > kWidth) {
                text += line + "\n";
                line.assign(column, ' ');
                first = true;
            }
            line += (first ? "" : " ") + std::string(word);
            first = false;
            begin = end + 1;
        }
        text += line + "\n";
    }
    return text;
}

std::optional<OptionWord> ReadOptionWord(std::string_view argument) {
    // A lone "-" and a bare "--" are not options. The views returned point into the argument, so
    // its text must outlive them.
    if (argument.size() < 2 || argument[0] != '-' || argument == "--") return std::nullopt;
    OptionWord word;
    word.dashes = argument.substr(0, argument.starts_with("--") ? 2 : 1);
    word.name = argument.substr(word.dashes.size());
    // Only the first "=" splits, and "--from=" gives an empty value, which differs from having
    // none.
    if (const std::size_t assign = word.name.find('='); assign != std::string_view::npos) {
        word.value = word.name.substr(assign + 1);
        word.name = word.name.substr(0, assign);
    }
    return word;
}

std::string Shown(std::string_view typed) { return MessageQuote(typed); }

std::string ProgramName(const char* argv0) {
    if (argv0 == nullptr || *argv0 == '\0') return "brevanta";
    const char* slash = std::strrchr(argv0, '/');
    return Shown(slash != nullptr ? slash + 1 : argv0);
}

std::string UnexpectedArgument(std::string_view argument) {
    return "Unexpected argument '" + Shown(argument) + "': the program takes no file.";
}

std::string RefusedArgument(std::string_view argument) {
    const std::optional<OptionWord> word = ReadOptionWord(argument);
    if (!word) return UnexpectedArgument(argument);
    // Rebuilt without the value, so "--lis=3" is reported as '--lis'.
    const std::string typed = std::string(word->dashes) + std::string(word->name);
    const std::optional<std::string> nearest = NearestOption(word->name);
    return "Unknown option '" + Shown(typed) + "'" + (nearest ? "; did you mean " + *nearest + "?" : ".");
}

// The error goes in as given, so typed text in it must already have passed through Shown, as
// RefusedArgument does.
std::string BadCommandLine(const char* argv0, std::string_view error) {
    const std::string name = ProgramName(argv0);
    return name + ": " + std::string(error) + "\nTry '" + name + " --help' for more information.\n";
}

}  // namespace brevanta
