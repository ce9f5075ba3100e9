// The key-value store: values, flush, a kill at any moment, broken files.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>

#include "PlatformTestSupport.h"
#include "StoreFiles.h"
#include "engine/Store.h"

using engine::KeyValueStore;

namespace {

// Collects entries by looking for ".broken-" anywhere in the file name, in the top level of dir
// alone. Directory order is unspecified, so a caller should check the size before relying on a
// position.
std::vector<std::string> brokenCopies(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().filename().string().find(".broken-") != std::string::npos) found.push_back(e.path().string());
    }
    return found;
}

}  // namespace

// The inner scope ends the first store before the path is opened again, so what the second store
// answers has to come from the file.
TEST(EnginePlatformStore, KeepsIntegersAndBooleansAcrossReopen) {
    zqtest::TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(path));
        // A read with a default hands back 7 without storing it, which is why hasKey still says no
        // on the next line.
        EXPECT_EQ(store.getIntegerForKey("coins", 7), 7);
        EXPECT_FALSE(store.hasKey("coins"));
        store.setIntegerForKey("coins", 120);
        store.setIntegerForKey("negative", -5);
        store.setBoolForKey("music", true);
        store.setBoolForKey("sound", false);
        // Readable before the flush, from the same store.
        EXPECT_EQ(store.getIntegerForKey("coins"), 120);
        store.flush();
        // Two sets of one key between flushes: the later one must win, so the reopened store has
        // 122, not the 120 flushed before or the 121 overwritten here.
        store.setIntegerForKey("coins", 121);
        store.setIntegerForKey("coins", 122);
        store.flush();
    }
    KeyValueStore again;
    ASSERT_TRUE(again.open(path));
    EXPECT_EQ(again.getIntegerForKey("coins"), 122);
    EXPECT_EQ(again.getIntegerForKey("negative"), -5);
    EXPECT_TRUE(again.getBoolForKey("music"));
    // The default is the opposite of the stored value, so a lost key would come back as true and
    // fail here.
    EXPECT_FALSE(again.getBoolForKey("sound", true));
    EXPECT_TRUE(again.hasKey("sound"));
    EXPECT_TRUE(again.getBoolForKey("absent", true));
}

// Neither flush nor close is called. The store going out of scope has to write the pending value
// by itself.
TEST(EnginePlatformStore, WritesNotYetFlushedAreKeptOnClose) {
    zqtest::TempDir dir;
    const std::string path = dir.file("s.sqlite");
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(path));
        store.setIntegerForKey("level", 3);
    }
    KeyValueStore again;
    ASSERT_TRUE(again.open(path));
    EXPECT_EQ(again.getIntegerForKey("level"), 3);
}

// This store is never opened: a set is dropped and a read returns the caller's default, so the
// last read gives 4 and not 5.
TEST(EnginePlatformStore, ClosedStoreAnswersDefaults) {
    KeyValueStore store;
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(store.getIntegerForKey("x", 4), 4);
    store.setIntegerForKey("x", 5);  // logged, not kept
    store.flush();
    EXPECT_EQ(store.getIntegerForKey("x", 4), 4);
}

