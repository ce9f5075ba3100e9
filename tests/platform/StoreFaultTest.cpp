// The key-value store under hostile conditions, on small fixture files made
// here: a store another connection holds, a file the user cannot read or
// write, a directory in the journal's place or at the store's path, a
// dangling link, damaged pages, a data table of another shape, values past
// 32 bits, and a full disk (RLIMIT_FSIZE in a child process, where every
// write past the limit fails as on a full device).
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "PlatformTestSupport.h"
#include "HeldStore.h"
#include "StoreFiles.h"
#include "engine/FileUtils.h"
#include "engine/Store.h"

using engine::KeyValueStore;
namespace fs = std::filesystem;

namespace {

// Builds small SQLite files with plain SQL, brings each into a bad state, and drives a
// KeyValueStore through open, set, flush and close to see what it keeps, saves and logs. The
// result is then checked from outside: through separate read-only connections, by comparing the
// file's bytes with a copy taken before the store opened, and by looking for files moved aside.
// Tests that drop privileges or limit the file size do so in a forked child, which sends its
// failures back as text through a pipe. Log lines are counted by their prefix, so a store that
// repeats its complaint at each flush fails the test.
constexpr const char* kSchema = "CREATE TABLE data(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);";

// Runs SQL on the file through a connection of its own; "" or SQLite's message.
std::string sql(const std::string& path, const std::string& statements) {
    // SQLite hands out a handle even when the open fails, so the error text can be read from it
    // and it still has to be closed.
    sqlite3* db = nullptr;
    std::string error;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) error = sqlite3_errmsg(db);
    char* message = nullptr;
    // After a failed open nothing is run. Otherwise the statements run in order and stop at the
    // first that fails, while those before it stay done unless a transaction was opened around
    // them.
    if (error.empty() && sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        error = message ? message : "error";
    }
    // The message is allocated by SQLite and must go back through its own free, which accepts null
    // when there was no error.
    sqlite3_free(message);
    sqlite3_close(db);
    return error;
}

// A store as the engine makes it, with the player's 9000 coins.
void makeStore(const std::string& path, const std::string& more = {}) {
    // A fatal assertion in a helper returns from the helper alone: the calling test is marked as
    // failed but goes on. The extra statements run after the schema and the coins, so they can
    // replace the coins' row as well as add others.
    ASSERT_EQ(sql(path, std::string(kSchema) + "INSERT INTO data VALUES('savedCoins', 9000);" + more), "");
}

// A stored value read straight from the file (no engine in between), or nothing.
std::optional<long long> rawValue(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<long long> value;
    // Opening read-only also keeps SQLite from creating a file that is missing. In that case the
    // answer is empty and the check does not leave a new file behind.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // The other program of a test may still be closing its connection (the last one
        // out folds the log into the file): a moment's lock, waited for.
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM data WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
            // Parameters count from 1. SQLITE_TRANSIENT makes SQLite take its own copy of the key.
            sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            // A missing key yields no row and leaves the value empty, which is how a test tells
            // "not there" from a stored 0. The 64-bit read avoids clipping the number on the way.
            if (sqlite3_step(s) == SQLITE_ROW) value = sqlite3_column_int64(s, 0);
        }
        // The statement must be finalized first, because sqlite3_close refuses to close a
        // connection that still has one. Finalizing null, after a failed prepare, does nothing.
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return value;
}

// Reads the file whole and in binary, so two results can be compared byte for byte. A file that
// cannot be opened gives an empty string. Only the main database file is read, not a journal or
// log beside it.
std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

// Finds copies moved aside by the ".broken-" in their names and returns their full paths, in no
// fixed order. Journals that belong to such a copy are left out, so one store moved aside counts
// as one entry.
std::vector<std::string> brokenCopies(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.find(".broken-") != std::string::npos && name.find("-journal") == std::string::npos)
            found.push_back(e.path().string());
    }
    return found;
}

// Counts what lies directly in the folder, including links and journals, without going into
// subfolders. A store file, a link or a leftover journal therefore each add one.
std::size_t entries(const std::string& dir) {
    std::size_t n = 0;
    for (auto it = fs::directory_iterator(dir); it != fs::directory_iterator(); ++it) ++n;
    return n;
}

// Every log line, for a failure message.
std::string all(const zqtest::LogCapture& log) {
    std::string text;
    for (const auto& l : log.lines()) text += "\n  " + l;
    return text;
}


// A second connection holding the file: "BEGIN IMMEDIATE" plus a write (a writer in
// the middle of its transaction: others may read, none may write) or "BEGIN EXCLUSIVE"
// (none may read either).
class Holder {
public:
    // The text may hold several statements. Its transaction is left open on purpose, as that is
    // what keeps the lock after the constructor returns. A constructor cannot use gtest's fatal
    // assertions, so the outcome is kept in error_ for the test to assert.
    Holder(const std::string& path, const std::string& begin) {
        sqlite3_open(path.c_str(), &db_);
        error_ = sqlite3_exec(db_, begin.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ? "" : sqlite3_errmsg(db_);
    }
    // The rollback comes before the close, so the lock is gone and nothing the holder wrote is
    // left in the file.
    ~Holder() {
        release();
        sqlite3_close(db_);
    }
    // May be called early and again from the destructor: a ROLLBACK with no open transaction
    // merely returns an error, which is ignored here.
    void release() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }
    const std::string& error() const { return error_; }

private:
    sqlite3* db_ = nullptr;
    std::string error_;
};

