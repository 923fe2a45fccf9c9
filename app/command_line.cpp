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

#include "app/data_files.h"
#include "app/process_start.h"
#include "price_store/value_text.h"
#include "shown_text/shown_text.h"
#include "terminal/answers.h"
#include "types/categories.h"
#include "types/error.h"

namespace brevanta {
namespace {

enum Option { Help, Version, List, From, To, Salary, Format, Top, Sort, DearestFirst, OptionCount };

struct OptionName {
    std::string_view name;
    Option option;
};
constexpr std::array<OptionName, 13> kNames{{{"h", Help},
                                             {"help", Help},
                                             {"?", Help},
                                             {"v", Version},
                                             {"version", Version},
                                             {"list", List},
                                             {"from", From},
                                             {"to", To},
                                             {"salary", Salary},
                                             {"format", Format},
                                             {"top", Top},
                                             {"sort", Sort},
                                             {"dearest-first", DearestFirst}}};
constexpr std::array<std::string_view, OptionCount> kLongNames{"help",   "version", "list", "from", "to",
                                                               "salary", "format",  "top",  "sort", "dearest-first"};

bool TakesValue(Option option) {
    return option == From || option == To || option == Salary || option == Format || option == Top || option == Sort;
}

std::optional<Option> Find(std::string_view name) {
    for (const OptionName& known : kNames)
        if (known.name == name) return known.option;
    return std::nullopt;
}

// An option word: its dashes, its name and, after "=", its value.
struct Word {
    std::string_view dashes, name;
    std::optional<std::string_view> value;
};
std::optional<Word> OptionWord(std::string_view argument) {
    if (argument.size() < 2 || argument[0] != '-' || argument == "--") return std::nullopt;
    Word word;
    word.dashes = argument.substr(0, argument.starts_with("--") ? 2 : 1);
    word.name = argument.substr(word.dashes.size());
    if (const std::size_t assign = word.name.find('='); assign != std::string_view::npos) {
        word.value = word.name.substr(assign + 1);
        word.name = word.name.substr(0, assign);
    }
    return word;
}

const char kHelp[] =
    "Compares the cost of living in two US cities, in a window, or in the terminal\n"
    "with --from and --salary: one comparison, or every area ranked.\n"
    "It reads its prices from the file \"Prices\" in the working folder, or else from\n"
    "brevanta/Prices in the XDG data folders (XDG_DATA_HOME, XDG_DATA_DIRS).\n"
    "\n"
    "Options:\n"
    "  -h, --help, -?      Displays this help and exits.\n"
    "  -v, --version       Displays the version and exits.\n"
    "  --list              Prints every state and its places, one a line, in the\n"
    "                      form that --from and --to take, and exits.\n"
    "  --from <place>      Where you live: \"City, State\" as --list prints it, its\n"
    "                      start, or as people write it: \"Austin, TX\", \"austin tx\",\n"
    "                      \"Austin Texas\", a part of a metro name (\"Round Rock\");\n"
    "                      letter case is ignored.\n"
    "  --to <place>        Where you want to live; a state (\"Colorado\", \"CO\") ranks\n"
    "                      its areas only. Without --to, every area is ranked.\n"
    "  --salary <dollars>  Your annual salary in whole dollars.\n"
    "  --format <format>   text (the default), csv or json.\n"
    "  --top <count>       Ranks only the first <count> places.\n"
    "  --sort <key>        Ranks by salary (the default), groceries, housing,\n"
    "                      utilities, transportation or health-care, the cheapest\n"
    "                      first; equal ones in the file's order.\n"
    "  --dearest-first     Ranks the dearest first instead.\n"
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
int Print(const char* program, const std::string& text, const char* what) {
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (written) return terminal::kAnswered;
    std::fprintf(stderr, "%s: the %s could not be written in full: %s.\n", program, what, std::strerror(errno));
    return terminal::kFileFailed;
}

// What the command line asks, or the error that makes it a bad one.
struct Parsed {
    std::array<bool, OptionCount> set{};
    std::array<std::string, OptionCount> value;
    std::string error;
};

Parsed Parse(int argc, char** argv) {
    Parsed parsed;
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
        const std::optional<Word> word = options ? OptionWord(argument) : std::nullopt;
        if (!word) {
            fail("Unexpected argument '" + std::string(argument) + "': the program takes no file.");
            break;
        }
        const std::optional<Option> option = Find(word->name);
        const std::string given = std::string(word->dashes) + std::string(word->name);
        if (!option) {
            fail("Unknown option '" + std::string(word->name) + "'.");
        } else if (!TakesValue(*option)) {
            if (word->value) fail("Unexpected value after '" + given + "'.");
            parsed.set[*option] = true;
        } else if (parsed.set[*option]) {
            fail("Option '--" + std::string(kLongNames[*option]) + "' is given more than once.");
        } else if (!word->value && i + 1 >= argc) {
            fail("Missing value after '" + given + "'.");
        } else {
            // A value is the next argument, whatever it looks like.
            parsed.value[*option] = word->value ? std::string(*word->value) : std::string(argv[++i]);
            parsed.set[*option] = true;
        }
    }
    return parsed;
}

// The request the options make, or the error that makes them a bad command line.
terminal::Request ReadRequest(const Parsed& parsed, std::string& error) {
    terminal::Request request;
    request.list = parsed.set[List];
    const bool from = parsed.set[From], salary = parsed.set[Salary];
    const bool ordered = parsed.set[Top] || parsed.set[Sort] || parsed.set[DearestFirst];
    if (request.list && (from || salary || parsed.set[To] || ordered))
        error = "--list takes no --from, --to, --salary, --top, --sort or --dearest-first.";
    else if (!request.list && !(from && salary))
        error = "--from and --salary go together; --to and --format need them, or --list.";
    if (!error.empty()) return request;

    const std::string& format = parsed.value[Format];
    if (format == "csv")
        request.format = terminal::Format::Csv;
    else if (format == "json")
        request.format = terminal::Format::Json;
    else if (!format.empty() && format != "text")
        error = "--format takes text, csv or json, not '" + format + "'.";
    if (request.list || !error.empty()) return request;

    if (parsed.set[Sort]) {
        const std::string& key = parsed.value[Sort];
        bool known = key == "salary";
        for (std::size_t k = 0; !known && k < CategoryCount; ++k)
            if (terminal::SortKey(k) == key) request.sortBy = k, known = true;
        if (!known) {
            error = "--sort takes salary, groceries, housing, utilities, transportation or health-care, not '" +
                    MessageQuote(key) + "'.";
            return request;
        }
    }
    request.dearestFirst = parsed.set[DearestFirst];
    if (parsed.set[Top]) {
        const std::string& count = parsed.value[Top];
        std::uint32_t places = 0;
        const auto [end, failed] = std::from_chars(count.data(), count.data() + count.size(), places);
        if (count.empty() || count[0] < '0' || count[0] > '9' || failed != std::errc() ||
            end != count.data() + count.size() || places == 0) {
            error = "--top takes a count of places from 1 to 4294967295, in digits: '" + MessageQuote(count) + "'.";
            return request;
        }
        request.top = places;
    }
    request.from = parsed.value[From];
    if (parsed.set[To]) request.to = parsed.value[To];
    // The window's salary box takes digits only, and reads them as the window
    // does; what it cannot read is out of the range the terminal names.
    const std::string& dollars = parsed.value[Salary];
    if (!std::all_of(dollars.begin(), dollars.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        error = "--salary takes whole dollars, in digits only: '" + MessageQuote(dollars) + "'.";
        return request;
    }
    try {
        request.salary = StrToInt(dollars);
    } catch (const Error&) {
        error = "--salary takes whole dollars from 0 to 2147483647: '" + MessageQuote(dollars) + "'.";
    }
    return request;
}

// A terminal's columns (its window's size, else COLUMNS, else 80); 0 where
// the output is no terminal, so piped text is as wide as it needs.
std::size_t TerminalWidth() {
    if (isatty(STDOUT_FILENO) != 1) return 0;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS"); columns != nullptr) {
        std::size_t width = 0;
        const std::string_view text(columns);
        const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), width);
        if (failed == std::errc() && end == text.data() + text.size() && width > 0) return width;
    }
    return 80;
}

