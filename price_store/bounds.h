#pragma once

#include <chrono>
#include <cstddef>

#include "shown_text/quote.h"

// Every bound the program sets on what a price file can cost it, each with
// what it guards. Views and triggers are off, so the file runs no SQL of its
// own: what remains bounds the table, its schema and the answers. A real price
// file stays far inside all of them (a few KiB of names under 256 bytes, one
// index). Beyond a bound the action fails with a message that names it;
// docs/reliability.md has the figures.
namespace brevanta {

// Time.
// How long one user action (or one terminal answer) may keep its user waiting:
// it reaches opening, the schema's loading and every statement's steps.
inline constexpr std::chrono::milliseconds AnswerTime{3000};
// How often a running statement looks at its deadline, in SQLite's VM
// operations, and how often the program's own loops over places do, in places.
inline constexpr int DeadlineCheckOperations = 100;
inline constexpr std::size_t DeadlineCheckPlaces = 4096;
// How long a query may wait for another program's lock ("database is locked").
inline constexpr std::chrono::milliseconds LockWait{1000};

// Memory.
// SQLite's page cache for one connection: a list steps once through a large
// index and never comes back, and every fresh page of a bigger cache is a page
// fault (about 450 of them for a 10^6-row file's first load).
inline constexpr int PageCacheKiB = 256;
// SQLite's own heap, for the whole process: what a schema of large indexes or
// CHECKs, or a row of huge values, may make SQLite build.
inline constexpr long long MaxSqliteHeapBytes = 16 * 1024 * 1024;
// One list of states or cities, counting AnswerRowBytes more for each row.
inline constexpr std::size_t MaxAnswerBytes = 16 * 1024 * 1024;
inline constexpr std::size_t AnswerRowBytes = 64;
// All the window's lists together (the states both pickers share and both
// sides' cities), counted as one list is, so that no file takes it past 150 MiB.
inline constexpr std::size_t MaxWindowAnswerBytes = 16 * 1024 * 1024;
// All the names one terminal answer holds, with what it keeps for each place
// beside the name (Places::kPlaceBytes, 88 bytes), so that no file takes the
// terminal past 150 MiB: a million places with names of 40 bytes fit.
inline constexpr std::size_t MaxTerminalAnswerBytes = 128 * 1024 * 1024;
// What the window's ranking holds, counted as the terminal's answers are, so
// that the window with its ranking stays under 150 MiB: the window alone holds
// about 40 MiB, and the table over the ranking a tenth more than its count. A
// million places with names of 12 bytes fit.
inline constexpr std::size_t MaxRankingWindowBytes = 96 * 1024 * 1024;

// The place file ("Places"), whose names and shapes are each read whole for
// one answer: what a file built otherwise may make the program hold. The
// shipped one holds 0.4 MiB of names and 40,000 points.
inline constexpr std::size_t MaxGazetteerBytes = 8 * 1024 * 1024;
inline constexpr std::size_t MaxMapPoints = 1000000;

// Lengths and depths, for SQLite's own limits.
// The longest value read: a name is shown cut far below it.
inline constexpr int MaxValueBytes = 256 * 1024;
// One statement's text, and so each row of the file's schema: bounds a
// partial index's WHERE tree or a CHECK, which the planner or parser walks.
inline constexpr int MaxSqlBytes = 100 * 1024;
// A table's width: "SELECT *" reads every column of every row.
inline constexpr int MaxColumns = 100;
// The parser's recursion over the schema's expressions.
inline constexpr int MaxExpressionDepth = 100;
// No bound on a table's indexes: within MaxSqlBytes and the heap, the
// planner weighs them in under 30 ms, and their loading is under AnswerTime.

// Refused outright, with no figure (Database::CheckSchema, readonly_vfs.cpp):
// PData as a view; virtual generated columns, whose expressions run on every
// read; a FIFO or other non-regular file, whose opening would block.

// What is shown of a name or a quoted value, in characters:
// MaxQuotedCharacters, beside what shows them (shown_text/quote.h).

}  // namespace brevanta
