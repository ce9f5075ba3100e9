// The key-value store on SQLite, answered from memory.
//
// Opening reads every row once into a map, and reads are answered from it:
// a read in a frame costs no SQLite call (in the browser each transaction
// looked at the journal through the page's JavaScript file system, 55-131 ms
// at a slow phone's speed for the two save-string builds of a minigame).
// Writes change the map and wait in `unsaved` for flush(), which writes them
// in one transaction. While open, the database keeps a write-ahead log with
// synchronous=NORMAL (StoreFile.cpp says why; the browser keeps the rollback
// journal with synchronous=FULL): a commit is in the log before flush()
// returns, so a kill at any moment leaves the last committed state, which the
// next open replays; an interrupted commit is left out. Closed, the log is
// folded into the file.
//
// In the session SQLite never waits for a lock (busy timeout 0): a flush
// that finds the file held by another program keeps its writes in memory and
// a later flush, or the frame loop (saveWaitingWrites), tries again. Each
// flush asks SQLite whether another connection committed since the store
// last looked (PRAGMA data_version, one cheap statement) and, if so, reads
// the rows again and merges them with the unsaved writes (Store.h says how).
//
// A file that cannot be used is left alone and the session runs from the map
// (StoreFile.h checks the file); a damaged file or one of another shape is
// replaced by a fresh store holding its readable rows. Each is said once.
#include "engine/Store.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "StoreFile.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace storefile;
using Clock = std::chrono::steady_clock;

constexpr int kDefaultBusyTimeoutMs = 3000;
// How often the frame loop tries a held file again: a failed try costs a lock call; an
// attempt to open it again (it was held when opened) runs the checks of an open.
constexpr auto kRetryEvery = std::chrono::milliseconds(250);
constexpr auto kReopenEvery = std::chrono::milliseconds(1000);

// What a read answers for a key: the value as an int and as a flag (a stored 0.5 is 0 and true).
struct Entry {
    int number = 0;
    bool flag = false;
    bool operator==(const Entry& o) const { return number == o.number && flag == o.flag; }
    bool operator!=(const Entry& o) const { return !(*this == o); }
};

Entry entryOf(int value) { return {value, value != 0}; }

// A key's value as reads answer it, and as the store last saw it in the file (none: not there).
struct Slot {
    Entry value;
    std::optional<Entry> file;
};

// The file's rows as entries.
using FileRows = std::vector<std::pair<std::string, Entry>>;

FileRows entriesOf(const Rows& rows) {
    FileRows out;
    out.reserve(rows.size());
    for (const auto& [key, value] : rows) out.emplace_back(key, Entry{valueInt(value.get()), valueNonZero(value.get())});
    return out;
}

// Every row of a store of the right shape (its key is the primary key: one row a key). False
// with the result code when the table cannot be read to its end.
bool loadRows(sqlite3* db, FileRows& out, int& rc) {
    StmtPtr all = prepare(db, "SELECT key, value FROM data");
    if (!all) {
        rc = sqlite3_errcode(db);
        return false;
    }
    sqlite3_stmt* s = all.get();
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (sqlite3_column_type(s, 0) == SQLITE_NULL || sqlite3_column_type(s, 1) == SQLITE_NULL) continue;
        out.emplace_back(columnText(s, 0), Entry{columnInt(s, 1), columnNonZero(s, 1)});
    }
    return rc == SQLITE_DONE;
}

bool isBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

}  // namespace

struct KeyValueStore::Impl {
    // Where writes go: the file; the file once it is free again (held by another
    // program); nowhere for the rest of the session (it cannot be written).
    enum class Saving { ToFile, Waiting, Off };

