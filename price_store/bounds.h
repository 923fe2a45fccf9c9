#pragma once

#include <chrono>
#include <cstddef>

// Every bound the program sets on what a price file can cost it, each with
// its reason. A real price file stays far inside all of them (a few KiB of
// names under 256 bytes, no views, one index). Beyond a bound the action
// fails with a message that names it; docs/reliability.md has the figures.
namespace brevanta {

// Time.
// How long one user action (or one terminal answer) may keep its user waiting.
inline constexpr std::chrono::milliseconds AnswerTime{3000};
// How long a query may wait for another program's lock ("database is locked").
inline constexpr std::chrono::milliseconds LockWait{1000};

// Memory.
// SQLite's own heap, for the whole process: what a statement over views or
// huge values may build.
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

// Lengths and depths, for SQLite's own limits.
// The longest value read: a name is shown cut far below it.
inline constexpr int MaxValueBytes = 256 * 1024;
// One statement's text, and each row of the file's schema: caps a view's size.
inline constexpr int MaxSqlBytes = 100 * 1024;
inline constexpr int MaxColumns = 100;
inline constexpr int MaxExpressionDepth = 100;
inline constexpr int MaxCompoundTerms = 10;
// One statement's program: the work a single step can do between progress checks.
inline constexpr int MaxStatementOperations = 10000;
inline constexpr int MaxFunctionArguments = 8;
inline constexpr int MaxLikePatternBytes = 256;
inline constexpr int MaxVariables = 10;

// The schema: what neither the progress handler nor an interrupt reaches.
// Views, counted as SQLite loads them: working out a chain's columns takes
// time before any statement runs.
inline constexpr int MaxViews = 16;
// Indexes on one table (SQLite's own for UNIQUE and PRIMARY KEY included) and
// columns in one index: the planner weighs each of them against every term.
inline constexpr int MaxIndexesPerTable = 8;
inline constexpr int MaxColumnsPerIndex = 16;
// Column reads one statement's preparation may make, views included: they
// bound the terms the planner weighs.
inline constexpr int MaxReadsPerStatement = 250;

// What is shown of a name or a quoted value, in characters: no real place's
// name is longer, and laying out more would stall a list or a label.
inline constexpr std::size_t MaxQuotedCharacters = 256;

}  // namespace brevanta
