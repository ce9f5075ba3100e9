// The SQLite side of the key-value store: opening a store file and checking
// it (busy, unreadable, damaged, of another shape), reading its rows one by
// one, and putting a fresh store in place of a damaged one.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace engine::storefile {

struct DbClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
struct ValueFree {
    void operator()(sqlite3_value* v) const { sqlite3_value_free(v); }
};
using DbPtr = std::unique_ptr<sqlite3, DbClose>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalize>;
using ValuePtr = std::unique_ptr<sqlite3_value, ValueFree>;

inline constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";
inline constexpr const char* kPut = "INSERT OR REPLACE INTO data(key, value) VALUES(?1, ?2)";

// One row per key, the value as SQLite holds it (an integer, or whatever an
// old table held: a real, a text), so that reading it later saturates it the
// same way as any stored value.
using Rows = std::map<std::string, ValuePtr>;

// What is wrong with a file, by what SQLite answered.
enum class Trouble {
    None,
    Unusable,  // cannot be used now (busy, permissions, read-only, full, I/O, not a file): left alone
    Damaged,   // not a database, or a failed integrity check: salvaged and moved aside
    Reshape,   // a data table of another shape: its rows moved into a fresh store, the file moved aside
};

// The result of opening a file: the database, open for reading and writing, or
// what is wrong with it and what of it could be read.
struct Attempt {
    DbPtr db;
    Trouble trouble = Trouble::None;
    std::string why;
    Rows rows;
    bool read = false;  // rows were read (perhaps none); false when the file could not be read at all
    bool busy = false;  // it failed because another connection holds the file (worth trying again later)
};

// Opens the store file (creating it when missing) and checks it: not a
// directory or pipe, in its place or the journal's; readable within the busy
// timeout; PRAGMA quick_check; the data table's shape; a write to the journal,
// rolled back. Nothing in the file is changed unless it is new or its table
// missing.
Attempt openChecked(const std::string& file, int busyTimeoutMs);

// Before the game closes a store it wrote: the write-ahead log is folded into
// the file and removed, so that the file at rest is a plain rollback store.
void leaveAsRollbackStore(sqlite3* db);

// Builds a fresh store of the right shape holding the rows and puts it in
// place of the file, which is kept beside it as <file>.broken-<time>. That new
// name, or "" with `why` (the file then stays as it was).
std::string replaceWithFresh(const std::string& file, const Rows& rows, std::string& why);

// Reads the data table row by row, the newest value of each key (the highest
// rowid) winning; rows past a damaged page are read from the other end. False
// when not even the first row could be read.
bool readRows(sqlite3* db, Rows& out);
// Puts the rows into a database already holding the schema; SQLITE_OK or the failure, with `why`.
int insertRows(sqlite3* db, const Rows& rows, std::string& why);

// Runs SQL; the SQLite result code, with a description in `why` when it is not SQLITE_OK.
int exec(sqlite3* db, const char* sql, std::string* why = nullptr);
StmtPtr prepare(sqlite3* db, const char* sql);
std::string describe(sqlite3* db, int rc, const char* message = nullptr);
std::string columnText(sqlite3_stmt* s, int col);
// A stored value as an int, read at 64 bits (or as a real) and saturated into range.
int columnInt(sqlite3_stmt* s, int col);
// A stored value as a flag: set when not zero.
bool columnNonZero(sqlite3_stmt* s, int col);
// The same, for a value read out of a row (readRows keeps them so).
int valueInt(sqlite3_value* v);
bool valueNonZero(sqlite3_value* v);
// Counts every statement the connection begins from now on (sqlite3_trace_v2), into one
// count for the process: what the store costs in SQLite calls shows in tests and benchmarks.
void countStatements(sqlite3* db);
std::uint64_t statementsRun();
// "1 value", "301 values".
std::string values(std::size_t n);

}  // namespace engine::storefile