    std::string path;
    bool opened = false;
    Saving saving = Saving::Off;
    DbPtr db;  // the file's connection (none while Off, or while held since the open)
    StmtPtr put, version;
    sqlite3_int64 dataVersion = 0;  // PRAGMA data_version when the store last looked
    std::map<std::string, Slot, std::less<>> slots;   // what reads answer, and what the file held
    std::map<std::string, int, std::less<>> unsaved;  // written, not yet in the file
    std::function<void()> onFlush;
    bool makeMissingLater = false;  // a file not there yet is made at the first save, not at open
    bool makePending = false;       // opened so: the file is still to be made
    bool flushNextFrame = false;
    bool soleUser = false;
    int flushIn = 0;  // frame ends until a flush asked for is done (0: none asked for)
    int busyTimeoutMs = kDefaultBusyTimeoutMs;
    Clock::time_point nextTry{};
    // The path the shared store last tried to open by itself (so that it tries once).
    std::string autoOpened;

    // Takes up the file's rows: keys the session has not written get the file's value;
    // an unsaved write meets the file's value as Store.h says.
    void takeUp(const FileRows& rows) {
        for (const auto& [key, now] : rows) {
            Slot& slot = slots[key];
            const std::optional<Entry> base = slot.file;
            slot.file = now;
            auto write = unsaved.find(key);
            if (write == unsaved.end()) {
                slot.value = now;
                continue;
            }
            if (base && now == *base) continue;  // nobody else changed it: the session's write stands
            const int want = write->second;
            if (base && want < base->number) continue;  // the session lowered it itself
            // Set back to what the session had seen, or raised no higher than the file's: the file's stays.
            if ((base && want == base->number) || now.number >= want) {
                unsaved.erase(write);
                slot.value = now;
            }
        }
    }

    // The version SQLite gives the file's content, to tell another connection's commits.
    bool readVersion(sqlite3_int64& out, int& rc) {
        sqlite3_reset(version.get());
        rc = sqlite3_step(version.get());
        if (rc == SQLITE_ROW) out = sqlite3_column_int64(version.get(), 0);
        sqlite3_reset(version.get());
        return rc == SQLITE_ROW;
    }

    // The file's connection, checked: its rows are read, and writes go to it from now on.
    bool attach(DbPtr handle) {
        put = prepare(handle.get(), kPut);
        version = prepare(handle.get(), "PRAGMA data_version");
        FileRows rows;
        int rc = SQLITE_OK;
        if (!put || !version || !readVersion(dataVersion, rc) || !loadRows(handle.get(), rows, rc)) {
            detach();
            return false;
        }
        takeUp(rows);
        sqlite3_busy_timeout(handle.get(), 0);  // from now on a held file is tried again later
        db = std::move(handle);
        saving = Saving::ToFile;
        if (soleUser) keepTheFile();
        return true;
    }

    // Nobody else opens the file (see setSoleUser): SQLite keeps its lock
    // from one transaction to the next, so it stops looking for another
    // program's journal at every one, and keeps its own journal in memory.
    void keepTheFile() {
        if (!db || !sqlite3_get_autocommit(db.get())) return;
        exec(db.get(), "PRAGMA locking_mode=EXCLUSIVE");
        exec(db.get(), "PRAGMA journal_mode=MEMORY");
    }

    void detach() {
        put.reset();
        version.reset();
        db.reset();
    }

    // The file cannot be written for the rest of the session: the map answers.
    void stop() {
        if (db && !sqlite3_get_autocommit(db.get())) exec(db.get(), "ROLLBACK");
        detach();
        saving = Saving::Off;
    }

