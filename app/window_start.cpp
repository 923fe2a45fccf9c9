/*
 * Works out, before Qt starts, what Qt would make of the command line and whether it has a display
 * to try. ReadQtCommandLine runs the option tables over a list of argv indices, each pass handing
 * what it leaves to the next, and does not change argv. The flags it sets then feed
 * MayReachADisplay, which adds the environment. The message functions only build text; printing
 * and exiting are up to the caller.
 */
#include "app/window_start.h"

#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "app/options.h"

namespace brevanta {
namespace {

// How a Qt option takes its value: not at all; the next argument, the option
// taken even where none follows; the next argument, only where one follows.
enum class Takes { Nothing, NextIfAny, Next };

// The name has no dashes, because ReadQtCommandLine strips them before it compares.
struct QtOption {
    std::string_view name;
    Takes takes;
};

// One of Qt's passes over argv: the options it takes, and those it also takes as "-name=value".
struct Pass {
    std::span<const QtOption> options;
    std::span<const std::string_view> assigned;
};

// QGuiApplication's platform options; -geometry, -title and -icon only where
// the platform is xcb, which is counted as always.
constexpr QtOption kPlatform[] = {{"platformpluginpath", Takes::NextIfAny},
                                  {"platform", Takes::NextIfAny},
                                  {"platformtheme", Takes::NextIfAny},
                                  {"qwindowgeometry", Takes::NextIfAny},
                                  {"geometry", Takes::NextIfAny},
                                  {"qwindowtitle", Takes::NextIfAny},
                                  {"title", Takes::NextIfAny},
                                  {"qwindowicon", Takes::NextIfAny},
                                  {"icon", Takes::NextIfAny}};
// The xcb platform's, counted whatever the platform is.
constexpr QtOption kXcb[] = {{"display", Takes::Next},
                             {"name", Takes::Next},
                             {"visual", Takes::Next},
                             {"nograb", Takes::Nothing},
                             {"dograb", Takes::Nothing}};
constexpr QtOption kCore[] = {{"qmljsdebugger", Takes::Next}};
constexpr std::string_view kCoreAssigned[] = {"qmljsdebugger"};
constexpr QtOption kGui[] = {{"plugin", Takes::NextIfAny},
                             {"reverse", Takes::Nothing},
                             {"session", Takes::Next},
                             {"testability", Takes::Nothing},
                             {"style", Takes::Next}};
constexpr std::string_view kGuiAssigned[] = {"style"};
constexpr QtOption kWidgets[] = {{"qdevel", Takes::Nothing},
                                 {"qdebug", Takes::Nothing},
                                 {"stylesheet", Takes::Next},
                                 {"widgetcount", Takes::Nothing}};
constexpr std::string_view kWidgetsAssigned[] = {"stylesheet"};

// In Qt's order: the platform is created (and reads its options) before
// QCoreApplication reads its own, then QGuiApplication and QApplication.
const Pass kPasses[] = {
    {kPlatform, {}}, {kXcb, {}}, {kCore, kCoreAssigned}, {kGui, kGuiAssigned}, {kWidgets, kWidgetsAssigned}};

// A variable set to the empty string counts as not set, so "DISPLAY=" names no display.
bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

std::string TerminalHint(const std::string& name) {
    return "It answers in the terminal with no display, as in:\n  " + name +
           " --from \"Austin, TX\" --salary 100000\n  " + name + " --list\n" + name + " --help says more.\n";
}

}  // namespace

QtCommandLine ReadQtCommandLine(int argc, char** argv) {
    QtCommandLine line;
    std::vector<int> left;
    // Null entries are left out here, so that each index kept can be made into a string_view
    // below.
    for (int i = 1; i < argc; ++i)
        if (argv[i] != nullptr) left.push_back(i);
    for (const Pass& pass : kPasses) {
        std::vector<int> kept;
        for (std::size_t k = 0; k < left.size(); ++k) {
            std::string_view name = argv[left[k]];
            if (!name.starts_with('-')) {
                kept.push_back(left[k]);
                continue;
            }
            // One dash or two mean the same: "--platform" reads as "-platform". A lone "-" becomes
            // an empty name, matches no option and is kept.
            name.remove_prefix(name.starts_with("--") ? 2 : 1);
            bool taken = false;
            // The "=" must follow the name at once: "-stylesheet=x" begins with "style", but
            // "sheet=x" comes next, so the style pass leaves it for the widgets pass.
            for (std::string_view assigned : pass.assigned)
                taken |= name.starts_with(assigned) && name.substr(assigned.size()).starts_with('=');
            for (const QtOption& option : pass.options) {
                if (taken || option.name != name) continue;
                const bool valueFollows = k + 1 < left.size();
                // A last "-display" is kept and so refused, while a last "-platform" is taken but
                // sets no flag, as the loop ends before the flags.
                if (option.takes == Takes::Next && !valueFollows) break;
                taken = true;
                if (option.takes == Takes::Nothing || !valueFollows) break;
                // The value is whatever earlier passes left next, even if it starts with a dash.
                // With "-display -platform xcb :0", the first pass takes arguments 2 and 3, so the
                // second finds ":0" right after "-display".
                ++k;
                line.namesPlatform |= name == "platform";
                line.namesDisplay |= name == "display";
            }
            if (!taken) kept.push_back(left[k]);
        }
        left = std::move(kept);
    }
    // The passes keep the indices in ascending order, so the front one is the first argument left
    // over.
    if (!left.empty()) line.firstLeft = left.front();
    return line;
}

// The session type counts only when it is exactly "wayland"; an X session has to show itself
// through DISPLAY.
bool MayReachADisplay(const QtCommandLine& line) {
    const char* session = std::getenv("XDG_SESSION_TYPE");
    return line.namesPlatform || line.namesDisplay || Set("QT_QPA_PLATFORM") || Set("DISPLAY") ||
           Set("WAYLAND_DISPLAY") || Set("WAYLAND_SOCKET") ||
           (session != nullptr && std::string_view(session) == "wayland");
}

std::string NoDisplayMessage(const char* argv0) {
    const std::string name = ProgramName(argv0);
    return name + ": no display for the window (DISPLAY and WAYLAND_DISPLAY are not set).\n" + TerminalHint(name);
}

// The reason is "above" because StartingMessage passes Qt's earlier messages on before it prints
// this text.
std::string NoPlatformMessage(const char* argv0) {
    const std::string name = ProgramName(argv0);
    return name + ": Qt could not start a platform for the window; its reason is above.\n" + TerminalHint(name);
}

}  // namespace brevanta
