#include "app/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include "app/prices_path.h"
#include "price_store/value_text.h"
#include "shown_text/shown_text.h"
#include "terminal/answers.h"
#include "types/error.h"

namespace brevanta {
namespace {

// How Qt reads one of its options: one dash or two, then nothing more, or the
// value as the next argument, or that or "=value" right after the name.
enum class QtForm { Flag, Next, NextOrAssigned };
struct QtOption {
    const char* name;
    QtForm form;
};
// Qt's own options, exactly as Qt 6.4 on Linux takes them out of argv, by where it does.
constexpr QtOption kQtOptions[] = {
    // QCoreApplicationPrivate::processCommandLineArguments
    {"qmljsdebugger", QtForm::NextOrAssigned},
    // QGuiApplicationPrivate::createPlatformIntegration; geometry, title and icon on xcb only
    {"platform", QtForm::Next},
    {"platformpluginpath", QtForm::Next},
    {"platformtheme", QtForm::Next},
    {"qwindowgeometry", QtForm::Next},
    {"qwindowtitle", QtForm::Next},
    {"qwindowicon", QtForm::Next},
    {"geometry", QtForm::Next},
    {"title", QtForm::Next},
    {"icon", QtForm::Next},
    // QGuiApplicationPrivate::init
    {"plugin", QtForm::Next},
    {"reverse", QtForm::Flag},
    {"testability", QtForm::Flag},
    {"style", QtForm::NextOrAssigned},
    {"session", QtForm::Next},
    // QApplicationPrivate::process_cmdline (qdevel and qdebug: read and ignored)
    {"stylesheet", QtForm::NextOrAssigned},
    {"widgetcount", QtForm::Flag},
    {"qdevel", QtForm::Flag},
    {"qdebug", QtForm::Flag},
    // QXcbIntegration::QXcbIntegration, the xcb platform only
    {"display", QtForm::Next},
    {"name", QtForm::Next},
    {"visual", QtForm::Next},
    {"nograb", QtForm::Flag},
    {"dograb", QtForm::Flag},
};

const QtOption* FindQtOption(QStringView name) {
    for (const QtOption& option : kQtOptions)
        if (name == QLatin1StringView(option.name)) return &option;
    return nullptr;
}

void AddQtOptions(QCommandLineParser& parser) {
    for (const QtOption& qt : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.form != QtForm::Flag) option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

void Print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// The options that ask for an answer in the terminal instead of the window.
struct TerminalOptions {
    QCommandLineOption list{QStringLiteral("list"),
                            QStringLiteral("Prints every state and its places, one a line, in the form "
                                           "that --from and --to take, and exits.")};
    QCommandLineOption from{QStringLiteral("from"),
                            QStringLiteral("Where you live: \"City, State\" as --list prints it, or its "
                                           "start; letter case is ignored."),
                            QStringLiteral("place")};
    QCommandLineOption to{QStringLiteral("to"),
                          QStringLiteral("Where you want to live; a state ranks its areas only. "
                                         "Without --to, every area is ranked, the cheapest first."),
                          QStringLiteral("place")};
    QCommandLineOption salary{QStringLiteral("salary"), QStringLiteral("Your annual salary in whole dollars."),
                              QStringLiteral("dollars")};
    QCommandLineOption format{QStringLiteral("format"), QStringLiteral("text (the default), csv or json."),
                              QStringLiteral("format")};

    std::vector<const QCommandLineOption*> All() const { return {&list, &from, &to, &salary, &format}; }
    bool TakesValue(QStringView name) const {
        const auto all = All();
        return std::any_of(all.begin(), all.end(), [name](const QCommandLineOption* option) {
            return !option->valueName().isEmpty() && option->names().contains(name);
        });
    }
};

// The parser would take "--platform=xcb" as Qt's option, which Qt then leaves
// unread: the error for an unknown option instead, naming the word as given.
QString RefuseFormsQtSkips(const QStringList& arguments, const TerminalOptions& ours) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QStringLiteral("--")) break;
        if (argument.size() < 2 || !argument.startsWith(u'-')) continue;
        const QStringView word = QStringView(argument).mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
        const qsizetype assign = word.indexOf(u'=');
        const QStringView name = assign < 0 ? word : word.left(assign);
        const QtOption* qt = FindQtOption(name);
        if (qt && assign >= 0 && qt->form != QtForm::NextOrAssigned)
            return QStringLiteral("Unknown option '%1'.").arg(word);
        // An option's value is the next argument, whatever it looks like.
        const bool value = qt ? qt->form != QtForm::Flag : ours.TakesValue(name);
        if (value && assign < 0) ++i;
    }
    return {};
}

