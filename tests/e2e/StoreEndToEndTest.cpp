// End-to-end: the real zipquarry executable, headless, on a data dir whose
// store is held by another process or partly damaged. The player's coins
// (9000) must survive: read by the game, never lowered in the file. With
// --seed 17 and --autoplay the bot wins the flies at about 2.3 s, which adds
// one coin and sends the save string through the host's updateState.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "../support/HeldStore.h"

#include "E2eSupport.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kWinTheFlies = {"--seconds", "3", "--no-ads", "--seed", "17", "--autoplay"};

std::string exec(sqlite3* db, const std::string& statements) {
    char* message = nullptr;
    std::string error;
    if (sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &message) != SQLITE_OK) error = message ? message : "error";
    sqlite3_free(message);
    return error;
}

// A store as the game writes it, with 9000 coins and `keys` more values.
void makeStore(const std::string& path, int keys) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string text = "CREATE TABLE data(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                       "INSERT INTO data VALUES('savedCoins', 9000);";
    for (int i = 0; i < keys; ++i) text += "INSERT INTO data VALUES('spare" + std::to_string(i) + "', " + std::to_string(i) + ");";
    ASSERT_EQ(exec(db, text), "");
    sqlite3_close(db);
}

std::vector<std::string> brokenCopies(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".broken-") != std::string::npos) found.push_back(e.path().string());
    return found;
}

std::size_t logLines(const GameRun& run, const std::string& fragment) {
    std::size_t n = 0;
    for (const TraceLine* l : run.kind("log")) n += l->body["text"].str().find(fragment) != std::string::npos;
    return n;
}

// The coins field of every save string the game sent.
std::vector<std::string> sentCoins(const GameRun& run) {
    std::vector<std::string> out;
    for (const TraceLine* l : run.kind("host")) {
        if (l->body["method"].str() != "updateState") continue;
        std::string s = l->body["args"][0].str();
        std::size_t a = s.find(';');
        std::size_t b = s.find(';', a + 1);
        if (a != std::string::npos && b != std::string::npos) out.push_back(s.substr(a + 1, b - a - 1));
    }
    return out;
}

}  // namespace

TEST(E2EStore, AStoreAnotherProcessHoldsKeepsThePlayersCoins) {
    std::string data = freshDir("store-held");
    const std::string path = data + "/UserDefault.sqlite";
    makeStore(path, 0);
    // Another writer in the middle of its transaction for the whole run: the game may read, not write.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(exec(other, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO data VALUES('other', 1);"), "");

    GameRun run = runGame(data, kWinTheFlies);
    exec(other, "ROLLBACK");
    sqlite3_close(other);

    ASSERT_EQ(run.status, 0) << run.stderrText;
    // Said once when opened; a store closed at exit may add that the writes could not be saved.
    EXPECT_EQ(logLines(run, "KeyValueStore:") - logLines(run, "could not be saved"), 1u) << "said once";
    EXPECT_EQ(logLines(run, "is held by another program"), 1u) << "when opened (closing may say it is still held)";
    EXPECT_EQ(sentCoins(run), std::vector<std::string>{"9001"}) << "the game played on the player's coins";
    EXPECT_TRUE(brokenCopies(data).empty()) << "a busy store is not broken";
    EXPECT_EQ(rawCoins(path), 9000) << "held to the end, the file is left as it was";

    // Free again, the next launch writes as ever.
    GameRun again = runGame(data, kWinTheFlies);
    ASSERT_EQ(again.status, 0) << again.stderrText;
    EXPECT_EQ(logLines(again, "KeyValueStore:"), 0u);
    EXPECT_EQ(rawCoins(path), 9001);
}

