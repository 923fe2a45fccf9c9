#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/command_line.h"
#include "app/process_start.h"

namespace {

// The window's program, found from this one's own path: the build tree is
// laid out as the installed one, so one relative path serves both.
std::string WindowProgram() {
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return {};
    const std::string path(self, static_cast<std::size_t>(length));
    return path.substr(0, path.rfind('/') + 1) + BREVANTA_WINDOW_FROM_FRONT;
}

}  // namespace

int main(int argc, char* argv[]) {
    brevanta::OpenStandardDescriptors();
    if (brevanta::IsTerminalCommandLine(argc, argv)) return brevanta::AnswerCommandLine(argc, argv);
    // argv[0] stays the user's, so the window keeps the name its desktop entry knows.
    const std::string window = WindowProgram();
    ::execv(window.c_str(), argv);
    std::fprintf(stderr, "brevanta: the window's program %s cannot be started: %s.\n", window.c_str(),
                 std::strerror(errno));
    return 127;
}
