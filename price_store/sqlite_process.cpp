#include "price_store/sqlite_process.h"

#include <sqlite3.h>

#include <mutex>

#include "price_store/query_limits.h"
#include "price_store/readonly_vfs.h"

namespace brevanta {

void SetUpSqlite() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterReadOnlyVfs();
        // A bound on what a hostile file can make SQLite build (a statement
        // over many views, a row of huge values), far above the few MiB that
        // real files need; the price file is the process's only SQLite use.
        sqlite3_hard_heap_limit64(MaxSqliteHeapBytes);
    });
}

}  // namespace brevanta