// Runs `check` in a child process and hands back what it reports ("" when all held).
// With `unprivileged`, a root child first gives root up (root reads and writes files
// whatever their mode, so chmod alone denies nothing); "SKIP" when it cannot.
std::string inChild(const std::function<std::string()>& check, bool unprivileged = false) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    pid_t child = fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        // The child only writes to the pipe and the parent only reads from it, so each closes the
        // end it does not use.
        close(fds[0]);
        std::string report;
        if (unprivileged && geteuid() == 0) {
            // The order matters: groups and group id go first, because once the user id is changed
            // the process no longer has the right to change them.
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) report = "SKIP";
        }
        if (report.empty()) report = check();
        // _exit leaves at once, without running exit handlers or flushing stdio buffers copied
        // from the parent, and keeps the child from returning into gtest. Status 3 tells the
        // parent that a report existed but could not be sent.
        if (!report.empty() && write(fds[1], report.data(), report.size()) < 0) _exit(3);
        _exit(0);
    }
    // The parent has to drop its own copy of the write end, or the read loop below would never see
    // the end of the data and would hang.
    close(fds[1]);
    std::string report;
    char buf[512];
    // The pipe is drained before the child is waited for. The other way round, a report larger
    // than the pipe's buffer would block the child in write while the parent blocks in waitpid.
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) report.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A crash or a nonzero exit adds text even when the child reported nothing, so an empty answer
    // means that the check ran to its end and found no failure. The number shown is the raw wait
    // status, not the exit code.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (the child ended with status " + std::to_string(status) + ")";
    return report;
}

// Collects failures inside a child, where gtest's assertions would not reach the parent.
struct Checks {
    // Each failed check appends its description and "; ", so one run reports several failures at
    // once and an empty string means none.
    std::string failures;
    void expect(bool ok, const std::string& what) {
        if (!ok) failures += what + "; ";
    }
    // Called while the description is being built, so the lines are gathered even when the check
    // holds. They show up only in a failure.
    std::string logged(const zqtest::LogCapture& log) const {
        std::string all;
        for (const auto& l : log.lines()) all += "\n  " + l;
        return all;
    }
};

// The page size and the pages of a kind (0x0D table leaf, 0x0A index leaf, ...), read from the file.
std::vector<int> pagesOfKind(const std::string& path, unsigned char kind, int& pageSize) {
    std::string file = bytes(path);
    // The page size is a big-endian 16-bit number at offset 16 of the header: bytes 0x10 0x00 give
    // 4096. The casts matter, since a signed char of 0x80 or more would turn negative and spoil
    // the sum.
    pageSize = (static_cast<unsigned char>(file[16]) << 8) | static_cast<unsigned char>(file[17]);
    // 65536 does not fit in 16 bits, so the file format writes it as 1.
    if (pageSize == 1) pageSize = 65536;
    std::vector<int> pages;
    // Pages count from 1, and page n starts at (n - 1) * pageSize. Page 1 is skipped because it
    // begins with the file header, so its kind byte is not at its start. Only pages that lie
    // wholly inside the file are looked at, and the result is in file order.
    for (int page = 2; static_cast<std::size_t>(page) * pageSize <= file.size(); ++page) {
        if (static_cast<unsigned char>(file[static_cast<std::size_t>(page - 1) * pageSize]) == kind) pages.push_back(page);
    }
    return pages;
}

// Overwrites one page in place. Opening for both reading and writing keeps the rest of the file,
// where writing alone would truncate it. Exactly one page is written, so the file keeps its
// length, and 0xA5 is not a valid kind byte for a table or index page.
void spoilPage(const std::string& path, int page, int pageSize) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(page - 1) * pageSize);
    std::string junk(static_cast<std::size_t>(pageSize), '\xa5');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

// Answers -1 when the name is not in the schema or the file cannot be read. A real table or index
// has its root on page 2 or later, as page 1 belongs to the schema itself.
int rootPage(const std::string& path, const std::string& name) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    int root = -1;
    if (sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?1", -1, &s, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(s) == SQLITE_ROW) root = sqlite3_column_int(s, 0);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return root;
}

// Many keys, in order of insertion, so that the table spans several pages.
std::string manyKeys(int count) {
    // Builds a single INSERT, so the count must be at least 1. A count of 2 gives the rows
    // ('progress-key-0000', 0),('progress-key-0001', 1). The zero padding makes the text order of
    // the keys match their numbers up to 9999, and each value equals its number, which makes a
    // lost or swapped row easy to spot.
    std::string text = "INSERT INTO data VALUES";
    for (int i = 0; i < count; ++i) {
        char row[64];
        std::snprintf(row, sizeof row, "%s('progress-key-%04d', %d)", i ? "," : "", i, i);
        text += row;
    }
    return text + ";";
}

}  // namespace

// --- 1. busy or unreadable: waited for, then left alone -------------------------------

