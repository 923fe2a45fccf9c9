#include "app/command_line.h"

#include <cstdio>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

namespace brevanta {
namespace {

// The options QApplication takes out of argv itself (Qt 6.4's core, gui,
// widgets and xcb platform), so that the parser, which runs first, lets them
// through to it.
constexpr const char* kQtOptionsWithValue =
    "platform platformpluginpath platformtheme plugin qwindowgeometry qwindowicon qwindowtitle session style "
    "stylesheet qmljsdebugger display name visual geometry icon title";
constexpr const char* kQtFlags = "reverse testability widgetcount nograb dograb sync";

void AddQtOptions(QCommandLineParser& parser) {
    for (const QString& name : QString::fromLatin1(kQtOptionsWithValue).split(u' ')) {
        QCommandLineOption option(name, QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const QString& name : QString::fromLatin1(kQtFlags).split(u' ')) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

void Print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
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
        QStringLiteral("Compares the cost of living in two US cities, in a window.\n"
                       "It reads its prices from the file \"Prices\" in the working folder, or else from\n"
                       "brevanta/Prices in the XDG data folders (XDG_DATA_HOME, XDG_DATA_DIRS)."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                                  QStringLiteral("Displays this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Displays the version and exits."));
    parser.addOption(help);
    parser.addOption(version);
    AddQtOptions(parser);

    QString error;
    if (!parser.parse(arguments))
        error = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        error = QStringLiteral("Unexpected argument '%1': the program takes no file.")
                    .arg(parser.positionalArguments().constFirst());
    if (!error.isEmpty()) {
        Print(stderr, QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(program, error));
        return 1;
    }
    if (parser.isSet(help)) {
        // The usage line names the program as the application object has it.
        int coreArgc = argc;
        const QCoreApplication core(coreArgc, argv);
        Print(stdout, parser.helpText() +
                          QStringLiteral("\nQt's own options (-platform, -style, -reverse, ...) are accepted too;\n"
                                         "see brevanta(1).\n"));
        return 0;
    }
    if (parser.isSet(version)) {
        Print(stdout, QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n');
        return 0;
    }
    return std::nullopt;
}

}  // namespace brevanta