    // Handles the outcome of opening the file; `first` at open(), else a try again while held.
    bool settle(Attempt a, bool first) {
        const char* p = path.c_str();
        const char* why = a.why.c_str();
        if (a.trouble == Trouble::None) {
            if (attach(std::move(a.db))) {
                if (!first) log("KeyValueStore: %s is free again; saving resumes", p);
                return true;
            }
            a.trouble = Trouble::Unusable;
            a.busy = true;
            a.why = "it changed while it was read";
        }
        if (a.trouble == Trouble::Unusable) {
            if (a.read) takeUp(entriesOf(a.rows));
            if (a.busy) {
                const bool already = saving == Saving::Waiting;
                saving = Saving::Waiting;
                if (already) return false;
                if (a.read) {
                    log("KeyValueStore: %s is held by another program (%s); running from the %s read from it, "
                        "and the writes are saved once it is free",
                        p, why, storefile::values(a.rows.size()).c_str());
                } else {
                    log("KeyValueStore: %s is held by another program (%s); running from the defaults (nothing "
                        "could be read from it) until it is free; then its values are read and the writes saved",
                        p, why);
                }
                return false;
            }
            saving = Saving::Off;
            if (!first) {
                log("KeyValueStore: cannot use %s once free (%s); running without saving for the rest of this "
                    "session; the file is left as it is",
                    p, why);
            } else if (a.read) {
                log("KeyValueStore: cannot use %s (%s); running without saving this session, from the %s read from "
                    "it; the file is left as it is",
                    p, why, storefile::values(a.rows.size()).c_str());
            } else {
                log("KeyValueStore: cannot use %s (%s); running without saving this session, from the defaults "
                    "(nothing could be read from it); the file is left as it is",
                    p, why);
            }
            return false;
        }

        // Damaged or of another shape: what could be read goes into a fresh store in its place.
        takeUp(entriesOf(a.rows));
        const char* what = a.trouble == Trouble::Reshape ? "of another shape" : "damaged";
        std::string failure;
        const std::string aside = replaceWithFresh(path, a.rows, failure);
        if (aside.empty()) {
            log("KeyValueStore: %s is %s (%s) and no fresh store can take its place (%s); running without saving "
                "this session, from the %s that could be read; the file is left as it is",
                p, what, why, failure.c_str(), storefile::values(a.rows.size()).c_str());
            saving = Saving::Off;
            return false;
        }
        Attempt fresh = openChecked(path, busyTimeoutMs);
        if (fresh.trouble != Trouble::None || !attach(std::move(fresh.db))) {
            log("KeyValueStore: %s is %s (%s); moved it to %s, but the fresh store in its place cannot be used (%s); "
                "running without saving this session, from the %s that could be read",
                p, what, why, aside.c_str(), fresh.why.c_str(), storefile::values(a.rows.size()).c_str());
            saving = Saving::Off;
            return false;
        }
        if (a.trouble == Trouble::Reshape) {
            log("KeyValueStore: %s has a data table of another shape (%s); moved it to %s and carried its %s (the "
                "newest of each key) into a fresh store",
                p, why, aside.c_str(), storefile::values(a.rows.size()).c_str());
        } else if (a.read) {
            log("KeyValueStore: %s is damaged (%s); moved it to %s and kept the %s that could still be read in a "
                "fresh store",
                p, why, aside.c_str(), storefile::values(a.rows.size()).c_str());
        } else {
            log("KeyValueStore: %s was not a valid store (%s); moved it to %s and started a fresh one", p, why,
                aside.c_str());
        }
        return true;
    }

    // The file went wrong in a write: held by another program, the writes wait; anything
    // else, the session goes on from the map, said once.
    void writeFailed(int rc, const std::string& why) {
        if (db && !sqlite3_get_autocommit(db.get())) exec(db.get(), "ROLLBACK");
        if (isBusy(rc)) {
            if (saving != Saving::Waiting) {
                log("KeyValueStore: %s is held by another program (%s); the writes wait in memory and are saved "
                    "once it is free",
                    path.c_str(), why.c_str());
            }
            saving = Saving::Waiting;
            return;
        }
        log("KeyValueStore: writing to %s failed (%s); running without saving for the rest of this session, from "
            "the %s in memory (read from it or written since); the file is left as it is",
            path.c_str(), why.c_str(), storefile::values(slots.size()).c_str());
        stop();
    }