TEST(EngineStoreFaults, AStoreAnotherWriterHoldsAtOpenIsReadAndWrittenOnceFree) {
    // Three stages: the open waits and falls back to reading, the writes during the hold stay in
    // memory, and the first flush after the hold saves them.
    zqtest::TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    makeStore(path, "INSERT INTO data VALUES('game1played', 1);");
    // Taken before the other writer starts, so the later comparison covers the whole time of the
    // hold.
    const std::string before = bytes(path);
    auto other = std::make_unique<zqtest::HeldStore>(path, "BEGIN IMMEDIATE",
                                                     "INSERT OR REPLACE INTO data VALUES('other', 1);");
    ASSERT_EQ(other->error(), "");

    zqtest::LogCapture log;
    KeyValueStore store;
    store.setBusyTimeoutMs(300);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(store.open(path));
    const auto waited = std::chrono::steady_clock::now() - start;
    // The bound lies 50 ms below the timeout of 300 ms, which leaves room for coarse timers.
    EXPECT_GE(waited, std::chrono::milliseconds(250)) << "the busy store is waited for at open";
    // The false from open does not mean a store without use: it is open, answers reads and takes
    // writes, but does not currently save them to the file.
    EXPECT_TRUE(store.isOpen());
    EXPECT_FALSE(store.isPersistent());
    EXPECT_EQ(store.getIntegerForKey("savedCoins", 100), 9000) << "the player's coins, read from the held file";
    EXPECT_TRUE(store.getBoolForKey("game1played"));

    // Were a flush to wait for the lock, it would wait until the holder's deadline let go.
    store.setBusyTimeoutMs(120000);
    store.setIntegerForKey("savedCoins", 9001);
    store.flush();
    store.saveWaitingWrites();
    EXPECT_TRUE(other->held()) << "the flush returned while the file was still held";
    EXPECT_TRUE(store.hasUnsavedWrites());
    EXPECT_EQ(store.getIntegerForKey("savedCoins", 100), 9001) << "kept in memory meanwhile";
    EXPECT_EQ(bytes(path), before) << "the held file is left as it is";
    // One line covers the open and the flush during the hold, and the two counts after it look for
    // the state and for SQLite's own reason.
    EXPECT_EQ(log.count("KeyValueStore:"), 1u);
    EXPECT_EQ(log.count("held by another program"), 1u);
    EXPECT_EQ(log.count("database is locked"), 1u);

    other.reset();  // the other program rolls back and lets go
    store.setIntegerForKey("savedCoins", 9002);
    store.flush();
    EXPECT_TRUE(store.isPersistent());
    EXPECT_FALSE(store.hasUnsavedWrites());
    EXPECT_EQ(rawValue(path, "savedCoins"), 9002) << "saving resumed with the session's coins";
    // The other program's row was never committed, so the file must not have it after the store's
    // own save.
    EXPECT_EQ(rawValue(path, "other"), std::nullopt);
    EXPECT_EQ(log.count("free again"), 1u);
    store.close();
    EXPECT_TRUE(brokenCopies(dir.path()).empty()) << "a busy store is not broken";
    EXPECT_EQ(rawValue(path, "game1played"), 1);
}

TEST(EngineStoreFaults, AStoreHeldExclusivelyAtOpenStartsFromDefaultsAndTakesUpTheFileOnceFree) {
    zqtest::TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    makeStore(path);
    const std::string before = bytes(path);
    // Unlike the writer in the previous test, an exclusive holder keeps readers out too, so the
    // store cannot learn the 9000 coins at open.
    auto other = std::make_unique<zqtest::HeldStore>(path, "BEGIN EXCLUSIVE");
    ASSERT_EQ(other->error(), "");
    zqtest::LogCapture log;
    KeyValueStore store;
    store.setBusyTimeoutMs(200);
    EXPECT_FALSE(store.open(path));
    EXPECT_EQ(store.getIntegerForKey("savedCoins", 100), 100) << "nothing could be read";
    // 101 is the default of 100 plus one, as a game would count when it does not see the saved
    // coins. This is the value that must not replace the 9000 later.
    store.setIntegerForKey("savedCoins", 101);
    store.setBoolForKey("game3played", true);
    store.flush();
    EXPECT_TRUE(other->held());
    EXPECT_EQ(store.getIntegerForKey("savedCoins", 100), 101);
    EXPECT_EQ(log.count("KeyValueStore:"), 1u);
    EXPECT_EQ(log.count("nothing could be read"), 1u);
    EXPECT_EQ(bytes(path), before);

    other.reset();
    // No value is set between the release and this flush. The flush alone has to reopen the file,
    // read it and merge in what the session wrote.
    store.flush();
    EXPECT_TRUE(store.isPersistent()) << "once free, the store is opened and read after all";
    EXPECT_EQ(store.getIntegerForKey("savedCoins", 100), 9000)
        << "the file's coins: the session's 101 (counted from the default) never lower them";
    // The file had no such key, so the session's flag has nothing to give way to and is added.
    EXPECT_TRUE(store.getBoolForKey("game3played"));
    store.close();
    EXPECT_EQ(rawValue(path, "savedCoins"), 9000);
    EXPECT_EQ(rawValue(path, "game3played"), 1) << "what the session added is saved";
    EXPECT_TRUE(brokenCopies(dir.path()).empty());
}

TEST(EngineStoreFaults, AStoreFreedWithinTheWaitOpensForWriting) {
    zqtest::TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    makeStore(path);
    // This holder lives in the test's own process, so a thread can let go of it while the main
    // thread is waiting inside open.
    auto other = std::make_unique<Holder>(path, "BEGIN EXCLUSIVE;");
    ASSERT_EQ(other->error(), "");
    std::thread releaser([&other] {
        // The release comes after 200 ms, well within the 5000 ms that the store is ready to wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other.reset();
    });
    zqtest::LogCapture log;
    KeyValueStore store;
    store.setBusyTimeoutMs(5000);
    const bool opened = store.open(path);
    // Joined before the assertion: a fatal assertion returns from the test, and destroying a
    // thread that is still joinable would end the whole program.
    releaser.join();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(store.isPersistent());
    // A lock that goes away in time is ordinary, so nothing is logged.
    EXPECT_TRUE(log.lines().empty());
    store.setIntegerForKey("savedCoins", 9001);
    store.flush();
    store.close();
    EXPECT_EQ(rawValue(path, "savedCoins"), 9001);
}

TEST(EngineStoreFaults, AFileTheUserCannotReadIsLeftAlone) {
    zqtest::TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    makeStore(path);
    const std::string before = bytes(path);
    // The folder is open to all, so that moving the file aside would be possible: it must not happen.
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    // Mode 0 comes after the copy of the bytes was taken, since a test run by an ordinary user
    // could no longer read the file from here on.
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    std::string report = inChild(
        [&] {
            Checks c;
            zqtest::LogCapture log;
            KeyValueStore store;
            c.expect(!store.open(path), "open answers false");
            c.expect(store.isOpen() && !store.isPersistent(), "a session store");
            c.expect(store.getIntegerForKey("savedCoins", 100) == 100, "defaults, as nothing can be read");
            store.setIntegerForKey("savedCoins", 101);
            store.flush();
            c.expect(store.getIntegerForKey("savedCoins", 100) == 101, "session writes kept");
            store.close();
            // Open, a write, a flush and a close together may log one line. The captured lines are
            // part of the description, so the parent sees them when the count is wrong.
            c.expect(log.count("KeyValueStore:") == 1, "one log line" + c.logged(log));
            c.expect(brokenCopies(dir.path()).empty(), "nothing moved aside");
            return c.failures;
        },
        true);
    if (report == "SKIP") GTEST_SKIP() << "cannot give root up here";
    EXPECT_EQ(report, "");
    // The file is made readable again before its bytes are compared, which an ordinary user needs.
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(bytes(path), before);
    EXPECT_TRUE(brokenCopies(dir.path()).empty());
}

