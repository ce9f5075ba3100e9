// The SQLite side of the key-value store: checking a store file with SQLite's
// own means (its result codes, the busy timeout, PRAGMA quick_check, the
// table's declared shape, a write that is rolled back), reading what it holds
// row by row, and replacing a damaged file by a fresh store.
#include "StoreFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace engine::storefile {
namespace {

namespace fs = std::filesystem;

// The probe write at open, rolled back at once; no game key looks like it.
constexpr const char* kProbe = "INSERT OR REPLACE INTO data(key, value) VALUES('\x01zipquarry-write-probe', 0)";

Trouble classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return Trouble::Damaged;
        default:
            // SQLITE_BUSY and SQLITE_LOCKED (after the busy timeout), SQLITE_CANTOPEN,
            // SQLITE_PERM, SQLITE_READONLY, SQLITE_FULL, SQLITE_IOERR, SQLITE_AUTH, SQLITE_NOMEM...
            return Trouble::Unusable;
    }
}

int saturate(std::int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

std::string timestampSuffix() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

void removeQuietly(const std::string& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

// Makes the renames in a folder durable.
void syncFolderOf(const std::string& file) {
    fs::path folder = fs::path(file).parent_path();
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Keeps a file (and any journal beside it) under a new name beside it; never
// deletes it, so whatever was in it can still be looked at. The file is linked
// to the new name where the folder allows, so that it stays in place until a
// fresh store replaces it in one rename (a kill in between leaves the old file,
// never no file); else it is renamed. The new name, or "" with `why`.
struct Aside {
    std::string target;
    bool linked = false;
};

Aside setAside(const std::string& path, std::string& why) {
    std::string base = path + ".broken-" + timestampSuffix();
    Aside aside{base, false};
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(aside.target, ec)) && n < 1000; ++n)
        aside.target = base + "-" + std::to_string(n);
    if (::link(path.c_str(), aside.target.c_str()) == 0) {
        aside.linked = true;
    } else {
        fs::rename(path, aside.target, ec);
        if (ec) {
            why = "cannot move it aside: " + ec.message();
            return {};
        }
    }
    // A journal left beside the old file must not be taken for the fresh store's.
    for (const char* extra : {"-journal", "-wal", "-shm"}) {
        std::error_code e2;
        if (fs::exists(fs::symlink_status(path + extra, e2))) fs::rename(path + extra, aside.target + extra, e2);
    }
    return aside;
}

// A file: URI for SQLite (only %, ? and # need escaping in a path).
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

// What the data table looks like.
enum class Shape { Missing, Right, OtherReadable, OtherUnreadable };

// The right shape: `key` the only primary-key column (and not an INTEGER
// PRIMARY KEY, which would take no text), a `value` column, and no other
// column that a write of key and value would leave NULL against a NOT NULL.
Shape inspectShape(sqlite3* db, std::string& why, int& rc) {
    rc = SQLITE_OK;
    StmtPtr kind = prepare(db, "SELECT type FROM sqlite_master WHERE name = 'data' COLLATE NOCASE");
    if (!kind) {
        rc = sqlite3_errcode(db);
        why = describe(db, rc);
        return Shape::OtherUnreadable;
    }
    std::string type;
    int step = sqlite3_step(kind.get());
    if (step == SQLITE_ROW) type = columnText(kind.get(), 0);
    else if (step != SQLITE_DONE) {
        rc = step;
        why = describe(db, step);
        return Shape::OtherUnreadable;
    }
    if (type.empty()) return Shape::Missing;

    bool hasKey = false, hasValue = false, keyIsPk = false, otherPk = false, blocking = false, integerKey = false;
    if (StmtPtr info = prepare(db, "PRAGMA table_info(data)")) {
        while (sqlite3_step(info.get()) == SQLITE_ROW) {
            std::string name = columnText(info.get(), 1);
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::string declared = columnText(info.get(), 2);
            for (char& c : declared) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const bool notNull = sqlite3_column_int(info.get(), 3) != 0;
            const bool hasDefault = sqlite3_column_type(info.get(), 4) != SQLITE_NULL;
            const int pk = sqlite3_column_int(info.get(), 5);
            if (name == "key") {
                hasKey = true;
                keyIsPk = pk == 1;
                integerKey = declared == "INTEGER";
            } else {
                if (name == "value") hasValue = true;
                if (pk > 0) otherPk = true;
                if (name != "value" && notNull && !hasDefault) blocking = true;
            }
        }
    }
    if (!hasKey || !hasValue) {
        why = type == "table" ? "no key and value columns" : "\"data\" is of type " + type + ", without key and value columns";
        return Shape::OtherUnreadable;
    }
    if (type != "table") {
        why = "\"data\" is of type " + type;
        return Shape::OtherReadable;
    }
    if (!keyIsPk || otherPk) {
        why = "key is not its primary key";
        return Shape::OtherReadable;
    }
    if (integerKey) {
        why = "key is an INTEGER PRIMARY KEY";
        return Shape::OtherReadable;
    }
    if (blocking) {
        why = "other columns that must not be NULL";
        return Shape::OtherReadable;
    }
    return Shape::Right;
}

// The first problem PRAGMA quick_check names ("*** in database main ***" lines skipped).
std::string firstProblem(const std::string& verdict) {
    std::size_t begin = 0;
    while (begin < verdict.size()) {
        std::size_t end = verdict.find('\n', begin);
        std::string line = verdict.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        if (!line.empty() && line.rfind("***", 0) != 0) return line;
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return verdict;
}

}  // namespace

// The journal a store keeps while the game has it open.
//
// On the desktop: a write-ahead log with synchronous=NORMAL. A commit is
// appended to the -wal file beside the store and handed to the system without
// waiting for the disk, so a flushed value survives a kill of the process at
// any moment (the next open replays the log); an operating-system crash or a
// power cut can lose the last commits, never the file. Checkpoints, which copy
// the log into the store, wait for the disk. The rollback journal with
// synchronous=FULL waited for the disk four times at every flush, and the game
// flushes after every write, in the middle of a frame.
//
// In the browser the files live in memory (their copy in the page's storage
// is made after each flush), where a sync costs nothing and there is no
// shared memory for the log's index: the rollback journal is kept there.
//
// Where the log cannot be had (another connection has the file open, a file
// system without shared memory), the session keeps the rollback journal with
// synchronous=FULL, as the store always did.
static bool inLogMode(sqlite3* db) {
    StmtPtr mode = prepare(db, "PRAGMA journal_mode");
    return mode && sqlite3_step(mode.get()) == SQLITE_ROW && columnText(mode.get(), 0) == "wal";
}

static void keepLog(sqlite3* db) {
#ifndef __EMSCRIPTEN__
    bool logged = false;
    if (StmtPtr wal = prepare(db, "PRAGMA journal_mode=WAL")) {
        logged = sqlite3_step(wal.get()) == SQLITE_ROW && columnText(wal.get(), 0) == "wal";
    }
    if (logged) exec(db, "PRAGMA synchronous=NORMAL");
#else
    (void)db;
#endif
}

void leaveAsRollbackStore(sqlite3* db) {
#ifndef __EMSCRIPTEN__
    // Copies the log into the store (waiting for the disk) and removes it: the file at
    // rest is the plain store every earlier version wrote. Another connection still
    // reading it keeps the log; the next open takes it up again.
    if (db && !sqlite3_db_readonly(db, "main")) exec(db, "PRAGMA journal_mode=DELETE");
#else
    (void)db;
#endif
}

// SQLite's message for rc, with the system's reason when there is one
// ("disk I/O error: File too large", "unable to open database file: Permission denied").
std::string describe(sqlite3* db, int rc, const char* message) {
    std::string text = message ? message : (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    const int err = db ? sqlite3_system_errno(db) : 0;
    const int primary = rc & 0xff;
    if (err != 0 && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_PERM)) {
        text += std::string(": ") + std::strerror(err);
    }
    return text;
}

int exec(sqlite3* db, const char* sql, std::string* why) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK && why) *why = describe(db, rc, message);
    sqlite3_free(message);
    return rc;
}

