// The key-value store during an arcade run the bot plays from the main menu:
// the frames of a running minigame begin no SQLite statement (reads come from
// memory; only a flush reaches SQLite), and a store another program holds for
// a while costs no frame a wait, its writes saved with the session's values
// once it is free.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "BotDriver.h"
#include "HeldStore.h"
#include "StageTest.h"
#include "bot/Autoplay.h"
#include "core/GameManager.h"
#include "engine/Director.h"
#include "engine/Store.h"
#include "frame/CommonLayer.h"
#include "screens/Menu.h"

namespace {

std::optional<long long> rawValue(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<long long> value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM data WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW) value = sqlite3_column_int64(s, 0);
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return value;
}

class StoreInPlay : public zqtest::SeededBotTest {
protected:
    void TearDown() override {
        engine::KeyValueStore::shared().setFlushListener(nullptr);
        engine::KeyValueStore::shared().setBusyTimeoutMs(3000);
        zqtest::SeededBotTest::TearDown();
    }

    // A minigame is running and has no result yet.
    static bool minigameRunning() {
        CommonLayer* overlay = zqtest::BotDriver::overlay();
        return overlay && !overlay->isPresentationMode() && overlay->getResult() == 0 &&
               zqtest::BotDriver::minigameLayer();
    }
};

TEST_F(StoreInPlay, MinigamesOfAnArcadeRunBeginNoSqliteStatement) {
    engine::KeyValueStore& store = engine::KeyValueStore::shared();
    int commits = 0;
    store.setFlushListener([&commits] { ++commits; });
    bot::Autoplay player;
    zqtest::BotDriver driver(*stage, player);
    engine::Director::shared().runWithScene(Menu::scene());

    const std::uint64_t start = engine::KeyValueStore::sqliteStatements();
    std::map<std::string, std::uint64_t> perMinigame;  // statements from its first frame to its card's end
    std::uint64_t inRunningFrames = 0;
    int minigameFrames = 0;
    std::string current;
    for (int i = 0; i < 60 * 60; ++i) {
        const bool wasRunning = minigameRunning();
        const std::uint64_t before = engine::KeyValueStore::sqliteStatements();
        driver.frame();
        const std::uint64_t cost = engine::KeyValueStore::sqliteStatements() - before;
        if (wasRunning && minigameRunning()) {
            inRunningFrames += cost;
            ++minigameFrames;
        }
        if (wasRunning) current = zqtest::BotDriver::minigameLayer()->className();
        if (!current.empty()) perMinigame[current] += cost;
    }
    const std::uint64_t total = engine::KeyValueStore::sqliteStatements() - start;
    for (const auto& [name, cost] : perMinigame) std::printf("SQLite statements with %s: %llu\n", name.c_str(),
                                                             static_cast<unsigned long long>(cost));
    std::printf("SQLite statements over the run: %llu in %d commits; %d frames of running minigames\n",
                static_cast<unsigned long long>(total), commits, minigameFrames);

    EXPECT_GE(perMinigame.size(), 3u) << "the bot played through several minigames";
    EXPECT_GT(minigameFrames, 600);
    EXPECT_EQ(inRunningFrames, 0u) << "the frames of running minigames read the store from memory";
    EXPECT_GT(commits, 0) << "the wins were saved";
    EXPECT_LE(total, 4u * static_cast<std::uint64_t>(commits)) << "every statement is one of a flush's";
}

TEST_F(StoreInPlay, AStoreHeldForAWhileCostsNoFrameAWaitAndGetsTheSessionsValues) {
    engine::KeyValueStore& store = engine::KeyValueStore::shared();
    const std::string path = store.path();
    bot::Autoplay player;
    zqtest::BotDriver driver(*stage, player);
    engine::Director::shared().runWithScene(Menu::scene());
    for (int i = 0; i < 30; ++i) driver.frame();

    // Another program takes the write lock and keeps it for the first minigames. Were a
    // frame's flush to wait for it (as long as the wait allowed here), the holder's deadline
    // would let go first.
    auto other = std::make_unique<zqtest::HeldStore>(path, "BEGIN IMMEDIATE",
                                                     "INSERT OR REPLACE INTO data VALUES('other', 1);");
    ASSERT_EQ(other->error(), "");
    store.setBusyTimeoutMs(120000);
    GameManager* game = GameManager::singleton();
    const int coinsBefore = game->getCoins();
    for (int i = 0; i < 60 * 25; ++i) driver.frame();
    EXPECT_TRUE(other->held()) << "no frame waited for the lock";
    EXPECT_GT(game->getCoins(), coinsBefore) << "the bot won coins meanwhile";
    EXPECT_TRUE(store.hasUnsavedWrites());
    EXPECT_EQ(rawValue(path, "savedCoins").value_or(100), coinsBefore);

    other->release();
    for (int i = 0; i < 60 * 5; ++i) driver.frame();
    // Now and then the frame loop's try comes a moment after a flush: a few more frames
    // with the real clock's quarter second past settle it.
    for (int i = 0; i < 100 && store.hasUnsavedWrites(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        driver.frame();
    }
    EXPECT_FALSE(store.hasUnsavedWrites());
    EXPECT_TRUE(store.isPersistent());
    EXPECT_EQ(rawValue(path, "savedCoins"), game->getCoins()) << "the session's coins reached the file";
    for (int n = 1; n <= GameManager::kMinigameCount; ++n) {
        if (game->getGamePlayed(n)) {
            EXPECT_EQ(rawValue(path, "game" + std::to_string(n) + "played"), 1) << n;
        }
    }
}

}  // namespace
