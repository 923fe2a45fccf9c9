/*
 * Answers the command line in the terminal, from its raw words to an exit status. Parse sorts the
 * words into a Parsed table with one slot for each option, ReadRequest checks the options against
 * each other and turns their values into a terminal::Request, and AnswerInTerminal runs that
 * request over the price store. The first error found ends the work and is the one printed. Help,
 * version and completion skip ReadRequest, so they need neither --from nor --salary. The tables of
 * formats and sort keys serve the checks, the error messages and the shell completion alike, so
 * the three agree.
 */
#include "app/command_line.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/data_files.h"
#include "app/options.h"
#include "app/process_start.h"
#include "price_store/value_text.h"
#include "shown_text/quote.h"
#include "shown_text/shown_text.h"
#include "terminal/answers.h"
#include "terminal/completion.h"
#include "types/categories.h"
#include "types/error.h"

namespace brevanta {
namespace {

constexpr std::size_t kOptionCount = kOptions.size();

// The result indexes the arrays in Parsed, so an Option's value must stay below kOptionCount.
constexpr std::size_t Index(Option option) { return static_cast<std::size_t>(option); }

// The formats --format takes.
struct FormatName {
    std::string_view name;
    terminal::Format format;
};
// The count is written out, so a fourth format needs it raised too. Values and ReadRequest both
// read this table.
constexpr std::array<FormatName, 3> kFormats{
    {{"text", terminal::Format::Text}, {"csv", terminal::Format::Csv}, {"json", terminal::Format::Json}}};

// The words an option takes, where they are a known few: --format's, --sort's.
std::vector<std::string> Values(Option option) {
    // Stays empty for an option that takes free text or no value; CompletionWords then offers no
    // values for it.
    std::vector<std::string> values;
    if (option == Option::Format)
        for (const FormatName& format : kFormats)
            values.emplace_back(format.name);
    if (option == Option::Sort) {
        // The key for sorting by no category comes first, then one for each category in index
        // order.
        values.push_back(terminal::SortKey(std::nullopt));
        for (std::size_t k = 0; k < CategoryCount; ++k)
            values.push_back(terminal::SortKey(k));
    }
    return values;
}

// "a, b or c".
std::string OneOf(const std::vector<std::string>& values) {
    std::string text;
    // With text, csv and json, the first gets nothing before it, the second ", " and the last " or
    // ", which gives "text, csv or json". A single value stands bare.
    for (std::size_t i = 0; i < values.size(); ++i)
        text += (i == 0 ? "" : i + 1 == values.size() ? " or " : ", ") + values[i];
    return text;
}

// What the bash completion offers: each option, one a line; one that takes a
// value with "=", once for each value where they are a known few.
std::string CompletionWords() {
    std::string words;
    for (const OptionSpec& spec : kOptions) {
        // An option without a help text is not offered by the completion.
        if (spec.help.empty()) continue;
        const std::string option = "--" + std::string(spec.name);
        const std::vector<std::string> values = Values(spec.option);
        if (spec.argument.empty())
            words += option + "\n";
        else if (values.empty())
            words += option + "=\n";
        for (const std::string& value : values)
            words += option + "=" + value + "\n";
    }
    return words;
}

const char kAbout[] =
    "Compares the cost of living in two US cities, in a window, or in the terminal\n"
    "with --from and --salary: one comparison, or every area ranked.\n"
    "It reads its prices from the file \"Prices\" in the working folder, or else from\n"
    "brevanta/Prices in the XDG data folders (XDG_DATA_HOME, XDG_DATA_DIRS), or else\n"
    "from the one installed with it.\n"
    "\n"
    "Options:\n";

const char kExamples[] =
    "\n"
    "Examples:\n"
    "  brevanta --from \"Austin, TX\" --to \"San Francisco, CA\" --salary 100000\n"
    "  brevanta --from austin --salary 100000 --top 10 --sort housing\n"
    "  brevanta --from \"Austin TX\" --to CO --salary 1000 --dearest-first --format csv\n"
    "  brevanta --list\n"
    "\n"
    "Without any of these options it opens the window, and Qt reads its own\n"
    "options (-platform, -style, ...) there; see brevanta(1).\n";

// Writes a text whole, or says on standard error that it could not.
int Print(const std::string& program, const std::string& text, const char* what) {
    // fputs may do no more than fill the buffer, so a full disk can first show at the flush. The
    // status is kAnswered only after that has succeeded.
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (written) return terminal::kAnswered;
    std::fprintf(stderr, "%s: the %s could not be written in full: %s.\n", program.c_str(), what, std::strerror(errno));
    return terminal::kFileFailed;
}

// What the command line asks, or the error that makes it a bad one.
struct Parsed {
    // Kept apart from the values, so that an option given an empty value still counts as given.
    std::array<bool, kOptionCount> set{};
    std::array<std::string, kOptionCount> value;
    std::string error;