std::string values(std::size_t n) { return std::to_string(n) + (n == 1 ? " value" : " values"); }

StmtPtr prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return nullptr;
    return StmtPtr(stmt);
}

std::string columnText(sqlite3_stmt* s, int col) {
    const unsigned char* text = sqlite3_column_text(s, col);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(s, col)))
                : std::string();
}

int columnInt(sqlite3_stmt* s, int col) {
    if (sqlite3_column_type(s, col) == SQLITE_FLOAT) {
        double d = sqlite3_column_double(s, col);  // never NaN: SQLite keeps NaN as NULL
        if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
        if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
        return static_cast<int>(d);
    }
    return saturate(sqlite3_column_int64(s, col));
}

int valueInt(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_FLOAT) {
        double d = sqlite3_value_double(v);
        if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
        if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
        return static_cast<int>(d);
    }
    return saturate(sqlite3_value_int64(v));
}

bool valueNonZero(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_INTEGER) return sqlite3_value_int64(v) != 0;
    return sqlite3_value_double(v) != 0.0;
}

namespace {
std::atomic<std::uint64_t> statementsBegun{0};
}  // namespace

void countStatements(sqlite3* db) {
    sqlite3_trace_v2(
        db, SQLITE_TRACE_STMT,
        [](unsigned, void*, void*, void*) {
            statementsBegun.fetch_add(1, std::memory_order_relaxed);
            return 0;
        },
        nullptr);
}

