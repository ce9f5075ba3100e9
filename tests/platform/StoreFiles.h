// Store tests' view of a store file, through SQLite itself and no engine in between.
#pragma once

#include <sqlite3.h>

#include <string>

namespace zqtest {

// Whether SQLite calls the file a sound database. Opened for writing, a
// journal left by a kill is rolled back first, as any reopening would.
inline bool isSoundDatabase(const std::string& path, bool openForWriting) {
    sqlite3* db = nullptr;
    int flags = openForWriting ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    bool ok = sqlite3_open_v2(path.c_str(), &db, flags, nullptr) == SQLITE_OK;
    sqlite3_stmt* s = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
         sqlite3_step(s) == SQLITE_ROW && std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
    sqlite3_finalize(s);
    sqlite3_close(db);
    return ok;
}

}  // namespace zqtest
