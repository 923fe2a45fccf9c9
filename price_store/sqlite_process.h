#pragma once

namespace brevanta {

// SQLite's settings for the whole process, made once at start-up before any
// price file is opened, by the program and by every test, fuzzer and
// benchmark program that uses the store: the read-only VFS that the store
// opens files through (whose registration also makes every open of SQLite's
// unix layer non-blocking), and a bound on SQLite's own heap. A second call
// changes nothing.
void SetUpSqlite();

}  // namespace brevanta