    bool Has(Option option) const { return set[Index(option)]; }
    const std::string& Value(Option option) const { return value[Index(option)]; }
};

Parsed Parse(int argc, char** argv) {
    Parsed parsed;
    // Keeps the first error; a later one does not replace it.
    auto fail = [&](std::string error) {
        if (parsed.error.empty()) parsed.error = std::move(error);
    };
    bool options = true;
    for (int i = 1; i < argc && parsed.error.empty(); ++i) {
        const std::string_view argument = argv[i];
        if (options && argument == "--") {
            options = false;
            continue;
        }
        // After "--" no word is read as an option, so spec stays null and the next argument,
        // whatever it is, ends the loop as an unexpected one.
        const std::optional<OptionWord> word = options ? ReadOptionWord(argument) : std::nullopt;
        const OptionSpec* spec = word ? FindOption(word->name) : nullptr;
        if (spec == nullptr) {
            // After "--" an option's spelling is an argument like any other.
            fail(options ? RefusedArgument(argument) : UnexpectedArgument(argument));
            break;
        }
        const std::size_t option = Index(spec->option);
        // The option as the user typed it, with one dash or two, for the messages.
        const std::string given = std::string(word->dashes) + std::string(word->name);
        // An option without a value may be repeated with no effect. One with a value may not:
        // "--top 5 --top 9" is refused, where otherwise one of the two would be dropped silently.
        if (spec->argument.empty()) {
            if (word->value) fail("Unexpected value after '" + given + "'.");
            parsed.set[option] = true;
        } else if (parsed.set[option]) {
            fail("Option '--" + std::string(spec->name) + "' is given more than once.");
        } else if (!word->value && i + 1 >= argc) {
            fail("Missing value after '" + given + "'.");
        } else {
            // A value is the next argument, whatever it looks like.
            parsed.value[option] = word->value ? std::string(*word->value) : std::string(argv[++i]);
            parsed.set[option] = true;
        }
    }
    return parsed;
}

// The request the options make, or the error that makes them a bad command line.
terminal::Request ReadRequest(const Parsed& parsed, std::string& error) {
    // `error` must be empty on entry, since the tests below take any text in it as a failure. When
    // it is filled on return, the request is half made and must not be used.
    terminal::Request request;
    request.list = parsed.Has(Option::List);
    const bool from = parsed.Has(Option::From), salary = parsed.Has(Option::Salary);
    // These three shape a ranking, so --list refuses them along with the places and the salary.
    const bool ordered = parsed.Has(Option::Top) || parsed.Has(Option::Sort) || parsed.Has(Option::DearestFirst);
    if (request.list && (from || salary || parsed.Has(Option::To) || ordered))
        error = "--list takes no --from, --to, --salary, --top, --sort or --dearest-first.";
    else if (!request.list && !(from && salary))
        error = "--from and --salary go together; --to and --format need them, or --list.";
    if (!error.empty()) return request;

    const std::string& format = parsed.Value(Option::Format);
    const auto named =
        std::find_if(kFormats.begin(), kFormats.end(), [&](const FormatName& f) { return f.name == format; });
    // Without --format the value is empty and matches no name, so the request keeps its default
    // format.
    if (named != kFormats.end())
        request.format = named->format;
    else if (!format.empty())
        error = "--format takes " + OneOf(Values(Option::Format)) + ", not '" + Shown(format) + "'.";
    // A list needs nothing beyond the format.
    if (request.list || !error.empty()) return request;

    if (parsed.Has(Option::Sort)) {
        const std::string& key = parsed.Value(Option::Sort);
        // The key for no category is known from the start: the loop is then skipped and sortBy
        // keeps its default. Otherwise the loop stops at the first category whose key matches.
        bool known = key == terminal::SortKey(std::nullopt);
        for (std::size_t k = 0; !known && k < CategoryCount; ++k)
            if (terminal::SortKey(k) == key) request.sortBy = k, known = true;
        if (!known) {
            error = "--sort takes " + OneOf(Values(Option::Sort)) + ", not '" + Shown(key) + "'.";
            return request;
        }
    }
    request.dearestFirst = parsed.Has(Option::DearestFirst);
    if (parsed.Has(Option::Top)) {
        const std::string& count = parsed.Value(Option::Top);
        std::uint32_t places = 0;
        // from_chars stops at the first character it cannot use, so the end is checked as well:
        // "10x" reads as 10 but stops one character short. 4294967296 does not fit 32 bits and
        // fails as out of range, while 0 reads well and needs its own test.
        const auto [end, failed] = std::from_chars(count.data(), count.data() + count.size(), places);
        if (count.empty() || count[0] < '0' || count[0] > '9' || failed != std::errc() ||
            end != count.data() + count.size() || places == 0) {
            error = "--top takes a count of places from 1 to 4294967295, in digits: '" + Shown(count) + "'.";
            return request;
        }
        request.top = places;
    }
    // The places are passed on as typed; nothing here checks that they exist.
    request.from = parsed.Value(Option::From);
    if (parsed.Has(Option::To)) request.to = parsed.Value(Option::To);
    // The window's salary box takes digits only, and reads them as the window
    // does; what it cannot read is out of the range the terminal names.
    const std::string& dollars = parsed.Value(Option::Salary);
    // Compares characters directly, so the locale has no say in what a digit is. An empty value
    // passes this test and is left to StrToInt.
    if (!std::all_of(dollars.begin(), dollars.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        error = "--salary takes whole dollars, in digits only: '" + Shown(dollars) + "'.";
        return request;
    }
    // The digits are checked first, so "-5" or "1e5" gets the message about digits, and a number
    // that StrToInt refuses gets the one about the range.
    try {
        request.salary = StrToInt(dollars);
    } catch (const Error&) {
        error = "--salary takes whole dollars from 0 to 2147483647: '" + Shown(dollars) + "'.";
    }
    return request;
}

// A terminal's columns (its window's size, else COLUMNS, else 80); 0 where
// the output is no terminal, so piped text is as wide as it needs.
std::size_t TerminalWidth() {
    if (isatty(STDOUT_FILENO) != 1) return 0;
    winsize size{};
    // A terminal may report 0 columns when it does not know its size; COLUMNS is asked then.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS"); columns != nullptr) {
        std::size_t width = 0;
        const std::string_view text(columns);
        const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), width);
        // COLUMNS counts only when all of it is a number above 0: "120" gives 120, while "120x",
        // "0" or an empty value falls to 80.
        if (failed == std::errc() && end == text.data() + text.size() && width > 0) return width;
    }
    return 80;
}