// The request the terminal options make, or the error that makes them a bad
// command line; nothing where none is given.
std::optional<terminal::Request> ReadRequest(const QCommandLineParser& parser, const TerminalOptions& options,
                                             QString& error) {
    bool any = false;
    for (const QCommandLineOption* option : options.All()) {
        any = any || parser.isSet(*option);
        if (option->valueName().isEmpty() || parser.values(*option).size() < 2) continue;
        error = QStringLiteral("Option '--%1' is given more than once.").arg(option->names().constFirst());
        return std::nullopt;
    }
    if (!any) return std::nullopt;
    terminal::Request request;
    request.list = parser.isSet(options.list);
    const bool from = parser.isSet(options.from), salary = parser.isSet(options.salary);
    if (request.list && (from || salary || parser.isSet(options.to)))
        error = QStringLiteral("--list takes no --from, --to or --salary.");
    else if (!request.list && !(from && salary))
        error = QStringLiteral("--from and --salary go together; --to and --format need them, or --list.");
    if (!error.isEmpty()) return std::nullopt;

    const QString format = parser.value(options.format);
    if (format == QStringLiteral("csv"))
        request.format = terminal::Format::Csv;
    else if (format == QStringLiteral("json"))
        request.format = terminal::Format::Json;
    else if (!format.isEmpty() && format != QStringLiteral("text"))
        error = QStringLiteral("--format takes text, csv or json, not '%1'.").arg(format);
    if (request.list || !error.isEmpty()) return request;

    request.from = parser.value(options.from);
    if (parser.isSet(options.to)) request.to = parser.value(options.to);
    // The window's salary box takes digits only, and reads them as the window does.
    const QString dollars = parser.value(options.salary);
    const bool digits = std::all_of(dollars.begin(), dollars.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    try {
        if (!digits)
            throw Error("--salary takes whole dollars, in digits only: '" + MessageQuote(dollars.toStdString()) + "'");
        request.salary = StrToInt(dollars.toStdString());
    } catch (const Error& e) {
        error = ErrorBoxText(e);
    }
    return request;
}

// The terminal's answer, before any application object but a core one: no
// display is needed.
int AnswerInTerminal(int argc, char** argv, const terminal::Request& request) {
    int coreArgc = argc;
    const QCoreApplication core(coreArgc, argv);
    terminal::Settings settings;
    settings.decimalSeparator = QLocale::system().decimalPoint().toStdString();
    const QByteArray term = qgetenv("TERM");
    settings.bold = isatty(STDOUT_FILENO) == 1 && qEnvironmentVariableIsEmpty("NO_COLOR") && term != "dumb";
    PriceStore store(DecimalSeparator(settings.decimalSeparator), PricesPath());
    terminal::Output out(stdout);
    terminal::Output err(stderr);
    return terminal::Answer(request, store, settings, out, err);
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString program = argc > 0 ? QFileInfo(arguments.constFirst()).fileName() : QStringLiteral("brevanta");

    QCommandLineParser parser;
    // Qt's options are single-dash words (-platform, -style); ours read either way.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Compares the cost of living in two US cities, in a window, or in the terminal\n"
                       "with --from and --salary: one comparison, or every area ranked.\n"
                       "It reads its prices from the file \"Prices\" in the working folder, or else from\n"
                       "brevanta/Prices in the XDG data folders (XDG_DATA_HOME, XDG_DATA_DIRS)."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                                  QStringLiteral("Displays this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Displays the version and exits."));
    parser.addOption(help);
    parser.addOption(version);
    const TerminalOptions terminalOptions;
    for (const QCommandLineOption* option : terminalOptions.All())
        parser.addOption(*option);
    AddQtOptions(parser);

    QString error = RefuseFormsQtSkips(arguments, terminalOptions);
    if (error.isEmpty() && !parser.parse(arguments)) error = parser.errorText();
    std::optional<terminal::Request> request;
    if (error.isEmpty() && !parser.positionalArguments().isEmpty())
        error = QStringLiteral("Unexpected argument '%1': the program takes no file.")
                    .arg(parser.positionalArguments().constFirst());
    else if (error.isEmpty() && !parser.isSet(help) && !parser.isSet(version))
        request = ReadRequest(parser, terminalOptions, error);
    if (!error.isEmpty()) {
        Print(stderr, QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(program, error));
        return 1;
    }
    if (parser.isSet(help)) {
        // The usage line names the program as the application object has it.
        int coreArgc = argc;
        const QCoreApplication core(coreArgc, argv);
        Print(stdout, parser.helpText() +
                          QStringLiteral("\nExamples:\n"
                                         "  brevanta --from \"Anniston-Oxford, Alabama\" --to \"Auburn-Opelika, "
                                         "Alabama\" --salary 100000\n"
                                         "  brevanta --from anniston --salary 100000 --format csv\n"
                                         "  brevanta --list\n"
                                         "\nQt's own options (-platform, -style, -reverse, ...) are accepted too;\n"
                                         "see brevanta(1).\n"));
        return 0;
    }
    if (parser.isSet(version)) {
        Print(stdout, QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n');
        return 0;
    }
    if (request) return AnswerInTerminal(argc, argv, *request);
    return std::nullopt;
}

}  // namespace brevanta