TEST(EngineStoreFaults, AReadOnlyFileIsReadForTheSessionAndLeftAlone) {
    zqtest::TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    makeStore(path);
    const std::string before = bytes(path);
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    // Everyone may read the file and nobody but root may write it, so the session can start from
    // the real coins but cannot save to the file.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    std::string report = inChild(
        [&] {
            Checks c;
            zqtest::LogCapture log;
            KeyValueStore store;
            c.expect(!store.open(path), "open answers false");
            c.expect(store.getIntegerForKey("savedCoins", 100) == 9000, "the coins read from the file");
            store.setIntegerForKey("savedCoins", 9001);
            store.flush();
            c.expect(store.getIntegerForKey("savedCoins", 100) == 9001, "session writes kept");
            store.close();
            // makeStore put in a single row, hence "1 value read".
            c.expect(log.count("KeyValueStore:") == 1 && log.count("1 value read") == 1, "one log line" + c.logged(log));
            return c.failures;
        },
        true);
    if (report == "SKIP") GTEST_SKIP() << "cannot give root up here";
    EXPECT_EQ(report, "");
    EXPECT_EQ(bytes(path), before);
    EXPECT_TRUE(brokenCopies(dir.path()).empty());
}

TEST(EngineStoreFaults, ADirectoryInTheJournalsPlaceLeavesTheStoreAloneButReadable) {
    zqtest::TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    makeStore(path, "INSERT INTO data VALUES('game4played', 1);");
    const std::string before = bytes(path);
    // SQLite keeps its rollback journal at the database's path plus "-journal". With a directory
    // there it cannot create that file, and so cannot make a protected change.
    fs::create_directory(path + "-journal");
    zqtest::LogCapture log;
    KeyValueStore store;
    EXPECT_FALSE(store.open(path));
    EXPECT_EQ(store.getIntegerForKey("savedCoins", 100), 9000);
    EXPECT_TRUE(store.getBoolForKey("game4played"));
    store.setIntegerForKey("savedCoins", 9001);
    store.flush();
    EXPECT_EQ(store.getIntegerForKey("savedCoins", 100), 9001);
    store.close();
    EXPECT_EQ(log.count("KeyValueStore:"), 1u);
    EXPECT_EQ(log.count("a directory in the place of its journal"), 1u);
    EXPECT_TRUE(brokenCopies(dir.path()).empty());
    // The directory belongs to the user as much as the store does, so it must not be removed to
    // make way for a journal.
    EXPECT_TRUE(fs::is_directory(path + "-journal"));
    EXPECT_EQ(bytes(path), before);
}

// --- 2. partly damaged: every readable row kept ---------------------------------------

TEST(EngineStoreFaults, ADamagedIndexPageKeepsEveryRow) {
    zqtest::TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    makeStore(path, manyKeys(300));
    int pageSize = 0;
    // Called just for the page size, which it hands back through its last argument. The list of
    // pages is not used.
    pagesOfKind(path, 0x0D, pageSize);
    // SQLite gives this name to the index it makes for the table's text primary key. The rows
    // themselves lie in the table's own pages, so spoiling the index leaves each of them readable
    // by a scan.
    const int index = rootPage(path, "sqlite_autoindex_data_1");
    ASSERT_GT(index, 1);
    spoilPage(path, index, pageSize);
    // Copied after the damage and before the store opens the file, as the copy moved aside must
    // match the damaged state, not the sound one.
    const std::string damaged = bytes(path);

    zqtest::LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_TRUE(store.isPersistent());
    EXPECT_EQ(log.count("is damaged"), 1u);
    // 300 generated keys plus savedCoins make 301.
    EXPECT_EQ(log.count("kept the 301 values"), 1u) << all(log);
    EXPECT_EQ(store.getIntegerForKey("savedCoins"), 9000);
    // The default of -1 differs from the stored 0, so a lost key cannot pass for a kept one.
    EXPECT_EQ(store.getIntegerForKey("progress-key-0000", -1), 0);
    EXPECT_EQ(store.getIntegerForKey("progress-key-0299", -1), 299);
    store.setIntegerForKey("savedCoins", 9001);
    store.close();

    EXPECT_TRUE(zqtest::isSoundDatabase(path, false)) << "the fresh store";
    EXPECT_EQ(rawValue(path, "savedCoins"), 9001);
    auto aside = brokenCopies(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(bytes(aside[0]), damaged) << "the damaged file is kept as it was";
    // No temporary file is left beside the store once the fresh one has taken its place.
    EXPECT_FALSE(fs::exists(path + ".fresh"));
}

TEST(EngineStoreFaults, ADamagedTablePageKeepsTheRowsOnBothSidesOfIt) {
    zqtest::TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    makeStore(path, manyKeys(2000));
    int pageSize = 0;
    std::vector<int> leaves = pagesOfKind(path, 0x0D, pageSize);
    // With at least 5 leaves the middle one is neither the first nor the last: 5 leaves give index
    // 2. Rows are then left on both sides, which a scan that stops at the first error would miss.
    ASSERT_GE(leaves.size(), 5u);
    spoilPage(path, leaves[leaves.size() / 2], pageSize);

    zqtest::LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    ASSERT_EQ(log.count("is damaged"), 1u);
    EXPECT_EQ(store.getIntegerForKey("savedCoins"), 9000) << "before the damaged page";
    EXPECT_EQ(store.getIntegerForKey("progress-key-1999", -1), 1999) << "after the damaged page";
    int kept = 0;
    // Counts the surviving keys one by one, so that the number in the log can be checked against
    // what the store really holds.
    for (int i = 0; i < 2000; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "progress-key-%04d", i);
        kept += store.hasKey(key) ? 1 : 0;
    }
    EXPECT_GT(kept, 1500);
    EXPECT_LT(kept, 2000) << "one page's rows are gone";
    // savedCoins lies outside the counted keys, so the log's number is one higher than kept.
    EXPECT_EQ(log.count("kept the " + std::to_string(kept + 1) + " values"), 1u) << all(log);
    store.close();
    EXPECT_EQ(brokenCopies(dir.path()).size(), 1u);
}