    // Makes the file an open put off (setMakeMissingFileLater): its checks and
    // their trouble are those of an open, said as at open.
    void makeNow(int waitMs) {
        makePending = false;
        settle(openChecked(path, waitMs), true);
    }

    // Writes the unsaved values in one transaction; `waitMs` for a held file (0 in the session).
    bool save(int waitMs) {
        if (unsaved.empty()) return true;
        if (saving == Saving::Off) return false;
        if (makePending) {
            makeNow(waitMs);
            if (!db || unsaved.empty()) return unsaved.empty();
        }
        if (!db) {  // held since the open: open it again
            Attempt a = openChecked(path, waitMs);
            settle(std::move(a), false);
            if (!db || unsaved.empty()) return unsaved.empty();
        }
        sqlite3* raw = db.get();
        sqlite3_busy_timeout(raw, waitMs);
        const bool wasWaiting = saving == Saving::Waiting;
        const bool saved = writeThrough(raw);
        if (db) sqlite3_busy_timeout(db.get(), 0);
        if (saved && wasWaiting) log("KeyValueStore: %s is free again; saving resumes", path.c_str());
        return saved;
    }

    bool writeThrough(sqlite3* raw) {
        std::string why;
        int rc = exec(raw, "BEGIN IMMEDIATE", &why);
        if (rc != SQLITE_OK) {
            writeFailed(rc, "start of a write: " + why);
            return false;
        }
        // Another program's commits since the store last looked are taken up first.
        sqlite3_int64 nowVersion = 0;
        if (!readVersion(nowVersion, rc)) {
            writeFailed(rc, "look at the file: " + describe(raw, rc));
            return false;
        }
        if (nowVersion != dataVersion) {
            FileRows rows;
            if (!loadRows(raw, rows, rc)) {
                writeFailed(rc, "read of another program's changes: " + describe(raw, rc));
                return false;
            }
            takeUp(rows);
        }
        sqlite3_stmt* s = put.get();
        for (const auto& [key, value] : unsaved) {
            sqlite3_reset(s);
            sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 2, value);
            rc = sqlite3_step(s);
            sqlite3_reset(s);
            if (rc != SQLITE_DONE) {
                writeFailed(rc, "write of " + key + ": " + describe(raw, rc));
                return false;
            }
        }
        if ((rc = exec(raw, "COMMIT", &why)) != SQLITE_OK) {
            writeFailed(rc, "flush: " + why);
            return false;
        }
        dataVersion = nowVersion;
        for (const auto& [key, value] : unsaved) slots[key].file = entryOf(value);
        unsaved.clear();
        saving = Saving::ToFile;
        if (onFlush) onFlush();
        return true;
    }

    void reset() {
        detach();
        saving = Saving::Off;
        opened = false;
        slots.clear();
        unsaved.clear();
        dataVersion = 0;
        nextTry = {};
        flushIn = 0;
        makePending = false;
    }
};

namespace {
// Nothing at the path nor in its journals' places (and no doubt about it): a store never made there.
bool nothingAt(const std::string& path) {
    for (const char* extra : {"", "-journal", "-wal"}) {
        std::error_code ec;
        if (fs::symlink_status(path + extra, ec).type() != fs::file_type::not_found) return false;
    }
    return true;
}
}  // namespace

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
    s.opened = true;
    if (s.makeMissingLater && nothingAt(path)) {
        // Read, it holds nothing: reads answer the defaults until it is made.
        s.makePending = true;
        s.saving = Impl::Saving::ToFile;
        return true;
    }
    return s.settle(openChecked(path, s.busyTimeoutMs), true);
}

void KeyValueStore::setMakeMissingFileLater(bool on) { impl_->makeMissingLater = on; }

void KeyValueStore::makeMissingFileNow() {
    Impl& s = *impl_;
    if (s.opened && s.makePending) s.makeNow(s.busyTimeoutMs);
}

