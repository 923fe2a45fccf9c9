#include "readonly_vfs.h"

#include <sqlite3.h>

#include <sys/stat.h>

namespace brevanta {
namespace {

constexpr const char* kName = "brevanta-readonly";
sqlite3_vfs* g_base = nullptr;

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    // Temporary files have no name or live outside the price file's folder;
    // they are left to the base VFS (and temp_store=MEMORY avoids them anyway).
    constexpr int kNamedFiles = SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL |
                                SQLITE_OPEN_SUPER_JOURNAL;
    if (name != nullptr && (flags & kNamedFiles) != 0) {
        if (flags & SQLITE_OPEN_MAIN_DB) {
            struct stat info {};
            // Opening a FIFO would block until a writer appears.
            if (::stat(name, &info) == 0 && !S_ISREG(info.st_mode)) return SQLITE_CANTOPEN;
        }
        flags &= ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_DELETEONCLOSE);
        flags |= SQLITE_OPEN_READONLY;
    }
    // The base VFS keeps its own state in pAppData, which the copy shares.
    return g_base->xOpen(vfs, name, file, flags, outFlags);
}

int Delete(sqlite3_vfs*, const char*, int) { return SQLITE_IOERR_DELETE; }

sqlite3_vfs* Register() {
    static sqlite3_vfs vfs = [] {
        g_base = sqlite3_vfs_find(nullptr);
        sqlite3_vfs copy = *g_base;
        copy.zName = kName;
        copy.pNext = nullptr;
        copy.xOpen = Open;
        copy.xDelete = Delete;
        return copy;
    }();
    sqlite3_vfs_register(&vfs, 0);
    return &vfs;
}

}  // namespace

const char* ReadOnlyVfsName() {
    static const sqlite3_vfs* registered = Register();
    return registered->zName;
}

}  // namespace brevanta
