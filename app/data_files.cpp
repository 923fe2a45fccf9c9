#include "app/data_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

namespace brevanta {
namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// The XDG data folders, the user's first; relative ones are ignored, as the
// XDG base directory rules ask.
std::vector<std::string> DataFolders() {
    std::vector<std::string> folders;
    std::string home = Environment("XDG_DATA_HOME");
    if (home.empty() && !Environment("HOME").empty()) home = Environment("HOME") + "/.local/share";
    folders.push_back(home);
    std::string dirs = Environment("XDG_DATA_DIRS");
    if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        folders.push_back(dirs.substr(start, end - start));
        start = end + 1;
    }
    std::erase_if(folders, [](const std::string& folder) { return !folder.starts_with('/'); });
    return folders;
}

// The program's data folder beside its install. /proc/self/exe names the
// program with every link resolved, so ".." in the result means the folder's
// real parent.
std::string InstalledDataFolder(std::string_view dataFromProgram) {
    if (dataFromProgram.empty()) return {};
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return {};
    const std::filesystem::path program(std::string(self, static_cast<std::size_t>(length)));
    return (program.parent_path() / dataFromProgram).lexically_normal().string();
}

}  // namespace

std::vector<std::string> DataFilePlaces(std::string_view name, std::string_view dataFromProgram) {
    std::vector<std::string> places{std::string(name)};
    for (const std::string& folder : DataFolders())
        places.push_back(folder + "/brevanta/" + std::string(name));
    if (const std::string folder = InstalledDataFolder(dataFromProgram); !folder.empty()) {
        std::string beside = folder;
        if (!beside.ends_with('/')) beside += '/';
        beside += name;
        if (std::find(places.begin(), places.end(), beside) == places.end()) places.push_back(beside);
    }
    return places;
}

std::string DataFilePath(std::string_view name, std::string_view dataFromProgram) {
    const std::string local(name);
    // Whatever the working folder's entry is (a link to nothing, a folder), it
    // is the one meant: opening it then fails as a bad file does.
    struct stat entry {};
    if (::lstat(local.c_str(), &entry) == 0 || errno != ENOENT) return local;
    for (const std::string& installed : DataFilePlaces(name, dataFromProgram))
        if (installed != local && ::stat(installed.c_str(), &entry) == 0) return installed;
    return local;
}

}  // namespace brevanta
