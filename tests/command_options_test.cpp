// The command line's words with no Qt: the nearest option offered for a typo,
// how what no one takes is refused and shown, --help's list from the table,
// what the window's program knows of Qt's options before Qt starts, and
// whether a display can be reached.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/window_start.h"

namespace brevanta {
namespace {

// Each row gives a word without its dashes and the option expected back with them. Besides typos,
// the rows fix when nothing may be offered: on a tie, for a word too short or too far off, and for
// a hidden option.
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
    // The typed word is added to a failure's message, because the rows share one assertion.
    for (const Case& c : cases)
        EXPECT_EQ(NearestOption(c.typed), c.nearest) << c.typed;
}

// A word that begins with a dash is refused as an option, without its "=value" part; a lone "-" or
// "--" counts as an argument. Escape and bell characters must come out as U+FFFD and a line break
// as U+21B5, so that the refusal cannot drive the terminal it is printed on.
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
    // The program's name is cut to the last part of its path, and a control character in it is
    // replaced in both places where the name appears.
    EXPECT_EQ(BadCommandLine("/usr/bin/bre\x1b[2Jvanta", "Unknown option '--bogus'."),
              "bre\uFFFD[2Jvanta: Unknown option '--bogus'.\nTry 'bre\uFFFD[2Jvanta --help' for more information.\n");
}

TEST(CommandOptions, HelpListsEveryOptionThatIsNotHiddenWithinItsWidth) {
    const std::string help = OptionsHelp();
    std::istringstream lines(help);
    std::string line;
    std::vector<std::string> listed;
    while (std::getline(lines, line)) {
        // The size is in bytes, which equals the width as long as the help is ASCII.
        EXPECT_LE(line.size(), 78u) << line;
        // An option's line starts with two blanks and a dash, and its name ends at the next double
        // blank. The search starts at 2 to step over the indent, and the same 2 is subtracted to
        // turn the position found into a length.
        if (line.starts_with("  -")) listed.push_back(line.substr(2, line.find("  ", 2) - 2));
    }
    // The comparison covers the order and the placeholders as well, so a change to the options
    // shown has to be repeated here.
    EXPECT_EQ(listed, (std::vector<std::string>{"-h, -?, --help", "-v, --version", "--list", "--from <place>",
                                                "--to <place>", "--salary <dollars>", "--format <format>",
                                                "--top <count>", "--sort <key>", "--dearest-first"}));
    // Searches the whole text, descriptions included: the word "complete" in any option's
    // description would fail this too.
    EXPECT_EQ(help.find("complete"), std::string::npos);
}

// What real Qt 6.4 leaves of each line with "-platform offscreen" before it
// (checked against QApplication), except where a platform's own option is
// counted as taken.
TEST(WindowStart, TheFirstArgumentQtLeaves) {
    struct Case {
        const char* name;
        std::vector<const char*> arguments;
        // The first argument that is not taken, or nullopt where the whole line is consumed.
        std::optional<std::string> left;
    };
    const Case cases[] = {
        {"a style, both forms", {"-style", "Fusion", "--style=Fusion", "--reverse"}, std::nullopt},
        {"window options", {"-qwindowtitle", "T", "--qwindowgeometry", "10x10", "-qwindowicon", "i"}, std::nullopt},
        {"xcb's own, whatever the platform", {"-display", ":0", "-name", "n", "-nograb", "-visual", "3"}, std::nullopt},
        {"widgets' own", {"-stylesheet", "x.qss", "--stylesheet=y", "-widgetcount", "-qdevel"}, std::nullopt},
        {"the core's own", {"-qmljsdebugger=port:1", "-qmljsdebugger", "x"}, std::nullopt},
        {"a platform option takes its value before the style reads",
         {"-style", "-platform", "offscreen", "x"},
         std::nullopt},
        {"a style with no value left", {"-style"}, "-style"},
        {"a style whose value the core took", {"-style", "-qmljsdebugger=x"}, "-style"},
        {"a session with no value", {"-session"}, "-session"},
        {"a platform assigned", {"-platform=offscreen"}, "-platform=offscreen"},
        {"a typo", {"-reverse", "--lis"}, "--lis"},
        {"an argument", {"-reverse", "stray"}, "stray"},
        {"a lone dash", {"-"}, "-"},
        {"two dashes", {"--"}, "--"},
    };
    for (const Case& c : cases) {
        // The vector is built anew for each case, so nothing done to one argument list carries
        // over to the next. The platform pair comes first, as in the runs the expectations were
        // taken from.
        std::vector<char*> argv{const_cast<char*>("brevanta"), const_cast<char*>("-platform"),
                                const_cast<char*>("offscreen")};
        for (const char* argument : c.arguments)
            argv.push_back(const_cast<char*>(argument));
        argv.push_back(nullptr);
        // The closing null pointer belongs to argv but not to the count: with "-style" alone the
        // vector has five entries and the count is 4.
        const QtCommandLine line = ReadQtCommandLine(static_cast<int>(argv.size()) - 1, argv.data());
        // firstLeft is an index into argv. Copying the argument into a string makes the assertion
        // compare text, not pointers.
        const std::optional<std::string> left =
            line.firstLeft ? std::optional<std::string>(argv[*line.firstLeft]) : std::nullopt;
        EXPECT_EQ(left, c.left) << c.name;
    }
}

