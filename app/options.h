#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brevanta {

// The terminal's options. This table is their one description: the parser,
// --help's list, the nearest name offered for a typo and the bash completion
// (through --complete-options) read it, and a test holds the manual page to it.
enum class Option {
    Help,
    Version,
    List,
    From,
    To,
    Salary,
    Format,
    Top,
    Sort,
    DearestFirst,
    CompleteOptions,
    CompleteFrom,
    CompleteTo
};

struct OptionSpec {
    Option option;
    std::string_view name;                    // after one dash or two
    std::array<std::string_view, 2> letters;  // other names, one character each
    std::string_view argument;                // its value as --help names it; empty: it takes none
    std::string_view help;                    // --help's words for it; empty: a hidden option
};

inline constexpr std::array<OptionSpec, 13> kOptions{{
    {Option::Help, "help", {"h", "?"}, "", "Displays this help and exits."},
    {Option::Version, "version", {"v"}, "", "Displays the version and exits."},
    {Option::List,
     "list",
     {},
     "",
     "Prints every state and its places, one a line, in the form that --from and --to take, and exits."},
    {Option::From,
     "from",
     {},
     "place",
     "Where you live: \"City, State\" as --list prints it, its start, or as people write it: \"Austin, TX\", "
     "\"austin tx\", \"Austin Texas\", a part of a metro name (\"Round Rock\"), a name people use (\"NYC\"), a "
     "county with its kind (\"Travis County\") or a ZIP code; letter case is ignored."},
    {Option::To,
     "to",
     {},
     "place",
     "Where you want to live; a state (\"Colorado\", \"CO\") ranks its areas only. Without --to, every area is "
     "ranked."},
    {Option::Salary, "salary", {}, "dollars", "Your annual salary in whole dollars."},
    {Option::Format, "format", {}, "format", "text (the default), csv or json."},
    {Option::Top, "top", {}, "count", "Ranks only the first <count> places."},
    {Option::Sort,
     "sort",
     {},
     "key",
     "Ranks by salary (the default), groceries, housing, utilities, transportation or health-care, the cheapest "
     "first; equal figures in the order --list prints."},
    {Option::DearestFirst, "dearest-first", {}, "", "Ranks the dearest first instead."},
    // Every option the completion offers, one a line, with the values it knows.
    {Option::CompleteOptions, "complete-options", {}, "", ""},
    // The places --from (or --to, states too) takes that begin with a word as
    // bash has it so far, each quoted as bash's completion inserts it.
    {Option::CompleteFrom, "complete-from", {}, "word", ""},
    {Option::CompleteTo, "complete-to", {}, "word", ""},
}};

// A row's place is its option's value, so that an option indexes what is kept of it.
static_assert([] {
    for (std::size_t i = 0; i < kOptions.size(); ++i)
        if (static_cast<std::size_t>(kOptions[i].option) != i) return false;
    return true;
}());

// The option a name (without its dashes) names, by its name or a letter.
const OptionSpec* FindOption(std::string_view name);

// The option a person most likely meant by a name no option has: one whose
// name it begins, or the nearest by edit distance with letter case ignored,
// within a third of its length; "--" and the name, or none.
std::optional<std::string> NearestOption(std::string_view name);

// --help's list of the options that are not hidden, each with its names and
// argument, then its words wrapped to 78 columns.
std::string OptionsHelp();

// A word that reads as an option: its dashes, its name and, after "=", its value.
struct OptionWord {
    std::string_view dashes, name;
    std::optional<std::string_view> value;
};
std::optional<OptionWord> ReadOptionWord(std::string_view argument);

// Text the user typed as a message shows it: control characters visible and
// direction controls balanced, as a name from the price file is shown.
std::string Shown(std::string_view typed);

// The name the program was started by (argv[0] without its folder), shown.
std::string ProgramName(const char* argv0);

// Why an argument no one takes is refused: "Unknown option '--lis'; did you
// mean --list?" for a word that reads as an option, else UnexpectedArgument's.
std::string RefusedArgument(std::string_view argument);
// "Unexpected argument 'x': the program takes no file."
std::string UnexpectedArgument(std::string_view argument);

// A bad command line's message: the program's name, the error and where help is.
std::string BadCommandLine(const char* argv0, std::string_view error);

}  // namespace brevanta
