// Stored values the game never writes (past 32 bits, reals, text), as another
// version, a tool or a damaged sync could leave them: GameManager reads them
// saturated into the int range, flags set when not zero, as the save-string
// merge already reads its fields.
#include <sqlite3.h>

#include <climits>

#include "CoreFixture.h"
#include "engine/Dictionary.h"

class CoreStoredValues : public CoreTest {
protected:
    // Writes straight into the store's file, past the engine, and opens the store again
    // (it reads its file once, when opened).
    void storeRaw(const std::string& key, const std::string& sqlValue) {
        engine::KeyValueStore& store = engine::KeyValueStore::shared();
        const std::string path = store.path();
        store.close();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        const std::string text = "INSERT OR REPLACE INTO data(key, value) VALUES('" + key + "', " + sqlValue + ")";
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
        ASSERT_TRUE(store.open(path));
    }
};

TEST_F(CoreStoredValues, CoinsAndRecordsPastTheIntRangeAreSaturated) {
    storeRaw("savedCoins", "3000000000");
    storeRaw("arcadeModeRecord", "-3000000000");
    storeRaw("game3record", "1e20");
    storeRaw("game4record", "'4294967296'");
    EXPECT_EQ(gm->getCoins(), INT_MAX) << "not -1294967295";
    EXPECT_EQ(gm->getArcadeModeRecord(), INT_MIN);
    EXPECT_EQ(gm->getGameRecord(3), INT_MAX);
    EXPECT_EQ(gm->getBestScoreInMinigame(4), INT_MAX);
    EXPECT_EQ(gm->createSaveString().substr(0, 23), std::to_string(INT_MIN) + ";" + std::to_string(INT_MAX) + ";");
    gm->addCoins(1);
    EXPECT_EQ(gm->getCoins(), INT_MAX) << "saturated, never wrapped";
    gm->saveRecordForGame(5);  // below the saturated record: kept
    EXPECT_EQ(gm->getGameRecord(3), INT_MAX);
}

TEST_F(CoreStoredValues, APlayedFlagIsSetWhenItsValueIsNotZero) {
    storeRaw("game1played", "4294967296");
    storeRaw("game2played", "0.5");
    storeRaw("game3played", "-4294967296");
    storeRaw("game4played", "0");
    EXPECT_TRUE(gm->getGamePlayed(1)) << "4294967296 is not 0";
    EXPECT_TRUE(gm->hasEverBeenPlayed(2));
    EXPECT_TRUE(gm->getGamePlayed(3));
    EXPECT_FALSE(gm->getGamePlayed(4));
    EXPECT_EQ(gm->howManyGamesUnlocked(), 3);
    EXPECT_EQ(gm->createSaveString().substr(0, 14), "0;100;1;0;1;0;");
}

TEST_F(CoreStoredValues, ALanguagePastTheIntRangeIsNotSpanish) {
    storeRaw("savedLanguage", "4294967298");  // 2 once wrapped to 32 bits
    EXPECT_EQ(gm->getLanguage(), INT_MAX);
    EXPECT_STREQ(gm->getLanguageLabel(), "En");
    engine::Dictionary* texts = gm->getCurrentDictionary();
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->stringForKey("youWin"), "You win!");
    storeRaw("savedMusicIsEnabled", "4294967296");
    storeRaw("savedSoundEffectsAreEnabled", "0.0");
    EXPECT_TRUE(gm->getMusicEnabled());
    EXPECT_FALSE(gm->getSoundEffectsEnabled());
}
