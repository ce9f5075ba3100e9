// The key-value store on SQLite.
//
// Writes go into an open transaction that flush() commits. The database
// keeps a rollback journal with synchronous=FULL, so a kill at any moment
// leaves either the last committed state or the one before it; SQLite rolls
// a hot journal back on the next open. A file that is not a usable database
// is renamed aside with a time stamp and a fresh store is started.
#include "engine/Store.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

struct DbClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using DbPtr = std::unique_ptr<sqlite3, DbClose>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";

bool exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        if (error) *error = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return false;
    }
    return true;
}

StmtPtr prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return nullptr;
    return StmtPtr(stmt);
}

std::string timestampSuffix() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves a broken store (and any journal beside it) out of the way; never deletes it,
// so whatever was in it can still be looked at.
bool moveAside(const std::string& path) {
    namespace fs = std::filesystem;
    std::string base = path + ".broken-" + timestampSuffix();
    std::string target = base;
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec) && n < 1000; ++n) target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        log("KeyValueStore: cannot move broken store %s aside: %s", path.c_str(), ec.message().c_str());
        return false;
    }
    for (const char* extra : {"-journal", "-wal", "-shm"}) {
        std::error_code e2;
        if (fs::exists(path + extra, e2)) fs::rename(path + extra, target + extra, e2);
    }
    log("KeyValueStore: %s was not a valid store; moved it to %s and started a fresh one", path.c_str(),
        target.c_str());
    return true;
}

}  // namespace

struct KeyValueStore::Impl {
    DbPtr db;
    StmtPtr get, put;
    std::string path;
    bool inTransaction = false;

    // Opens and checks the database; an empty string on success, else the reason.
    std::string tryOpen(const std::string& file) {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        DbPtr handle(raw);
        if (rc != SQLITE_OK) return raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        sqlite3_busy_timeout(raw, 2000);
        std::string error;
        // A non-database file fails here (SQLITE_NOTADB), before anything is written to it.
        if (!exec(raw, "PRAGMA journal_mode=DELETE", &error)) return error;
        if (!exec(raw, "PRAGMA synchronous=FULL", &error)) return error;
        {
            StmtPtr check = prepare(raw, "PRAGMA quick_check");
            if (!check) return sqlite3_errmsg(raw);
            if (sqlite3_step(check.get()) != SQLITE_ROW) return sqlite3_errmsg(raw);
            const unsigned char* verdict = sqlite3_column_text(check.get(), 0);
            if (!verdict || std::string(reinterpret_cast<const char*>(verdict)) != "ok") {
                return verdict ? reinterpret_cast<const char*>(verdict) : "integrity check failed";
            }
        }
        if (!exec(raw, kSchema, &error)) return error;
        StmtPtr g = prepare(raw, "SELECT value FROM data WHERE key = ?1");
        StmtPtr p = prepare(raw, "INSERT OR REPLACE INTO data(key, value) VALUES(?1, ?2)");
        if (!g || !p) return sqlite3_errmsg(raw);  // a table "data" of another shape
        db = std::move(handle);
        get = std::move(g);
        put = std::move(p);
        path = file;
        inTransaction = false;
        return {};
    }

    void closeAll() {
        get.reset();
        put.reset();
        db.reset();
        inTransaction = false;
    }

    void commit() {
        if (!db || !inTransaction) return;
        std::string error;
        if (!exec(db.get(), "COMMIT", &error)) {
            log("KeyValueStore: flush of %s failed: %s", path.c_str(), error.c_str());
            exec(db.get(), "ROLLBACK");
        }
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
    std::string error = impl_->tryOpen(path);
    if (error.empty()) return true;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        log("KeyValueStore: cannot open %s: %s", path.c_str(), error.c_str());
        return false;
    }
    log("KeyValueStore: %s is unusable (%s)", path.c_str(), error.c_str());
    impl_->closeAll();
    if (!moveAside(path)) return false;
    error = impl_->tryOpen(path);
    if (!error.empty()) {
        log("KeyValueStore: cannot start a fresh store at %s: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

void KeyValueStore::close() {
    if (!impl_->db) return;
    impl_->commit();  // what was written is the player's; keep it
    impl_->closeAll();
}

bool KeyValueStore::isOpen() const { return impl_->db != nullptr; }
const std::string& KeyValueStore::path() const { return impl_->path; }

namespace {
// The shared store opens itself on first use in the writable directory.
bool ensureOpen(KeyValueStore& store) {
    if (store.isOpen()) return true;
    if (&store != &KeyValueStore::shared()) return false;
    std::filesystem::path file = std::filesystem::path(FileUtils::shared().writablePath()) / "UserDefault.sqlite";
    return store.open(file.string());
}
}  // namespace

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    if (!ensureOpen(*this)) return defaultValue;
    sqlite3_stmt* s = impl_->get.get();
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int value = defaultValue;
    if (sqlite3_step(s) == SQLITE_ROW) value = sqlite3_column_int(s, 0);
    sqlite3_reset(s);
    return value;
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    if (!ensureOpen(*this)) {
        log("KeyValueStore: no store open; %s = %d not kept", key.c_str(), value);
        return;
    }
    if (!impl_->inTransaction) {
        std::string error;
        if (!exec(impl_->db.get(), "BEGIN IMMEDIATE", &error)) {
            log("KeyValueStore: cannot start a write to %s: %s", impl_->path.c_str(), error.c_str());
            return;
        }
        impl_->inTransaction = true;
    }
    sqlite3_stmt* s = impl_->put.get();
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 2, value);
    if (sqlite3_step(s) != SQLITE_DONE) {
        log("KeyValueStore: write of %s failed: %s", key.c_str(), sqlite3_errmsg(impl_->db.get()));
    }
    sqlite3_reset(s);
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
    return getIntegerForKey(key, defaultValue ? 1 : 0) != 0;
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) { setIntegerForKey(key, value ? 1 : 0); }

bool KeyValueStore::hasKey(const std::string& key) {
    if (!ensureOpen(*this)) return false;
    sqlite3_stmt* s = impl_->get.get();
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    bool found = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_reset(s);
    return found;
}

void KeyValueStore::flush() { impl_->commit(); }

}  // namespace engine
