#pragma once

namespace brevanta {

// The name of a SQLite VFS that wraps the platform's default one so that no
// file is ever created, written or deleted through it: the database, its
// journal and its WAL are opened read-only, a deletion fails, and a database,
// journal or WAL path that is not a regular file (a FIFO, a device, a folder)
// fails to open instead of blocking or reading endless bytes.
inline constexpr const char* ReadOnlyVfsName = "brevanta-readonly";

// Registers that VFS, and makes every open of the platform's VFS in the
// process non-blocking, refusing FIFOs, devices and sockets there (the
// shared-memory file included). Once per process, from SetUpSqlite().
void RegisterReadOnlyVfs();

}  // namespace brevanta