std::uint64_t statementsRun() { return statementsBegun.load(std::memory_order_relaxed); }

bool columnNonZero(sqlite3_stmt* s, int col) {
    switch (sqlite3_column_type(s, col)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(s, col) != 0;
        default:
            return sqlite3_column_double(s, col) != 0.0;
    }
}

// Reads the data table row by row, the newest value of each key (the highest
// rowid) winning; rows NULL in key or value are skipped. When a damaged page
// stops the scan, the rows past it are read from the other end. False when
// not even the first step could be taken (locked, unreadable, no such table).
bool readRows(sqlite3* db, Rows& out) {
    std::map<std::string, std::pair<sqlite3_int64, ValuePtr>> newest;
    auto take = [&](sqlite3_stmt* s, sqlite3_int64 order, int keyCol, int valueCol) {
        if (sqlite3_column_type(s, keyCol) == SQLITE_NULL || sqlite3_column_type(s, valueCol) == SQLITE_NULL) return;
        auto& slot = newest[columnText(s, keyCol)];
        if (!slot.second || order >= slot.first) slot = {order, ValuePtr(sqlite3_value_dup(sqlite3_column_value(s, valueCol)))};
    };
    bool read = false;
    if (StmtPtr forward = prepare(db, "SELECT rowid, key, value FROM data ORDER BY rowid")) {
        int rc;
        sqlite3_int64 last = INT64_MIN;
        while ((rc = sqlite3_step(forward.get())) == SQLITE_ROW) {
            read = true;
            last = sqlite3_column_int64(forward.get(), 0);
            take(forward.get(), last, 1, 2);
        }
        if (rc == SQLITE_DONE) read = true;
        if (rc != SQLITE_DONE && classify(rc) == Trouble::Damaged) {
            StmtPtr backward = prepare(db, "SELECT rowid, key, value FROM data WHERE rowid > ?1 ORDER BY rowid DESC");
            if (backward) {
                sqlite3_bind_int64(backward.get(), 1, last);
                while (sqlite3_step(backward.get()) == SQLITE_ROW) {
                    read = true;
                    take(backward.get(), sqlite3_column_int64(backward.get(), 0), 1, 2);
                }
            }
        }
    } else if (StmtPtr all = prepare(db, "SELECT key, value FROM data")) {
        // A table without rowid (or a view): in its own order.
        sqlite3_int64 order = 0;
        int rc;
        while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
            read = true;
            take(all.get(), order++, 0, 1);
        }
        if (rc == SQLITE_DONE) read = true;
    }
    for (auto& [key, slot] : newest) {
        if (slot.second) out[key] = std::move(slot.second);
    }
    return read;
}