// A child writes and flushes as fast as it can and is killed at random
// moments. Each flush writes two keys with the same counter in one
// transaction. Reopened, the store must be a sound database whose two keys
// agree, holding at least the last value the child saw flushed and at most
// the one it was writing.
TEST(EnginePlatformStore, SurvivesAKillAtAnyMoment) {
    zqtest::TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    // The fixed seed repeats the same delays from run to run, though where in a write the kill
    // lands still depends on scheduling.
    std::mt19937 rng(12345);
    int lastSeen = 0;
    // All rounds share one file, so each child starts from whatever the previous kill and
    // reopening left there.
    for (int round = 0; round < 8; ++round) {
        int pipefd[2];
        ASSERT_EQ(pipe(pipefd), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child loops until it is killed or leaves by _exit, so it never returns into gtest or
        // runs destructors of objects copied from the parent.
        if (child == 0) {
            close(pipefd[0]);
            KeyValueStore store;
            if (!store.open(path)) _exit(2);
            int value = store.getIntegerForKey("a");
            for (;;) {
                ++value;
                store.setIntegerForKey("a", value);
                store.setIntegerForKey("b", value);
                store.flush();
                // Tell the parent this value is flushed.
                if (write(pipefd[1], &value, sizeof value) != sizeof value) _exit(3);
            }
        }
        // The parent must close its own copy of the write end. With it open, the draining loop
        // after the kill would never see end of file and would hang.
        close(pipefd[1]);
        // Wait for the writer's first flush, so a busy machine cannot kill it before it starts.
        int flushed = lastSeen, v = 0;
        // If the child fails to open the store it exits, the pipe closes and read returns 0, so
        // this fails instead of blocking.
        ASSERT_EQ(read(pipefd[0], &v, sizeof v), static_cast<ssize_t>(sizeof v));
        flushed = v;
        usleep(std::uniform_int_distribution<int>(1000, 30000)(rng));
        kill(child, SIGKILL);
        int status = 0;
        // Reaping the child makes sure it is gone before the file is examined, so nothing is still
        // writing to it.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own: " << status;
        while (read(pipefd[0], &v, sizeof v) == sizeof v) flushed = v;
        // A pipe keeps its bytes after the writer dies, so the loop above has moved flushed on to
        // the last value reported.
        close(pipefd[0]);

        // Checked before the store opens the file, so the store's own handling of a damaged file
        // cannot hide the damage.
        ASSERT_TRUE(zqtest::isSoundDatabase(path, true)) << "round " << round;
        KeyValueStore store;
        ASSERT_TRUE(store.open(path));
        const int a = store.getIntegerForKey("a"), b = store.getIntegerForKey("b");
        EXPECT_EQ(a, b) << "a flush was torn in round " << round;
        EXPECT_GE(a, flushed) << "a flushed value was lost in round " << round;
        // One more is allowed because the child may die between the flush and its report: with 41
        // reported last, 41 and 42 are both right, 43 is not.
        EXPECT_LE(a, flushed + 1) << "round " << round;
        EXPECT_GT(a, 0);
        lastSeen = a;
        store.close();
        // The values must have survived in the file itself; a kill is no reason to set it aside as
        // broken.
        EXPECT_TRUE(brokenCopies(dir.path()).empty());
    }
}

TEST(EnginePlatformStore, FileThatIsNotADatabaseIsMovedAside) {
    struct Case {
        const char* name;
        std::string content;
    };
    // The explicit length of 24 keeps the zero bytes in the second content, where a plain C string
    // would end at the first. It starts like a SQLite file but is shorter than a full header.
    const Case cases[] = {
        {"text", "this is not a database at all, just some words\n"},
        {"truncated header", std::string("SQLite format 3\0\x10\x00garbage", 24)},
        {"noise", std::string(8192, '\xff')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zqtest::TempDir dir;
        const std::string path = dir.file("UserDefault.sqlite");
        // The temporary stream is destroyed at the end of this statement, so the content is
        // written out and closed before the store opens the path.
        std::ofstream(path, std::ios::binary) << c.content;
        zqtest::LogCapture log;
        KeyValueStore store;
        ASSERT_TRUE(store.open(path));
        EXPECT_GE(log.count("moved it to"), 1u);
        auto aside = brokenCopies(dir.path());
        // An ASSERT, because aside[0] is read right after.
        ASSERT_EQ(aside.size(), 1u);
        std::ifstream in(aside[0], std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration, and the
        // empty braces make the end-of-stream iterator.
        std::string kept((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(kept, c.content) << "the broken file is kept as it was";
        // The fresh store works.
        store.setIntegerForKey("coins", 9);
        store.flush();
        store.close();
        ASSERT_TRUE(store.open(path));
        EXPECT_EQ(store.getIntegerForKey("coins"), 9);
    }
}

// Open, a store keeps its commits in a log beside it: a kill leaves them there, the next
// open takes them up, and a store closed by the game is a plain file again.
TEST(EnginePlatformStore, AKillLeavesTheFlushedValuesInTheLogAndACloseFoldsItIn) {
    zqtest::TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    auto journalMode = [&path] {  // the file header's write version: 1 rollback, 2 log
        std::ifstream in(path, std::ios::binary);
        // Zero-filled, so a file that cannot be read gives 0, which matches neither mode. Twenty
        // bytes are enough to reach offset 18.
        char header[20] = {};
        in.read(header, sizeof header);
        return static_cast<int>(header[18]);
    };
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // SIGKILL ends the child without running the store's destructor, so the store is never closed
    // and 9002 is never written.
    if (child == 0) {
        KeyValueStore store;
        store.open(path);
        store.setIntegerForKey("savedCoins", 9001);
        store.flush();
        store.setIntegerForKey("savedCoins", 9002);  // never flushed
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Looked at before anything reopens the file, since opening and closing it would fold the log
    // in.
    EXPECT_TRUE(std::filesystem::exists(path + "-wal"));
    EXPECT_EQ(journalMode(), 2);
    {
        zqtest::LogCapture log;
        KeyValueStore store;
        ASSERT_TRUE(store.open(path));
        // Taking up a leftover log is an ordinary open and must not log anything.
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(store.getIntegerForKey("savedCoins"), 9001);
        store.setIntegerForKey("savedCoins", 9003);
        // The scope ends here and closes the store; the checks below see the file at rest, with no
        // log beside it.
        store.flush();
    }
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    EXPECT_EQ(journalMode(), 1) << "at rest, the store every earlier version wrote";
    EXPECT_TRUE(zqtest::isSoundDatabase(path, true));
    KeyValueStore again;
    ASSERT_TRUE(again.open(path));
    EXPECT_EQ(again.getIntegerForKey("savedCoins"), 9003);
}

// The file is a valid SQLite database, so it is the shape of its table that gets it moved aside,
// not damage.
TEST(EnginePlatformStore, DatabaseOfAnotherShapeIsMovedAside) {
    zqtest::TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE data(x BLOB)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(brokenCopies(dir.path()).size(), 1u);
    store.setIntegerForKey("k", 1);
    EXPECT_EQ(store.getIntegerForKey("k"), 1);
}

// A failed open still leaves a usable store: open returns false and isPersistent is false, yet
// isOpen is true and values last until close.
TEST(EnginePlatformStore, UnopenableLocationRunsFromMemoryWithoutTouchingAnything) {
    zqtest::LogCapture log;
    KeyValueStore store;
    EXPECT_FALSE(store.open("/nonexistent-dir-zq/sub/UserDefault.sqlite"));
    EXPECT_TRUE(store.isOpen()) << "the session still has a store";
    EXPECT_FALSE(store.isPersistent());
    EXPECT_EQ(log.count("KeyValueStore:"), 1u);
    EXPECT_EQ(log.count("running without saving"), 1u);
    EXPECT_EQ(store.getIntegerForKey("savedCoins", 100), 100);
    store.setIntegerForKey("savedCoins", 101);
    store.flush();
    EXPECT_EQ(store.getIntegerForKey("savedCoins", 100), 101) << "kept for the session";
    store.close();
    // Neither open, flush nor close may create the missing directories.
    EXPECT_FALSE(std::filesystem::exists("/nonexistent-dir-zq"));
    EXPECT_EQ(log.count("KeyValueStore:"), 1u) << "said once";
}

// Reads are answered from memory: no SQLite statement, whatever is read; a
// flush with nothing to write costs none; one with a write a few.
TEST(EnginePlatformStore, ReadsCostNoSqliteStatement) {
    zqtest::TempDir dir;
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir.file("UserDefault.sqlite")));
    for (int n = 0; n <= 12; ++n) store.setIntegerForKey("game" + std::to_string(n) + "record", n);
    store.flush();
    const std::uint64_t before = KeyValueStore::sqliteStatements();
    int sum = 0;
    for (int round = 0; round < 100; ++round) {
        for (int n = 0; n <= 13; ++n) {
            const std::string key = "game" + std::to_string(n);
            sum += store.getIntegerForKey(key + "record", 0) + store.getBoolForKey(key + "played", false);
            sum += store.hasKey(key + "record");
        }
    }
    store.flush();
    store.saveWaitingWrites();
    EXPECT_EQ(sum, 100 * (78 + 13));
    EXPECT_EQ(KeyValueStore::sqliteStatements(), before) << "no statement for reads or an empty flush";
    store.setIntegerForKey("savedCoins", 101);
    EXPECT_EQ(KeyValueStore::sqliteStatements(), before) << "a write waits for its flush";
    store.flush();
    const std::uint64_t flushCost = KeyValueStore::sqliteStatements() - before;
    EXPECT_GE(flushCost, 1u);
    EXPECT_LE(flushCost, 4u) << "begin, a look for other programs' changes, the write, commit";
}

// Made later (a browser's first frame): an open that finds nothing begins no
// statement and makes no file; the file is made when asked, at the first save
// with writes, or at close with writes; a file already there is opened at once.
TEST(EnginePlatformStore, AMissingFileMadeLaterCostsNothingAtOpenAndIsMadeOnceNeeded) {
    enum class Then { AskedFor, FlushOfAWrite, CloseWithAWrite, NothingWritten };
    for (Then then : {Then::AskedFor, Then::FlushOfAWrite, Then::CloseWithAWrite, Then::NothingWritten}) {
        SCOPED_TRACE(static_cast<int>(then));
        zqtest::TempDir dir;
        const std::string path = dir.file("UserDefault.sqlite");
        {
            zqtest::LogCapture log;
            KeyValueStore store;
            store.setMakeMissingFileLater(true);
            const std::uint64_t before = KeyValueStore::sqliteStatements();
            ASSERT_TRUE(store.open(path));
            EXPECT_TRUE(store.isOpen());
            EXPECT_TRUE(store.isPersistent());
            EXPECT_EQ(store.getIntegerForKey("savedCoins", 100), 100);
            EXPECT_EQ(KeyValueStore::sqliteStatements(), before);
            EXPECT_FALSE(std::filesystem::exists(path));
            if (then == Then::AskedFor) {
                store.makeMissingFileNow();
                EXPECT_TRUE(std::filesystem::exists(path));
                EXPECT_GT(KeyValueStore::sqliteStatements(), before);
                store.makeMissingFileNow();  // once made, nothing more
            }
            if (then != Then::NothingWritten) store.setIntegerForKey("savedCoins", 101);
            if (then == Then::FlushOfAWrite) {
                store.flush();
                EXPECT_TRUE(std::filesystem::exists(path));
            }
            EXPECT_EQ(log.count("KeyValueStore:"), 0u);
        }
        EXPECT_EQ(std::filesystem::exists(path), then != Then::NothingWritten);
        if (then == Then::NothingWritten) continue;
        KeyValueStore again;
        ASSERT_TRUE(again.open(path));
        EXPECT_EQ(again.getIntegerForKey("savedCoins", 100), 101);
    }
}

TEST(EnginePlatformStore, AFileAlreadyThereIsOpenedAtOnceAndAnUnusablePlaceIsSaidWhenMade) {
    zqtest::TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(path));
        store.setIntegerForKey("savedCoins", 250);
    }
    {
        KeyValueStore store;
        store.setMakeMissingFileLater(true);
        const std::uint64_t before = KeyValueStore::sqliteStatements();
        ASSERT_TRUE(store.open(path));
        EXPECT_GT(KeyValueStore::sqliteStatements(), before) << "read at open";
        EXPECT_EQ(store.getIntegerForKey("savedCoins", 100), 250);
    }
    zqtest::LogCapture log;
    KeyValueStore store;
    store.setMakeMissingFileLater(true);
    EXPECT_TRUE(store.open("/nonexistent-dir-zq/sub/UserDefault.sqlite")) << "nothing is known to be wrong yet";
    EXPECT_EQ(log.count("KeyValueStore:"), 0u);
    store.setIntegerForKey("savedCoins", 101);
    store.flush();
    EXPECT_FALSE(store.isPersistent());
    EXPECT_EQ(log.count("running without saving"), 1u);
    EXPECT_EQ(store.getIntegerForKey("savedCoins", 100), 101) << "kept for the session";
    store.setIntegerForKey("savedCoins", 102);
    store.flush();
    store.close();
    EXPECT_FALSE(std::filesystem::exists("/nonexistent-dir-zq"));
    EXPECT_EQ(log.count("KeyValueStore:"), 1u) << "said once";
}

TEST(EnginePlatformStore, AFlushForTheNextFrameSavesAtThatFrameEndOrWhenAskedAtOnce) {
    zqtest::TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    int saves = 0;
    store.setFlushListener([&saves] { ++saves; });
    store.setFlushNextFrame(true);
    const std::uint64_t before = KeyValueStore::sqliteStatements();
    // Two writes and flushes in one frame (a minigame's end: coins, then the score).
    store.setIntegerForKey("savedCoins", 101);
    store.flush();
    store.setIntegerForKey("savedCoins", 102);
    store.setIntegerForKey("arcadeRecord", 9);
    store.flush();
    EXPECT_EQ(store.getIntegerForKey("savedCoins"), 102);
    store.saveWaitingWrites();  // the end of the frame that wrote
    EXPECT_EQ(KeyValueStore::sqliteStatements(), before) << "nothing saved in the frame that wrote";
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(store.hasUnsavedWrites());
    store.saveWaitingWrites();  // the end of the next frame: one transaction for both flushes
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(store.hasUnsavedWrites());
    for (int frame = 0; frame < 3; ++frame) store.saveWaitingWrites();
    EXPECT_EQ(saves, 1) << "a flush is saved once";
    {
        KeyValueStore reader;
        ASSERT_TRUE(reader.open(path));
        EXPECT_EQ(reader.getIntegerForKey("savedCoins"), 102);
        EXPECT_EQ(reader.getIntegerForKey("arcadeRecord"), 9);
    }

    // The page hidden before the next frame: saved at once, and not again at the frame's end.
    store.setIntegerForKey("savedCoins", 150);
    store.flush();
    store.saveWaitingFlush();
    EXPECT_EQ(saves, 2);
    store.saveWaitingWrites();
    store.saveWaitingWrites();
    EXPECT_EQ(saves, 2);
    // Turned off with a flush waiting (the game stopped): saved then, and later flushes are at once.
    store.setIntegerForKey("savedCoins", 160);
    store.flush();
    store.setFlushNextFrame(false);
    EXPECT_EQ(saves, 3);
    store.setIntegerForKey("savedCoins", 170);
    store.flush();
    EXPECT_EQ(saves, 4);
    // A write left waiting for its frame is still kept by close().
    store.setFlushNextFrame(true);
    store.setIntegerForKey("savedCoins", 180);
    store.flush();
    store.close();
    KeyValueStore again;
    ASSERT_TRUE(again.open(path));
    EXPECT_EQ(again.getIntegerForKey("savedCoins"), 180);
}

TEST(EnginePlatformStore, ASoleUserKeepsTheLockBetweenFlushesAndGivesItBack) {
    zqtest::TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    store.setSoleUser(true);
    int saves = 0;
    store.setFlushListener([&saves] { ++saves; });
    for (int coins = 101; coins <= 103; ++coins) {
        store.setIntegerForKey("savedCoins", coins);
        store.flush();
    }
    EXPECT_EQ(saves, 3);
    {
        // The lock is kept: another program finds the file busy.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, "SELECT count(*) FROM data", nullptr, nullptr, nullptr), SQLITE_BUSY);
        sqlite3_close(other);
    }
    // Given back, the file is an ordinary store again, with every flushed value.
    store.setSoleUser(false);
    store.setIntegerForKey("savedCoins", 104);
    store.flush();
    {
        KeyValueStore reader;
        ASSERT_TRUE(reader.open(path));
        EXPECT_EQ(reader.getIntegerForKey("savedCoins"), 104);
    }
    store.setSoleUser(true);
    store.setIntegerForKey("savedCoins", 105);
    store.flush();
    store.close();
    KeyValueStore again;
    ASSERT_TRUE(again.open(path));
    EXPECT_EQ(again.getIntegerForKey("savedCoins"), 105);
}
