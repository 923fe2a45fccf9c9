#include "price_store/readonly_vfs.h"

#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brevanta {
namespace {

sqlite3_vfs* g_base = nullptr;

// Every file SQLite opens (database, journal, WAL, shared memory, folder):
// opening a FIFO would block until a writer appears, whoever swapped it in
// after a check, so nothing waits here and only files and folders are kept.
int OpenWithoutBlocking(const char* path, int flags, int mode) {
    const int fd = ::open(path, flags | O_NONBLOCK, static_cast<mode_t>(mode));
    if (fd < 0) return fd;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
        ::close(fd);
        errno = ENXIO;
        return -1;
    }
    return fd;
}

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    // Temporary files have no name or live outside the price file's folder;
    // they are left to the base VFS (and temp_store=MEMORY avoids them anyway).
    constexpr int kNamedFiles =
        SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_SUPER_JOURNAL;
    if (name != nullptr && (flags & kNamedFiles) != 0) {
        struct stat info {};
        // A folder opens, but only a regular file can be read as one.
        if (::stat(name, &info) == 0 && !S_ISREG(info.st_mode)) return SQLITE_CANTOPEN;
        flags &= ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_DELETEONCLOSE);
        flags |= SQLITE_OPEN_READONLY;
    }
    // The base VFS keeps its own state in pAppData, which the copy shares.
    return g_base->xOpen(vfs, name, file, flags, outFlags);
}

int Delete(sqlite3_vfs*, const char*, int) { return SQLITE_IOERR_DELETE; }

}  // namespace

void RegisterReadOnlyVfs() {
    static sqlite3_vfs vfs = [] {
        g_base = sqlite3_vfs_find(nullptr);
        // The base's system calls are shared by all its users in the process;
        // a non-blocking open changes nothing for a regular file.
        if (g_base->iVersion >= 3 && g_base->xSetSystemCall != nullptr)
            g_base->xSetSystemCall(g_base, "open", reinterpret_cast<sqlite3_syscall_ptr>(&OpenWithoutBlocking));
        sqlite3_vfs copy = *g_base;
        copy.zName = ReadOnlyVfsName;
        copy.pNext = nullptr;
        copy.xOpen = Open;
        copy.xDelete = Delete;
        return copy;
    }();
    sqlite3_vfs_register(&vfs, 0);
}

}  // namespace brevanta