TEST(EngineStoreFaults, ADamagedStoreThatCannotBeReplacedRunsFromWhatCouldBeRead) {
    zqtest::TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    makeStore(path, manyKeys(300));
    int pageSize = 0;
    pagesOfKind(path, 0x0D, pageSize);
    spoilPage(path, rootPage(path, "sqlite_autoindex_data_1"), pageSize);
    const std::string damaged = bytes(path);
    // Without write permission on the folder a file can be neither created nor renamed in it, so
    // the damaged store can be neither replaced nor moved aside.
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);  // no fresh file can be made beside it
    std::string report = inChild(
        [&] {
            Checks c;
            zqtest::LogCapture log;
            KeyValueStore store;
            c.expect(!store.open(path), "open answers false");
            c.expect(store.getIntegerForKey("savedCoins", 100) == 9000, "the salvaged coins");
            c.expect(log.count("KeyValueStore:") == 1 && log.count("301 values") == 1, "one log line" + c.logged(log));
            return c.failures;
        },
        true);
    // The folder's mode is restored before any return, as its entries could not be removed
    // otherwise.
    chmod(dir.path().c_str(), 0700);
    if (report == "SKIP") GTEST_SKIP() << "cannot give root up here";
    EXPECT_EQ(report, "");
    EXPECT_EQ(bytes(path), damaged) << "left in place";
    EXPECT_TRUE(brokenCopies(dir.path()).empty());
}

// --- 3. a data table of another shape: migrated ---------------------------------------

TEST(EngineStoreFaults, ADataTableOfAnotherShapeIsMigratedWithTheNewestValueOfEachKey) {
    struct Case {
        const char* name;
        // None of these tables makes the key unique by itself, so one key can have several rows.
        const char* table;
    };
    const Case cases[] = {
        {"no primary key", "CREATE TABLE data(key TEXT, value INTEGER);"},
        {"a primary key of both columns", "CREATE TABLE data(key TEXT, value INTEGER, PRIMARY KEY(key, value));"},
        {"without rowid", "CREATE TABLE data(key TEXT, value INTEGER, PRIMARY KEY(key, value)) WITHOUT ROWID;"},
        {"a column that must be given", "CREATE TABLE data(key TEXT, value INTEGER, stamp INTEGER NOT NULL DEFAULT 0, "
                                        "note TEXT NOT NULL);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zqtest::TempDir dir;
        const std::string path = dir.file("UserDefault.sqlite");
        // The last table has a NOT NULL column without a default, so its inserts must name and
        // fill it. For the other tables the extra text stays empty.
        const bool note = std::string(c.name) == "a column that must be given";
        const std::string n = note ? ", 'x'" : "";
        const std::string cols = note ? "(key, value, note)" : "(key, value)";
        // Five rows with three keys: savedCoins comes with 100, 120 and then 9000. The 9000 is
        // both the last inserted and the highest, so it is also the last of its key in the table
        // without rowids, which keeps no order of insertion.
        ASSERT_EQ(sql(path, std::string(c.table) + "INSERT INTO data" + cols + " VALUES('savedCoins', 100" + n +
                                "), ('savedCoins', 120" + n + "), ('game1played', 1" + n + "), ('savedCoins', 9000" + n +
                                "), ('savedLanguage', 2" + n + ");"),
                  "");
        const std::string old = bytes(path);
        zqtest::LogCapture log;
        {
            // The inner scope ends the first store without an explicit close, before the second
            // opens the same file.
            KeyValueStore store;
            ASSERT_TRUE(store.open(path));
            EXPECT_EQ(log.count("another shape"), 1u);
            EXPECT_EQ(log.count("carried its 3 values"), 1u) << all(log);
            EXPECT_EQ(store.getIntegerForKey("savedCoins"), 9000) << "the newest value";
            EXPECT_TRUE(store.getBoolForKey("game1played"));
            EXPECT_EQ(store.getIntegerForKey("savedLanguage"), 2);
            store.setIntegerForKey("savedCoins", 9001);
            store.flush();
            EXPECT_EQ(store.getIntegerForKey("savedCoins"), 9001) << "coins change again";
        }
        KeyValueStore again;
        ASSERT_TRUE(again.open(path));
        EXPECT_EQ(again.getIntegerForKey("savedCoins"), 9001);
        again.close();
        // The log has been running since before the first open, so a count of 1 here means that
        // the second open logged nothing and did not migrate again.
        EXPECT_EQ(log.count("KeyValueStore:"), 1u) << "the fresh store has the right shape";
        auto aside = brokenCopies(dir.path());
        ASSERT_EQ(aside.size(), 1u);
        // The old table stays available in full in the copy moved aside, including the older
        // values that were not carried over.
        EXPECT_EQ(bytes(aside[0]), old);
    }
}

// --- 4. values past the int range: saturated -------------------------------------------

TEST(EngineStoreFaults, ValuesPastThirtyTwoBitsAreSaturatedAndFlagsAreSetWhenNotZero) {
    zqtest::TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    // The column's INTEGER affinity turns the text '4294967296' into an integer, while 0.5 and the
    // two values of 1e20 in size stay floating point. The store thus meets both kinds of number.
    ASSERT_EQ(sql(path, std::string(kSchema) +
                            "INSERT INTO data VALUES('savedCoins', 3000000000), ('game1played', 4294967296),"
                            "('savedLanguage', 4294967298), ('arcadeModeRecord', -3000000000),"
                            "('game2record', 1e20), ('game3played', 0.5), ('game4record', '4294967296'),"
                            "('game5played', 0), ('game6record', -1e20), ('game7record', 9223372036854775807);"),
              "");
    KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getIntegerForKey("savedCoins"), INT_MAX);
    // 4294967296 is 2 to the 32nd, whose low 32 bits are all zero. Cutting it down to an int would
    // give 0 and lose the flag.
    EXPECT_TRUE(store.getBoolForKey("game1played")) << "4294967296 is not zero";
    EXPECT_EQ(store.getIntegerForKey("game1played"), INT_MAX);
    // 4294967298 cut to 32 bits would become 2, a plausible language number, so the test insists
    // on INT_MAX.
    EXPECT_EQ(store.getIntegerForKey("savedLanguage"), INT_MAX) << "not Spanish";
    EXPECT_EQ(store.getIntegerForKey("arcadeModeRecord"), INT_MIN);
    EXPECT_EQ(store.getIntegerForKey("game2record"), INT_MAX);
    // Turning 0.5 into an integer first would give 0, so the flag has to be judged on the number
    // as stored.
    EXPECT_TRUE(store.getBoolForKey("game3played"));
    EXPECT_EQ(store.getIntegerForKey("game4record"), INT_MAX);
    // The default passed is true, so a false can only come from the stored 0.
    EXPECT_FALSE(store.getBoolForKey("game5played", true));
    EXPECT_EQ(store.getIntegerForKey("game6record"), INT_MIN);
    EXPECT_EQ(store.getIntegerForKey("game7record"), INT_MAX);
}