// Sets (or, with nullptr, unsets) an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before the change, because setenv and unsetenv may invalidate
        // the pointer getenv returned.
        if (const char* was = std::getenv(name)) previous_ = was;
        // An empty string sets the variable to nothing, which differs from unsetting it; the case
        // of an empty DISPLAY depends on that.
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // A variable that was set but empty is restored as empty, since previous_ then holds an empty
    // string and is not nullopt.
    ~ScopedEnv() { previous_ ? ::setenv(name_, previous_->c_str(), 1) : ::unsetenv(name_); }
    // A copy would put the old value back a second time, at the end of its own life.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Kept as a pointer, so the name must outlive the object. The test below passes string
    // literals.
    const char* name_;
    std::optional<std::string> previous_;
};

// Each case starts with the five variables unset, then sets at most one of them or passes
// arguments. A true result means that a display may be reached, not that one answers: the bogus
// platform is expected to give true as well.
TEST(WindowStart, WhetherADisplayMayBeReached) {
    struct Case {
        const char* name;
        const char* variable;  // set to `value`, the others unset
        const char* value;
        std::vector<const char*> arguments;
        bool reached;
    };
    const Case cases[] = {
        {"nothing at all", nullptr, nullptr, {}, false},
        {"an empty DISPLAY", "DISPLAY", "", {}, false},
        {"a session on a text console", "XDG_SESSION_TYPE", "tty", {}, false},
        {"Qt's options that name no display", nullptr, nullptr, {"-style", "Fusion", "-platform"}, false},
        {"an X display", "DISPLAY", ":0", {}, true},
        {"a Wayland display", "WAYLAND_DISPLAY", "wayland-0", {}, true},
        {"a Wayland socket", "WAYLAND_SOCKET", "3", {}, true},
        {"a Wayland session, whose socket Qt finds itself", "XDG_SESSION_TYPE", "wayland", {}, true},
        {"a platform by its variable", "QT_QPA_PLATFORM", "offscreen", {}, true},
        {"a platform on the command line", nullptr, nullptr, {"--platform", "bogus"}, true},
        {"an X display on the command line", nullptr, nullptr, {"-display", ":0"}, true},
    };
    for (const Case& c : cases) {
        // ScopedEnv can be neither copied nor moved. A deque constructs its elements in place and
        // leaves them there, where a vector would need to move them to grow.
        std::deque<ScopedEnv> unset;
        // Clears what the session running the test has set, which would otherwise decide the
        // result.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"})
            unset.emplace_back(name, nullptr);
        // Declared after `unset` so that it is destroyed first. With DISPLAY=:1 outside, this
        // object returns the variable to unset and `unset` then restores ":1"; the other way
        // round, the variable would end up unset.
        std::optional<ScopedEnv> set;
        if (c.variable) set.emplace(c.variable, c.value);
        std::vector<char*> argv{const_cast<char*>("brevanta")};
        for (const char* argument : c.arguments)
            argv.push_back(const_cast<char*>(argument));
        argv.push_back(nullptr);
        // Both calls run while the two guards are alive, so they see the environment of this case.
        EXPECT_EQ(MayReachADisplay(ReadQtCommandLine(static_cast<int>(argv.size()) - 1, argv.data())), c.reached)
            << c.name;
    }
}

}  // namespace
}  // namespace brevanta