// The whole answer in few writes; Output::Finish checks that all of it got out.
void BufferStandardOutput() {
    // Static because stdout goes on using the buffer after this function returns, up to the flush
    // at exit. setvbuf has to come before the first output on the stream, so callers start with
    // this.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

// The places that complete a word of --from or --to, for the shell's completion.
int CompleteInTerminal(const Parsed& parsed) {
    BufferStandardOutput();
    // When both completions are asked for, the one for --to wins.
    const bool to = parsed.Has(Option::CompleteTo);
    PriceStore store(LocaleDecimalSeparator(), DataFilePath("Prices", BREVANTA_DATA_FROM_PROGRAM));
    terminal::Output out(stdout);
    terminal::Output err(stderr);
    return terminal::CompletePlaces(parsed.Value(to ? Option::CompleteTo : Option::CompleteFrom), to, store, out, err);
}

int AnswerInTerminal(const terminal::Request& request) {
    BufferStandardOutput();
    terminal::Settings settings;
    settings.decimalSeparator = LocaleDecimalSeparator();
    const char* term = std::getenv("TERM");
    const char* noColor = std::getenv("NO_COLOR");
    // Bold needs a terminal on standard output, a TERM other than "dumb", and NO_COLOR unset or
    // empty.
    settings.bold = isatty(STDOUT_FILENO) == 1 && (noColor == nullptr || *noColor == '\0') &&
                    !(term != nullptr && std::string_view(term) == "dumb");
    settings.width = TerminalWidth();
    const std::string path = DataFilePath("Prices", BREVANTA_DATA_FROM_PROGRAM);
    struct stat entry {};
    // DataFilePath gives the bare name both when the working folder has such an entry and when no
    // place has one. lstat tells the two apart, and as it does not follow links, a link to nothing
    // counts as an entry and goes on to fail when it is opened. errno is read only after lstat has
    // failed.
    if (path == "Prices" && ::lstat(path.c_str(), &entry) != 0 && errno == ENOENT) {
        std::string message = "brevanta: there is no price file \"Prices\"; looked for it, in this order, at:\n";
        for (const std::string& place : DataFilePlaces("Prices", BREVANTA_DATA_FROM_PROGRAM))
            message += "  " + MessageQuote(place == "Prices" ? "Prices in the working folder" : place) + "\n";
        std::fputs(message.c_str(), stderr);
        return terminal::kFileFailed;
    }
    // Only the price file is checked above; the path for "Places" is passed on as found.
    settings.placesPath = DataFilePath("Places", BREVANTA_DATA_FROM_PROGRAM);
    PriceStore store(settings.decimalSeparator, path);
    terminal::Output out(stdout);
    terminal::Output err(stderr);
    return terminal::Answer(request, store, settings, out, err);
}

}  // namespace