int insertRows(sqlite3* db, const Rows& rows, std::string& why) {
    StmtPtr put = prepare(db, kPut);
    if (!put) {
        why = sqlite3_errmsg(db);
        return sqlite3_errcode(db);
    }
    for (const auto& [key, value] : rows) {
        sqlite3_reset(put.get());
        sqlite3_bind_text(put.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_value(put.get(), 2, value.get());
        int rc = sqlite3_step(put.get());
        if (rc != SQLITE_DONE) {
            why = describe(db, rc);
            return rc;
        }
    }
    return SQLITE_OK;
}

Attempt openChecked(const std::string& file, int busyTimeoutMs) {
    Attempt a;
    auto fail = [&a](Trouble trouble, std::string why) {
        a.trouble = trouble;
        a.why = std::move(why);
        return std::move(a);
    };
    // What SQLite must not be handed: a directory, a pipe or a device at the path, or in
    // the journal's place beside it (SQLite would fail on it, or wait for ever on a pipe).
    std::error_code ec;
    fs::file_status status = fs::status(file, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        return fail(Trouble::Unusable, fs::is_directory(status) ? "the path is a directory" : "not a regular file");
    }
    fs::file_status journal = fs::status(file + "-journal", ec);
    if (fs::exists(journal) && !fs::is_regular_file(journal)) {
        // No writer can have left a hot journal there, so the file itself holds the last
        // committed state: read it as immutable (no locks, no journal), for this session only.
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(fileUri(file, "immutable=1").c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                 nullptr);
        DbPtr handle(raw);
        if (rc == SQLITE_OK) a.read = readRows(raw, a.rows);
        return fail(Trouble::Unusable, fs::is_directory(journal) ? "a directory in the place of its journal"
                                                                  : "something not a file in the place of its journal");
    }

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbPtr handle(raw);
    if (rc != SQLITE_OK) return fail(Trouble::Unusable, describe(raw, rc));
    countStatements(raw);
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, busyTimeoutMs);

    // Whatever goes wrong from here, read what can be read before the connection closes
    // (without waiting again for a lock already waited for).
    auto failHere = [&](Trouble trouble, std::string why) {
        const int last = sqlite3_errcode(raw) & 0xff;
        a.busy = last == SQLITE_BUSY || last == SQLITE_LOCKED;
        if (!sqlite3_get_autocommit(raw)) exec(raw, "ROLLBACK");
        sqlite3_busy_timeout(raw, 0);
        a.read = readRows(raw, a.rows);
        return fail(trouble, std::move(why));
    };
    std::string why;
    // A non-database file fails here (SQLITE_NOTADB), before anything is written to it;
    // a locked one after the busy timeout (SQLITE_BUSY).
    if ((rc = exec(raw, "PRAGMA schema_version", &why)) != SQLITE_OK) return failHere(classify(rc), why);
    // A store the game was killed in keeps its log (replayed as it is read); any other is
    // checked with the rollback journal and changes to the log only once found sound.
    const bool logged = inLogMode(raw);
    if ((rc = exec(raw, logged ? "PRAGMA synchronous=NORMAL" : "PRAGMA journal_mode=DELETE", &why)) != SQLITE_OK)
        return failHere(classify(rc), why);
    if (!logged && (rc = exec(raw, "PRAGMA synchronous=FULL", &why)) != SQLITE_OK) return failHere(classify(rc), why);
    {
        StmtPtr check = prepare(raw, "PRAGMA quick_check(1)");
        rc = check ? sqlite3_step(check.get()) : sqlite3_errcode(raw);
        if (rc != SQLITE_ROW) {
            why = describe(raw, rc);
            check.reset();
            return failHere(classify(rc), why);
        }
        std::string verdict = columnText(check.get(), 0);
        check.reset();
        if (verdict != "ok") return failHere(Trouble::Damaged, "integrity check: " + firstProblem(verdict));
    }
    int shapeRc = SQLITE_OK;
    const Shape shape = inspectShape(raw, why, shapeRc);
    if (shapeRc != SQLITE_OK) return failHere(classify(shapeRc), why);
    if (shape == Shape::OtherReadable) return failHere(Trouble::Reshape, why);
    if (shape == Shape::OtherUnreadable) {
        a.read = true;  // nothing in it is a key and a value
        return fail(Trouble::Reshape, why);
    }
    // Can it be written? Take the write lock (waiting out another writer) and write a page
    // of the journal: a read-only file or folder, or a full disk, shows here rather than at
    // the player's first coin.
    if (!logged) keepLog(raw);
    if ((rc = exec(raw, "BEGIN IMMEDIATE", &why)) != SQLITE_OK) return failHere(Trouble::Unusable, why);
    if (shape == Shape::Missing) {
        if ((rc = exec(raw, kSchema, &why)) != SQLITE_OK) {
            // A name taken by an index or a trigger is a file of another shape; anything else, no write.
            return failHere((rc & 0xff) == SQLITE_ERROR ? Trouble::Reshape : Trouble::Unusable, why);
        }
        if ((rc = exec(raw, "COMMIT", &why)) != SQLITE_OK) return failHere(Trouble::Unusable, why);
    } else {
        rc = exec(raw, kProbe, &why);
        exec(raw, "ROLLBACK");
        if (rc != SQLITE_OK) return failHere(Trouble::Unusable, why);
    }
    a.db = std::move(handle);
    return a;
}


