#pragma once

namespace brevanta {

// SQLite's settings for the whole process, made once, thread-safely, by the
// store as it opens its first file; nothing else needs to ask for them. They
// are the read-only VFS that the store opens files through (whose
// registration also makes every open of SQLite's unix layer non-blocking),
// and a bound on SQLite's own heap. A second call changes nothing.
void SetUpSqlite();

}  // namespace brevanta