// Another program takes the write lock a moment after the game opened the store and
// keeps it for 5 s, in a run paced in real time (a window on SDL's offscreen driver):
// the win's flush in that time waits in memory instead of freezing its frame for the
// busy timeout, and once the lock goes, saving resumes: the file ends with the coins
// the session sent last (the store used to run from memory for the rest of the session).
TEST(E2EStore, AStoreHeldForFiveSecondsMidRunIsSavedOnceFree) {
    std::string data = freshDir("store-held-mid-run");
    const std::string path = data + "/UserDefault.sqlite";
    makeStore(path, 0);
    const std::string work = freshDir("store-held-mid-run-work");
    const std::string tracePath = work + "/trace.jsonl", statsPath = work + "/frames.json";
    GameRun run;
    std::thread game([&] {
        run = runProgram({"--windowed", "--seconds", "10", "--no-ads", "--seed", "17", "--autoplay", "--trace",
                          tracePath, "--frame-stats", statsPath, "--data-dir", data},
                         {"SDL_VIDEODRIVER=offscreen"});
    });
    // The log beside the store says the game has it open.
    for (int i = 0; i < 200 && !fs::exists(path + "-wal"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    {
        zqtest::HeldStore other(path, "BEGIN IMMEDIATE", "INSERT OR REPLACE INTO data VALUES('other', 1);");
        EXPECT_EQ(other.error(), "");
        std::this_thread::sleep_for(std::chrono::seconds(5));
    }
    game.join();
    ASSERT_EQ(run.status, 0) << run.stderrText;
    run.trace = readTrace(tracePath);

    const std::vector<std::string> sent = sentCoins(run);
    ASSERT_FALSE(sent.empty()) << "the bot won coins";
    EXPECT_EQ(rawCoins(path), std::stoll(sent.back())) << "the file has the session's coins";
    EXPECT_GT(std::stoll(sent.back()), 9000);
    EXPECT_EQ(logLines(run, "held by another program"), logLines(run, "free again")) << "held, then saved again";
    EXPECT_EQ(logLines(run, "running without saving"), 0u);
    EXPECT_EQ(logLines(run, "could not be saved"), 0u);
    std::ifstream stats(statsPath);
    std::stringstream text;
    text << stats.rdbuf();
    const Json worst = parseJson(text.str())["worst"];
    if (worst.size() > 0) std::printf("the run's worst frame: %.1f ms\n", worst[0]["ms"].num());
}

TEST(E2EStore, AStoreHeldExclusivelyIsLeftWithThePlayersCoins) {
    std::string data = freshDir("store-exclusive");
    const std::string path = data + "/UserDefault.sqlite";
    makeStore(path, 0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(exec(other, "BEGIN EXCLUSIVE;"), "");

    GameRun run = runGame(data, kWinTheFlies);
    exec(other, "ROLLBACK");
    sqlite3_close(other);

    ASSERT_EQ(run.status, 0) << run.stderrText;
    EXPECT_EQ(logLines(run, "KeyValueStore:") - logLines(run, "could not be saved"), 1u);
    EXPECT_EQ(logLines(run, "nothing could be read"), 1u);
    EXPECT_TRUE(brokenCopies(data).empty());
    EXPECT_EQ(rawCoins(path), 9000) << "the session's 101 coins never reach the file";
}

TEST(E2EStore, APartlyDamagedStoreKeepsThePlayersCoins) {
    std::string data = freshDir("store-damaged");
    const std::string path = data + "/UserDefault.sqlite";
    makeStore(path, 300);
    // Spoil the primary key's index (the table itself stays readable).
    int root = -1;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_data_1'", -1,
                                     &s, nullptr),
                  SQLITE_OK);
        if (sqlite3_step(s) == SQLITE_ROW) root = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
    ASSERT_GT(root, 1);
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(root - 1) * 4096);
        std::string junk(4096, '\xa5');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }

    GameRun run = runGame(data, kWinTheFlies);
    ASSERT_EQ(run.status, 0) << run.stderrText;
    EXPECT_EQ(logLines(run, "KeyValueStore:"), 1u);
    EXPECT_EQ(logLines(run, "kept the 301 values"), 1u);
    EXPECT_EQ(sentCoins(run), std::vector<std::string>{"9001"});
    EXPECT_EQ(rawCoins(path), 9001) << "the salvaged store is written again";
    EXPECT_EQ(brokenCopies(data).size(), 1u) << "the damaged file is kept beside it";
}
