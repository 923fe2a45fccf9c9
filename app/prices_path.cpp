#include "app/prices_path.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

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

}  // namespace

std::vector<std::string> PricesPlaces() {
    std::vector<std::string> places{"Prices"};
    for (const std::string& folder : DataFolders())
        places.push_back(folder + "/brevanta/Prices");
    return places;
}

std::string PricesPath() {
    const std::string local = "Prices";
    // Whatever the working folder's entry is (a link to nothing, a folder), it
    // is the one meant: opening it then fails as a bad file does.
    struct stat entry {};
    if (::lstat(local.c_str(), &entry) == 0 || errno != ENOENT) return local;
    for (const std::string& installed : PricesPlaces())
        if (installed != local && ::stat(installed.c_str(), &entry) == 0) return installed;
    return local;
}

}  // namespace brevanta