int AnswerInTerminal(const terminal::Request& request) {
    // The whole answer in few writes; Output::Finish checks that all of it got out.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    terminal::Settings settings;
    settings.decimalSeparator = LocaleDecimalSeparator();
    const char* term = std::getenv("TERM");
    const char* noColor = std::getenv("NO_COLOR");
    settings.bold = isatty(STDOUT_FILENO) == 1 && (noColor == nullptr || *noColor == '\0') &&
                    !(term != nullptr && std::string_view(term) == "dumb");
    settings.width = TerminalWidth();
    const std::string path = DataFilePath("Prices", BREVANTA_DATA_FROM_PROGRAM);
    struct stat entry {};
    if (path == "Prices" && ::lstat(path.c_str(), &entry) != 0 && errno == ENOENT) {
        std::string message = "brevanta: there is no price file \"Prices\"; looked for it, in this order, at:\n";
        for (const std::string& place : DataFilePlaces("Prices", BREVANTA_DATA_FROM_PROGRAM))
            message += "  " + MessageQuote(place == "Prices" ? "Prices in the working folder" : place) + "\n";
        std::fputs(message.c_str(), stderr);
        return terminal::kFileFailed;
    }
    PriceStore store(settings.decimalSeparator, path);
    terminal::Output out(stdout);
    terminal::Output err(stderr);
    return terminal::Answer(request, store, settings, out, err);
}

}  // namespace

bool IsTerminalCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") break;
        const std::optional<Word> word = OptionWord(argument);
        if (word && Find(word->name)) return true;
    }
    return false;
}

int AnswerCommandLine(int argc, char** argv) {
    const char* program = argc > 0 ? argv[0] : "brevanta";
    const char* slash = std::strrchr(program, '/');
    const char* name = slash != nullptr ? slash + 1 : program;
    Parsed parsed = Parse(argc, argv);
    terminal::Request request;
    if (parsed.error.empty() && !parsed.set[Help] && !parsed.set[Version]) request = ReadRequest(parsed, parsed.error);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", name, parsed.error.c_str(), name);
        return terminal::kBadCommandLine;
    }
    if (parsed.set[Help]) return Print(name, "Usage: " + std::string(program) + " [options]\n" + kHelp, "help");
    if (parsed.set[Version])
        return Print(name, "Brevanta " BREVANTA_VERSION "\nFigures: " BREVANTA_DATA_SOURCES ".\n", "version");
    return AnswerInTerminal(request);
}

}  // namespace brevanta
