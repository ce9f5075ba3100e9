// The key-value store on SQLite.
//
// Writes go into an open transaction that flush() commits. While open, the
// database keeps a write-ahead log with synchronous=NORMAL (StoreFile.cpp
// says why; the browser keeps the rollback journal with synchronous=FULL):
// a commit is in the log before flush() returns, so a kill at any moment
// leaves the last committed state, which the next open replays; an
// interrupted commit is left out. Closed, the log is folded into the file.
//
// A file that cannot be used now is left alone and the session runs from an
// in-memory database holding what could be read (StoreFile.h checks the
// file); a damaged file or one of another shape is replaced by a fresh store
// holding its readable rows. Each is said once in the log.
#include "engine/Store.h"

#include <filesystem>
#include <map>

#include "StoreFile.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace storefile;

constexpr int kDefaultBusyTimeoutMs = 3000;

}  // namespace

struct KeyValueStore::Impl {
    DbPtr db;
    StmtPtr get, put;
    std::string path;
    bool persistent = false;
    bool inTransaction = false;
    std::function<void()> onFlush;
    int busyTimeoutMs = kDefaultBusyTimeoutMs;
    // The writes of the open transaction, carried into memory if the file fails before they are flushed.
    std::map<std::string, int> unflushed;
    // The path the shared store last tried to open by itself (so that it tries once).
    std::string autoOpened;

    // Serves this session from memory: the rows, then the session's own writes.
    void runFromMemory(const Rows& rows) {
        closeAll();
        sqlite3* raw = nullptr;
        if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(raw);
            log("KeyValueStore: no memory for a session store; every value reads as its default");
            return;
        }
        DbPtr handle(raw);
        std::string why;
        exec(raw, kSchema, &why);
        insertRows(raw, rows, why);
        use(std::move(handle), false);
    }

    bool use(DbPtr handle, bool toFile) {
        StmtPtr g = prepare(handle.get(), "SELECT value FROM data WHERE key = ?1");
        StmtPtr p = prepare(handle.get(), kPut);
        if (!g || !p) return false;
        db = std::move(handle);
        get = std::move(g);
        put = std::move(p);
        persistent = toFile;
        inTransaction = false;
        unflushed.clear();
        return true;
    }

    // The file failed in the middle of the session: go on from memory with what it holds and
    // what was written since the last flush, said once; the file is left as it is.
    void fallBackToMemory(const std::string& why) {
        if (!persistent || !db) return;
        get.reset();
        put.reset();
        if (!sqlite3_get_autocommit(db.get())) exec(db.get(), "ROLLBACK");
        sqlite3_busy_timeout(db.get(), 0);  // the lock, if that was it, has been waited for
        Rows rows;
        const bool read = readRows(db.get(), rows);
        std::map<std::string, int> writes = std::move(unflushed);
        runFromMemory(rows);
        for (const auto& [key, value] : writes) putValue(key, value);
        if (read) {
            log("KeyValueStore: writing to %s failed (%s); running without saving for the rest of this session, "
                "from the %s read back from it and the writes not yet flushed; the file is left as it is",
                path.c_str(), why.c_str(), values(rows.size()).c_str());
        } else {
            log("KeyValueStore: writing to %s failed (%s); running without saving for the rest of this session, "
                "from the writes not yet flushed (the file cannot be read back); the file is left as it is",
                path.c_str(), why.c_str());
        }
    }

    bool putValue(const std::string& key, int value) {
        sqlite3_stmt* s = put.get();
        if (!s) return false;
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 2, value);
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc == SQLITE_DONE) return true;
        if (persistent) {
            fallBackToMemory("write of " + key + ": " + describe(db.get(), rc));
            return putValue(key, value);
        }
        log("KeyValueStore: write of %s failed: %s", key.c_str(), describe(db.get(), rc).c_str());
        return false;
    }

    // Steps the lookup of key; the statement is left on its row for the caller (reset after).
    // A file that fails to answer turns into the session store, so that a default never
    // stands in for a stored value in a later write.
    int lookUp(const std::string& key) {
        sqlite3_stmt* s = get.get();
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_NULL) rc = SQLITE_DONE;
        if (rc == SQLITE_ROW || rc == SQLITE_DONE || !persistent) return rc;
        std::string why = "read of " + key + ": " + describe(db.get(), rc);
        sqlite3_reset(s);
        fallBackToMemory(why);
        return get ? lookUp(key) : SQLITE_DONE;
    }

    void closeAll() {
        get.reset();
        put.reset();
        db.reset();
        inTransaction = false;
        persistent = false;
        unflushed.clear();
    }

    void commit() {
        if (!db || !inTransaction) return;
        std::string why;
        int rc = exec(db.get(), "COMMIT", &why);
        if (rc == SQLITE_OK) {
            inTransaction = false;
            unflushed.clear();
            if (onFlush) onFlush();
            return;
        }
        if (persistent) {
            fallBackToMemory("flush: " + why);
            return;
        }
        log("KeyValueStore: flush failed: %s", why.c_str());
        exec(db.get(), "ROLLBACK");
        inTransaction = false;
    }
};

KeyValueStore& KeyValueStore::shared() {
    static KeyValueStore store;
    return store;
}

KeyValueStore::KeyValueStore() : impl_(std::make_unique<Impl>()) {}

KeyValueStore::~KeyValueStore() { close(); }