// --- 5. a full disk, a directory or a dangling link: opened once, said once -----------

TEST(EngineStoreFaults, AFreshStoreOnAFullDiskIsTriedOnceAndTheGameRunsWithoutWriting) {
    zqtest::TempDir dir;
    std::string report = inChild([&] {
        Checks c;
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails (EFBIG) as on a full device
        // Both the soft and the hard limit are 0. The limit concerns files and not pipes, so the
        // child can still send its report, and it ends with the child.
        rlimit none{0, 0};
        // The explicit std::string is needed: the lambda's return type is deduced, and its returns
        // must agree with the type of c.failures.
        if (setrlimit(RLIMIT_FSIZE, &none) != 0) return std::string("no RLIMIT_FSIZE");
        zqtest::LogCapture log;
        KeyValueStore& store = KeyValueStore::shared();
        // Closed before the folder changes, so that the accesses below, made without a call to
        // open, start afresh at the new path.
        store.close();
        engine::FileUtils::shared().setWritablePath(dir.path());
        // Two minutes of play, more or less: every access of the game's progress.
        for (int i = 0; i < 2000; ++i) {
            int coins = store.getIntegerForKey("savedCoins", 100);
            store.setIntegerForKey("savedCoins", coins + 1);
            store.flush();
            store.hasKey("game1played");
        }
        // Starting from the default of 100, 2000 rounds each add one. The sum comes out only if
        // each read sees the write of the round before, even though nothing reaches the disk.
        c.expect(store.getIntegerForKey("savedCoins", 100) == 2100, "the session's coins");
        c.expect(!store.isPersistent(), "not written");
        c.expect(log.count("KeyValueStore:") == 1, "said once" + c.logged(log));
        store.close();
        c.expect(brokenCopies(dir.path()).empty(), "nothing moved aside");
        c.expect(entries(dir.path()) <= 1, "at most the empty store the open made");
        return c.failures;
    });
    EXPECT_EQ(report, "");
}

TEST(EngineStoreFaults, AStoreOnAFullDiskIsReadAndLeftAlone) {
    zqtest::TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    makeStore(path);
    const std::string before = bytes(path);
    std::string report = inChild([&] {
        Checks c;
        signal(SIGXFSZ, SIG_IGN);
        rlimit none{0, 0};
        if (setrlimit(RLIMIT_FSIZE, &none) != 0) return std::string("no RLIMIT_FSIZE");
        zqtest::LogCapture log;
        KeyValueStore store;
        c.expect(!store.open(path), "open answers false");
        c.expect(store.getIntegerForKey("savedCoins", 100) == 9000, "the coins read");
        // The last round has i = 99 and writes 9100. The hundred failing flushes must not add to
        // the log.
        for (int i = 0; i < 100; ++i) {
            store.setIntegerForKey("savedCoins", 9001 + i);
            store.flush();
        }
        c.expect(store.getIntegerForKey("savedCoins", 100) == 9100, "the session's coins");
        store.close();
        c.expect(log.count("KeyValueStore:") == 1, "said once" + c.logged(log));
        return c.failures;
    });
    EXPECT_EQ(report, "");
    EXPECT_EQ(bytes(path), before);
    EXPECT_TRUE(brokenCopies(dir.path()).empty());
    EXPECT_FALSE(fs::exists(path + "-journal"));
}