std::string replaceWithFresh(const std::string& file, const Rows& rows, std::string& why) {
    const std::string fresh = file + ".fresh";
    removeQuietly(fresh);
    removeQuietly(fresh + "-journal");
    // Made here first, so that a folder that takes no new file is said as the system says it.
    int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = "cannot create " + fresh + ": " + std::strerror(errno);
        return {};
    }
    ::close(fd);
    {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(fresh.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        DbPtr handle(raw);
        bool ok = rc == SQLITE_OK;
        if (!ok) why = describe(raw, rc);
        ok = ok && exec(raw, "PRAGMA journal_mode=DELETE", &why) == SQLITE_OK &&
             exec(raw, "PRAGMA synchronous=FULL", &why) == SQLITE_OK && exec(raw, "BEGIN", &why) == SQLITE_OK &&
             exec(raw, kSchema, &why) == SQLITE_OK && insertRows(raw, rows, why) == SQLITE_OK &&
             exec(raw, "COMMIT", &why) == SQLITE_OK;
        if (!ok) {
            handle.reset();
            removeQuietly(fresh);
            removeQuietly(fresh + "-journal");
            return {};
        }
    }
    Aside aside = setAside(file, why);
    if (aside.target.empty()) {
        removeQuietly(fresh);
        return {};
    }
    std::error_code ec;
    fs::rename(fresh, file, ec);
    if (ec) {
        why = "cannot put the fresh store in place: " + ec.message();
        std::error_code back;
        if (aside.linked) fs::remove(aside.target, back);
        else fs::rename(aside.target, file, back);
        removeQuietly(fresh);
        return {};
    }
    syncFolderOf(file);
    return aside.target;
}

}  // namespace engine::storefile