bool KeyValueStore::open(const std::string& path) {
    close();
    Impl& s = *impl_;
    s.path = path;
    Attempt a = openChecked(path, s.busyTimeoutMs);
    if (a.trouble == Trouble::None) return s.use(std::move(a.db), true);
    const char* p = path.c_str();
    const char* why = a.why.c_str();

    if (a.trouble == Trouble::Unusable) {
        if (a.read) {
            log("KeyValueStore: cannot use %s (%s); running without saving this session, from the %s read from it; "
                "the file is left as it is",
                p, why, values(a.rows.size()).c_str());
        } else {
            log("KeyValueStore: cannot use %s (%s); running without saving this session, from the defaults (nothing "
                "could be read from it); the file is left as it is",
                p, why);
        }
        s.runFromMemory(a.rows);
        return false;
    }

    // Damaged or of another shape: what could be read goes into a fresh store in its place.
    const char* what = a.trouble == Trouble::Reshape ? "of another shape" : "damaged";
    std::string failure;
    const std::string aside = replaceWithFresh(path, a.rows, failure);
    if (aside.empty()) {
        log("KeyValueStore: %s is %s (%s) and no fresh store can take its place (%s); running without saving this "
            "session, from the %s that could be read; the file is left as it is",
            p, what, why, failure.c_str(), values(a.rows.size()).c_str());
        s.runFromMemory(a.rows);
        return false;
    }
    Attempt fresh = openChecked(path, s.busyTimeoutMs);
    if (fresh.trouble != Trouble::None || !s.use(std::move(fresh.db), true)) {
        log("KeyValueStore: %s is %s (%s); moved it to %s, but the fresh store in its place cannot be used (%s); "
            "running without saving this session, from the %s that could be read",
            p, what, why, aside.c_str(), fresh.why.c_str(), values(a.rows.size()).c_str());
        s.runFromMemory(a.rows);
        return false;
    }
    if (a.trouble == Trouble::Reshape) {
        log("KeyValueStore: %s has a data table of another shape (%s); moved it to %s and carried its %s (the newest "
            "of each key) into a fresh store",
            p, why, aside.c_str(), values(a.rows.size()).c_str());
    } else if (a.read) {
        log("KeyValueStore: %s is damaged (%s); moved it to %s and kept the %s that could still be read in a fresh "
            "store",
            p, why, aside.c_str(), values(a.rows.size()).c_str());
    } else {
        log("KeyValueStore: %s was not a valid store (%s); moved it to %s and started a fresh one", p, why,
            aside.c_str());
    }
    return true;
}

void KeyValueStore::close() {
    impl_->autoOpened.clear();
    if (!impl_->db) return;
    impl_->commit();  // what was written is the player's; keep it
    if (impl_->persistent) {
        sqlite3_busy_timeout(impl_->db.get(), 0);  // another reader keeps the log for the next open
        leaveAsRollbackStore(impl_->db.get());
    }
    impl_->closeAll();
}

bool KeyValueStore::isOpen() const { return impl_->db != nullptr; }
bool KeyValueStore::isPersistent() const { return impl_->db != nullptr && impl_->persistent; }
const std::string& KeyValueStore::path() const { return impl_->path; }

void KeyValueStore::setBusyTimeoutMs(int ms) {
    impl_->busyTimeoutMs = ms < 0 ? 0 : ms;
    if (impl_->db && impl_->persistent) sqlite3_busy_timeout(impl_->db.get(), impl_->busyTimeoutMs);
}

namespace {
// The shared store opens itself on first use in the writable directory, once: a store that
// cannot be written runs from memory and is not tried again on every access.
bool ensureOpen(KeyValueStore& store, std::string& autoOpened) {
    if (store.isOpen()) return true;
    if (&store != &KeyValueStore::shared()) return false;
    std::string file = (fs::path(FileUtils::shared().writablePath()) / "UserDefault.sqlite").string();
    if (autoOpened == file) return false;
    store.open(file);
    autoOpened = file;  // after open(), which starts with close()
    return store.isOpen();
}
}  // namespace

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    if (!ensureOpen(*this, impl_->autoOpened)) return defaultValue;
    int value = defaultValue;
    if (impl_->lookUp(key) == SQLITE_ROW) value = columnInt(impl_->get.get(), 0);
    if (impl_->get) sqlite3_reset(impl_->get.get());
    return value;
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    if (!ensureOpen(*this, impl_->autoOpened)) {
        log("KeyValueStore: no store open; %s = %d not kept", key.c_str(), value);
        return;
    }
    Impl& s = *impl_;
    if (!s.inTransaction) {
        std::string why;
        int rc = exec(s.db.get(), s.persistent ? "BEGIN IMMEDIATE" : "BEGIN", &why);
        if (rc != SQLITE_OK) {
            if (!s.persistent) {
                log("KeyValueStore: cannot start a write: %s", why.c_str());
                return;
            }
            s.fallBackToMemory("start of a write: " + why);
            exec(s.db.get(), "BEGIN");
        }
        s.inTransaction = true;
    }
    if (s.persistent) s.unflushed[key] = value;
    s.putValue(key, value);
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
    if (!ensureOpen(*this, impl_->autoOpened)) return defaultValue;
    bool value = defaultValue;
    if (impl_->lookUp(key) == SQLITE_ROW) value = columnNonZero(impl_->get.get(), 0);
    if (impl_->get) sqlite3_reset(impl_->get.get());
    return value;
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) { setIntegerForKey(key, value ? 1 : 0); }

bool KeyValueStore::hasKey(const std::string& key) {
    if (!ensureOpen(*this, impl_->autoOpened)) return false;
    bool found = impl_->lookUp(key) == SQLITE_ROW;
    if (impl_->get) sqlite3_reset(impl_->get.get());
    return found;
}

void KeyValueStore::flush() { impl_->commit(); }

void KeyValueStore::setFlushListener(std::function<void()> listener) { impl_->onFlush = std::move(listener); }

}  // namespace engine