TEST(EngineStoreFaults, ADiskThatFillsDuringTheSessionStopsTheWritesOnceAndKeepsTheFile) {
    zqtest::TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    makeStore(path);
    std::string report = inChild([&] {
        Checks c;
        signal(SIGXFSZ, SIG_IGN);
        zqtest::LogCapture log;
        KeyValueStore store;
        c.expect(store.open(path), "opens for writing");
        store.setIntegerForKey("savedCoins", 9001);
        store.flush();
        // Set only after the first flush, so 9001 is safely in the file and the failure hits a
        // store that was already writing.
        rlimit none{0, 0};
        if (setrlimit(RLIMIT_FSIZE, &none) != 0) return std::string("no RLIMIT_FSIZE");
        for (int i = 0; i < 100; ++i) {
            // The values run from 9002 to 9101, while the file is expected to stay at 9001.
            store.setIntegerForKey("savedCoins", 9002 + i);
            store.setBoolForKey("game2played", true);
            store.flush();
        }
        c.expect(!store.isPersistent(), "no longer written");
        c.expect(store.getIntegerForKey("savedCoins") == 9101, "the session's coins");
        c.expect(store.getBoolForKey("game2played"), "the session's flag");
        store.close();
        c.expect(log.count("KeyValueStore:") == 1 && log.count("writing to") == 1, "said once" + c.logged(log));
        return c.failures;
    });
    EXPECT_EQ(report, "");
    EXPECT_EQ(rawValue(path, "savedCoins"), 9001) << "the last flush that reached the file";
    EXPECT_TRUE(zqtest::isSoundDatabase(path, false));
    EXPECT_TRUE(brokenCopies(dir.path()).empty());
}

// A store open on a fresh file that waits 200 ms for a lock, and another
// connection that holds the file.
class EngineStoreHeldFile : public ::testing::Test {
protected:
    // Runs after the members below are constructed, so the path and the log are ready when the
    // store opens.
    void SetUp() override {
        makeStore(path);
        store.setBusyTimeoutMs(200);
        ASSERT_TRUE(store.open(path));
    }
    // The order of the members matters: path is built from dir, and store comes last, so it is
    // destroyed first, while its folder and the log capture still exist.
    zqtest::TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    zqtest::LogCapture log;
    KeyValueStore store;
};

TEST_F(EngineStoreHeldFile, AReaderHoldingTheFileAtAFlushDoesNotStopTheWrites) {
    // A reader in the middle of its transaction keeps what it read; the commit goes to the log.
    Holder reader(path, "BEGIN; SELECT count(*) FROM data;");
    ASSERT_EQ(reader.error(), "");
    store.setIntegerForKey("savedCoins", 9001);
    store.flush();
    EXPECT_TRUE(store.isPersistent());
    // Asked through a third connection while the reader's transaction is still open, which shows
    // that the new value is committed and not just held in the store's memory.
    EXPECT_EQ(rawValue(path, "savedCoins"), 9001) << "flushed while the reader reads";
    reader.release();
    store.close();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(rawValue(path, "savedCoins"), 9001);
}

// Another program holding a write lock for a while in the middle of play: the
// frames' flushes never wait, and once it lets go the session's values are saved.
TEST_F(EngineStoreHeldFile, WritesWhileAnotherWriterHoldsTheFileWaitInMemoryAndAreSavedOnceFree) {
    // Saved before the hold begins, so the file has a known value of 9001 to compare with while
    // the session moves on to 9010.
    store.setIntegerForKey("savedCoins", 9001);
    store.flush();
    auto writer = std::make_unique<zqtest::HeldStore>(path, "BEGIN IMMEDIATE",
                                                      "INSERT OR REPLACE INTO data VALUES('other', 1);");
    ASSERT_EQ(writer->error(), "");
    store.setBusyTimeoutMs(120000);  // a flush that waited would outlast the holder
    // Each round does what a frame does, a change, a flush and a try at saving, and none of them
    // may wait.
    for (int coins = 9002; coins <= 9010; ++coins) {
        store.setIntegerForKey("savedCoins", coins);
        store.flush();
        store.saveWaitingWrites();
    }
    store.setBoolForKey("game2played", true);
    store.flush();
    EXPECT_TRUE(writer->held()) << "no flush waited for the lock";
    EXPECT_FALSE(store.isPersistent());
    EXPECT_TRUE(store.hasUnsavedWrites());
    EXPECT_EQ(store.getIntegerForKey("savedCoins"), 9010) << "the session's coins meanwhile";
    // An outside reader still sees the last committed value, without the session's coins.
    EXPECT_EQ(rawValue(path, "savedCoins"), 9001);
    EXPECT_EQ(log.count("KeyValueStore:"), 1u) << "said once";

    writer.reset();
    // No flush comes: the frame loop's try, a quarter of a second after the last, saves them.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    store.saveWaitingWrites();
    EXPECT_TRUE(store.isPersistent());
    EXPECT_FALSE(store.hasUnsavedWrites());
    EXPECT_EQ(rawValue(path, "savedCoins"), 9010) << "the session's coins, not those of before the hold";
    EXPECT_EQ(rawValue(path, "game2played"), 1);
    EXPECT_EQ(log.count("free again"), 1u);
    store.setIntegerForKey("savedCoins", 9011);
    store.flush();
    EXPECT_EQ(rawValue(path, "savedCoins"), 9011) << "and saving goes on";
    store.close();
    // One line when the hold was met and one when the file was free again. Later saves add none.
    EXPECT_EQ(log.count("KeyValueStore:"), 2u);
    EXPECT_TRUE(brokenCopies(dir.path()).empty());
}

TEST_F(EngineStoreHeldFile, AFileStillHeldAtCloseIsWaitedForOnceAndWhatCannotBeSavedIsSaid) {
    Holder writer(path, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO data VALUES('other', 1);");
    ASSERT_EQ(writer.error(), "");
    store.setIntegerForKey("savedCoins", 9001);
    store.flush();
    // The clock starts after the flush, so it measures the wait in close alone. The bound of 150
    // ms leaves some slack below the 200 ms timeout.
    const auto start = std::chrono::steady_clock::now();
    store.close();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150)) << "waited at close";
    EXPECT_EQ(log.count("could not be saved"), 1u);
    writer.release();
    // Neither side's change is in the file: the session gave up at close and the other writer
    // rolled back.
    EXPECT_EQ(rawValue(path, "savedCoins"), 9000);
}

