// The command line's words with no Qt: the nearest option offered for a typo,
// how what no one takes is refused and shown, --help's list from the table.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"

namespace brevanta {
namespace {

TEST(CommandOptions, TheNearestOptionToATypo) {
    struct Case {
        const char* typed;
        std::optional<std::string> nearest;
    };
    const Case cases[] = {
        {"lis", "--list"},                 // a letter short
        {"LIST", "--list"},                // letter case
        {"lsit", "--list"},                // two letters swapped
        {"formt", "--format"},             // a letter left out
        {"dearest", "--dearest-first"},    // the start of one name only
        {"sal", "--salary"},               // likewise
        {"tp", std::nullopt},              // as near to --to as to --top
        {"bogus", std::nullopt},           // near nothing
        {"reverse", std::nullopt},         // Qt's, near nothing of the terminal's
        {"x", std::nullopt},               // one character is too little
        {"complete-option", std::nullopt}  // a hidden option is never offered
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestOption(c.typed), c.nearest) << c.typed;
}

TEST(CommandOptions, WhatNoOneTakesIsRefusedAsTypedWithControlsVisible) {
    struct Case {
        const char* argument;
        std::string refusal;
    };
    const Case cases[] = {
        {"--lis", "Unknown option '--lis'; did you mean --list?"},
        {"-LIST=1", "Unknown option '-LIST'; did you mean --list?"},
        {"--bogus", "Unknown option '--bogus'."},
        {"stray", "Unexpected argument 'stray': the program takes no file."},
        {"-", "Unexpected argument '-': the program takes no file."},
        {"--", "Unexpected argument '--': the program takes no file."},
        {"--\x1b[31mx\a", "Unknown option '--\uFFFD[31mx\uFFFD'."},
        {"a\x1b]0;title\ab", "Unexpected argument 'a\uFFFD]0;title\uFFFDb': the program takes no file."},
        {"--line\nbreak", "Unknown option '--line\u21B5break'."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RefusedArgument(c.argument), c.refusal) << c.argument;
    EXPECT_EQ(BadCommandLine("/usr/bin/bre\x1b[2Jvanta", "Unknown option '--bogus'."),
              "bre\uFFFD[2Jvanta: Unknown option '--bogus'.\nTry 'bre\uFFFD[2Jvanta --help' for more information.\n");
}

TEST(CommandOptions, HelpListsEveryOptionThatIsNotHiddenWithinItsWidth) {
    const std::string help = OptionsHelp();
    std::istringstream lines(help);
    std::string line;
    std::vector<std::string> listed;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 78u) << line;
        if (line.starts_with("  -")) listed.push_back(line.substr(2, line.find("  ", 2) - 2));
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"-h, -?, --help", "-v, --version", "--list", "--from <place>",
                                                "--to <place>", "--salary <dollars>", "--format <format>",
                                                "--top <count>", "--sort <key>", "--dearest-first"}));
    EXPECT_EQ(help.find("complete"), std::string::npos);
}

}  // namespace
}  // namespace brevanta