void KeyValueStore::close() {
    Impl& s = *impl_;
    s.autoOpened.clear();
    if (!s.opened) return;
    // What was written is the player's: keep it, waiting a moment for a held file.
    if (!s.unsaved.empty() && s.saving != Impl::Saving::Off && !s.save(s.busyTimeoutMs) &&
        s.saving == Impl::Saving::Waiting) {
        log("KeyValueStore: %s is still held by another program; the %s written since it was held could not be saved",
            s.path.c_str(), storefile::values(s.unsaved.size()).c_str());
    }
    if (s.db && s.saving == Impl::Saving::ToFile) leaveAsRollbackStore(s.db.get());  // never waits: busy timeout 0
    s.reset();
}

bool KeyValueStore::isOpen() const { return impl_->opened; }
bool KeyValueStore::isPersistent() const { return impl_->opened && impl_->saving == Impl::Saving::ToFile; }
const std::string& KeyValueStore::path() const { return impl_->path; }
bool KeyValueStore::hasUnsavedWrites() const { return !impl_->unsaved.empty(); }

void KeyValueStore::setBusyTimeoutMs(int ms) { impl_->busyTimeoutMs = ms < 0 ? 0 : ms; }

void KeyValueStore::saveWaitingWrites() {
    Impl& s = *impl_;
    if (s.flushIn > 0 && --s.flushIn == 0) {
        if (s.opened) s.save(0);
        return;
    }
    if (!s.opened || s.saving != Impl::Saving::Waiting || s.unsaved.empty()) return;
    const auto now = Clock::now();
    if (now < s.nextTry) return;
    s.nextTry = now + (s.db ? kRetryEvery : kReopenEvery);
    s.save(0);
}

std::uint64_t KeyValueStore::sqliteStatements() { return statementsRun(); }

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
    auto it = impl_->slots.find(key);
    return it == impl_->slots.end() ? defaultValue : it->second.value.number;
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    if (!ensureOpen(*this, impl_->autoOpened)) {
        log("KeyValueStore: no store open; %s = %d not kept", key.c_str(), value);
        return;
    }
    Impl& s = *impl_;
    s.slots[key].value = entryOf(value);
    s.unsaved[key] = value;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
    if (!ensureOpen(*this, impl_->autoOpened)) return defaultValue;
    auto it = impl_->slots.find(key);
    return it == impl_->slots.end() ? defaultValue : it->second.value.flag;
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) { setIntegerForKey(key, value ? 1 : 0); }

bool KeyValueStore::hasKey(const std::string& key) {
    if (!ensureOpen(*this, impl_->autoOpened)) return false;
    return impl_->slots.count(key) != 0;
}

void KeyValueStore::flush() {
    Impl& s = *impl_;
    if (!s.opened) return;
    if (s.flushNextFrame) {
        // Asked for in this frame: done at the end of the next (this frame's end counts one).
        if (s.flushIn == 0 && !s.unsaved.empty()) s.flushIn = 2;
        return;
    }
    s.save(0);
}

void KeyValueStore::setFlushNextFrame(bool on) {
    impl_->flushNextFrame = on;
    if (!on) saveWaitingFlush();
}

void KeyValueStore::setSoleUser(bool on) {
    Impl& s = *impl_;
    if (s.soleUser == on) return;
    s.soleUser = on;
    if (!on) {
        if (s.db && sqlite3_get_autocommit(s.db.get())) {
            exec(s.db.get(), "PRAGMA journal_mode=DELETE");
            exec(s.db.get(), "PRAGMA locking_mode=NORMAL");
        }
        return;
    }
    s.keepTheFile();
}

void KeyValueStore::saveWaitingFlush() {
    Impl& s = *impl_;
    if (s.flushIn == 0) return;
    s.flushIn = 0;
    if (s.opened) s.save(0);
}

void KeyValueStore::setFlushListener(std::function<void()> listener) { impl_->onFlush = std::move(listener); }

}  // namespace engine