// What another program changed meanwhile meets the session's writes key by key: the game
// never lowers a value it did not lower itself, and takes up what it did not write.
TEST(EngineStoreFaults, AnotherProgramsChangesMeetTheSessionsWritesKeyByKey) {
    struct Case {
        const char* name;
        const char* key;
        int stored;              // in the file at open
        int other;               // what the other program writes
        std::vector<int> writes; // the session's, in order
        int expected;            // in the file and in the session afterwards
        // -1 marks that both orders give the same result, which works because no expected value is
        // negative.
        int expectedFlushByFlush = -1;  // when the other program commits before the writes, if not `expected`
    };
    // The table sets out the rule of the merge. When both sides raised a value the higher one
    // stays: 60 against 70 gives 70. When the session itself lowered it, its value stands: 9000
    // spent down to 8950 beats the other's 20000. When the session did not write a key, the
    // other's value is taken up.
    const Case cases[] = {
        {"both raised it: the other's is higher", "game1record", 50, 70, {60}, 70},
        {"both raised it: the session's is higher", "game1record", 50, 70, {80}, 80},
        {"the session set a flag the other set too", "game2played", 0, 1, {1}, 1},
        {"the session spent coins", "savedCoins", 9000, 20000, {8950}, 8950},
        // Held, the two writes meet the other's 500 at once; else the raise to 9100 meets it, then 100 are spent.
        {"the session earned coins and spent them again", "savedCoins", 9000, 500, {9100, 9000}, 500, 9000},
        {"the other changed nothing of it", "savedCoins", 9000, 9000, {9005}, 9005},
        {"only the other wrote it", "savedLanguage", 1, 2, {}, 2},
    };
    // Each case runs in both orders. During a hold the session's writes pile up and meet the
    // other's change at once, while after a commit each flush meets it on its own.
    for (bool heldMeanwhile : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (heldMeanwhile ? ", held during the writes" : ", committed before them"));
            zqtest::TempDir dir;
            const std::string path = dir.file("UserDefault.sqlite");
            // Replaces rather than inserts, because several cases use savedCoins, which makeStore
            // has already stored.
            makeStore(path, "INSERT OR REPLACE INTO data VALUES('" + std::string(c.key) + "', " +
                                std::to_string(c.stored) + ");");
            KeyValueStore store;
            ASSERT_TRUE(store.open(path));
            const std::string change =
                "INSERT OR REPLACE INTO data VALUES('" + std::string(c.key) + "', " + std::to_string(c.other) + ");";
            auto other = std::make_unique<zqtest::HeldStore>(path, "BEGIN IMMEDIATE", change);
            ASSERT_EQ(other->error(), "");
            // Here the other program's change is committed before the session's first write, but
            // after the store has read the old value at open.
            if (!heldMeanwhile) other->release(true);
            for (int value : c.writes) {
                store.setIntegerForKey(c.key, value);
                store.flush();
            }
            store.setIntegerForKey("game12record", 1);  // so that a flush writes something in every case
            store.flush();
            if (heldMeanwhile) {
                EXPECT_TRUE(store.hasUnsavedWrites());
                other->release(true);
                // The hold ends with a commit, so this flush is the first to see both sides and
                // must settle them.
                store.flush();
            }
            EXPECT_FALSE(store.hasUnsavedWrites());
            // The special value counts only for the order without a hold. In the case of coins
            // earned and spent again that gives 9000, and 500 with a hold.
            const int expected = !heldMeanwhile && c.expectedFlushByFlush >= 0 ? c.expectedFlushByFlush : c.expected;
            EXPECT_EQ(store.getIntegerForKey(c.key), expected);
            store.close();
            // Checked in the file as well as in memory, since a merge that updated only one of
            // them would let the two drift apart.
            EXPECT_EQ(rawValue(path, c.key), expected);
            EXPECT_EQ(rawValue(path, "game12record"), 1);
        }
    }
}

TEST(EngineStoreFaults, ADirectoryOrADanglingLinkAtTheStoresPathIsTriedOnce) {
    struct Case {
        const char* name;
        // Puts the obstacle at the store's path. It also gets the folder, for links that need a
        // target beside the store.
        std::function<void(const std::string& dir, const std::string& path)> make;
    };
    const Case cases[] = {
        {"a directory", [](const std::string&, const std::string& path) { fs::create_directory(path); }},
        {"a dangling link", [](const std::string& dir, const std::string& path) {
             fs::create_symlink(dir + "/no-such-folder/UserDefault.sqlite", path);
         }},
        {"a link to a directory", [](const std::string& dir, const std::string& path) {
             fs::create_directory(dir + "/elsewhere");
             fs::create_symlink(dir + "/elsewhere", path);
         }},
    };
    KeyValueStore& store = KeyValueStore::shared();
    // The shared store and the file utilities outlive this test, so the old folder is remembered
    // and put back at the end.
    const std::string oldWritable = engine::FileUtils::shared().writablePath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zqtest::TempDir dir;
        const std::string path = dir.file("UserDefault.sqlite");
        c.make(dir.path(), path);
        // Counted after the obstacle is made, as the cases differ: the link to a directory brings
        // two entries, the others one.
        const std::size_t before = entries(dir.path());
        store.close();
        engine::FileUtils::shared().setWritablePath(dir.path());
        zqtest::LogCapture log;
        for (int i = 0; i < 1000; ++i) {
            int coins = store.getIntegerForKey("savedCoins", 100);
            store.setIntegerForKey("savedCoins", coins + 1);
            store.flush();
        }
        // 100 plus 1000 rounds. The session counts on in memory although no file can be opened.
        EXPECT_EQ(store.getIntegerForKey("savedCoins", 100), 1100);
        EXPECT_EQ(log.count("KeyValueStore:"), 1u);
        // Closed while the folder still exists and before the next case, so that the next access
        // looks at the new path.
        store.close();
        EXPECT_EQ(entries(dir.path()), before) << "nothing made, nothing moved";
        EXPECT_FALSE(fs::exists(dir.path() + "/no-such-folder"));
    }
    engine::FileUtils::shared().setWritablePath(oldWritable);
}