// One known option is enough to make the whole line the terminal's. Words are taken one by one,
// without asking whether one is the value of the option before it; errors are left to Parse.
bool IsTerminalCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") break;
        const std::optional<OptionWord> word = ReadOptionWord(argument);
        if (word && FindOption(word->name) != nullptr) return true;
    }
    return false;
}

int AnswerCommandLine(int argc, char** argv) {
    // A program can be started with no arguments at all, not even its name, and argv[0] is then
    // null.
    const char* program = argc > 0 ? argv[0] : "brevanta";
    const std::string name = ProgramName(program);
    Parsed parsed = Parse(argc, argv);
    terminal::Request request;
    const bool completing = parsed.Has(Option::CompleteFrom) || parsed.Has(Option::CompleteTo);
    const bool asked =
        parsed.Has(Option::Help) || parsed.Has(Option::Version) || parsed.Has(Option::CompleteOptions) || completing;
    // parsed.error is passed as the output while parsed itself is the input, so an error from
    // either step ends up in the same place for the test below.
    if (parsed.error.empty() && !asked) request = ReadRequest(parsed, parsed.error);
    if (!parsed.error.empty()) {
        std::fputs(BadCommandLine(program, parsed.error).c_str(), stderr);
        return terminal::kBadCommandLine;
    }
    // The order decides when several are given: help, then version, then the list of options, then
    // places. A parse error comes before them all, so --help beside an unknown option prints the
    // error.
    if (parsed.Has(Option::Help))
        return Print(name, "Usage: " + Shown(program) + " [options]\n" + kAbout + OptionsHelp() + kExamples, "help");
    // The version and the sources are joined to the text at compile time, so both macros must be
    // string literals.
    if (parsed.Has(Option::Version))
        return Print(name, "Brevanta " BREVANTA_VERSION "\nFigures: " BREVANTA_DATA_SOURCES ".\n", "version");
    if (parsed.Has(Option::CompleteOptions)) return Print(name, CompletionWords(), "list of options");
    if (completing) return CompleteInTerminal(parsed);
    // Reached only with a request that ReadRequest has filled without an error.
    return AnswerInTerminal(request);
}

}  // namespace brevanta
