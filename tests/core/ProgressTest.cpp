// The progress store, its keys and defaults, coins, records and the save string exchange.
#include <climits>

#include "CoreFixture.h"
#include "app/HostCallbacks.h"
#include "core/ServiceIds.h"

// Follows the player's progress along its routes: setters into the key-value store, coins and
// records out to the host, and save strings back in. A save string holds the arcade record, the
// coins, then a played flag and a record for each of twelve minigames, 26 fields that each end in
// a semicolon. Loading one merges it into what is stored, so the tests set local values first and
// then check which side won.
class CoreProgress : public CoreTest {
protected:
    // Filler for the minigame part of a save string: zeros(3) is "0;0;0;", and zeros(24) covers
    // all twelve minigames.
    static std::string zeros(int fields) {
        std::string s;
        for (int i = 0; i < fields; ++i) s += "0;";
        return s;
    }
};

TEST_F(CoreProgress, FreshInstallation) {
    EXPECT_EQ(gm->getCoins(), 100);
    EXPECT_EQ(gm->getArcadeModeRecord(), 0);
    for (int n = 0; n <= 12; ++n) {
        EXPECT_EQ(gm->getGameRecord(n), 0);
        EXPECT_FALSE(gm->getGamePlayed(n));
        EXPECT_FALSE(gm->hasEverBeenPlayed(n));
    }
    EXPECT_EQ(gm->howManyGamesUnlocked(), 0);
    EXPECT_EQ(gm->createSaveString(), "0;100;" + zeros(24));
    EXPECT_EQ(HostCallbacks::returnSaveString(), gm->createSaveString());
}

TEST_F(CoreProgress, KeysOfEachMinigameAndOutOfRangeIds) {
    auto& store = engine::KeyValueStore::shared();
    gm->setGameRecord(7, 31);
    gm->setGamePlayed(7, true);
    gm->setGameRecord(0, 5);
    gm->setGamePlayed(0, true);
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(store.getIntegerForKey("game7record", -1), 31);
    EXPECT_TRUE(store.getBoolForKey("game7played", false));
    EXPECT_EQ(store.getIntegerForKey("game0record", -1), 5);
    EXPECT_EQ(gm->getBestScoreInMinigame(7), 31);
    EXPECT_EQ(gm->howManyGamesUnlocked(), 1) << "id 0 is not a minigame";

    // Ids outside 0 to 12 are ignored when written and read as 0 or false, and no stray record key
    // may appear in the store.
    for (int n : {13, -1, 100}) {
        gm->setGameRecord(n, 9);
        gm->setGamePlayed(n, true);
        EXPECT_EQ(gm->getGameRecord(n), 0);
        EXPECT_FALSE(gm->getGamePlayed(n));
        EXPECT_FALSE(store.hasKey("game" + std::to_string(n) + "record"));
    }
    gm->setCoins(55);
    gm->setArcadeModeRecord(66);
    EXPECT_EQ(store.getIntegerForKey("savedCoins", 0), 55);
    EXPECT_EQ(store.getIntegerForKey("arcadeModeRecord", 0), 66);
}

TEST_F(CoreProgress, BestScoreByMode) {
    gm->setArcadeModeRecord(80);
    gm->setGameRecord(2, 20);
    EXPECT_EQ(gm->getBestScore(), 80);
    EXPECT_EQ(gm->getBestScoreArcadeMode(), 80);
    // Starting a single minigame switches the best score from the arcade record, 80, to that
    // minigame's own, 20.
    gm->runConcreteGame(2);
    EXPECT_EQ(gm->getBestScore(), 20);
}

TEST_F(CoreProgress, AddCoinsSendsTheSaveStringAndReportsThreeThousand) {
    struct Case {
        int start, change, total;
        bool unlock;
    };
    // The total after the change decides: 3010 less 25 is 2985 and unlocks nothing, while 3100
    // less 25 is 3075 and does, although coins were spent. Sums beyond the range of int stop at
    // its ends, so INT_MAX - 5 plus 100 gives INT_MAX.
    const Case cases[] = {
        {3010, -25, 2985, false}, {2999, 1, 3000, true},       {3100, -25, 3075, true},
        {100, 1, 101, false},     {INT_MAX - 5, 100, INT_MAX, true}, {-10, INT_MIN, INT_MIN, false},
    };
    for (const Case& c : cases) {
        host.clearCalls();
        gm->setCoins(c.start);
        gm->addCoins(c.change);
        EXPECT_EQ(gm->getCoins(), c.total) << c.start << " + " << c.change;
        // One message, and it already carries the new total, so the coins are stored before the
        // state is sent. It also shows that setCoins sends nothing by itself.
        EXPECT_EQ(calls("updateState"), std::vector<std::string>{gm->createSaveString()});
        EXPECT_EQ(calls("unlockAchievement"),
                  c.unlock ? std::vector<std::string>{ACH_COINS_3000} : std::vector<std::string>{})
            << c.start << " + " << c.change;
    }
}

TEST_F(CoreProgress, ArcadeRecordIsSubmittedAlwaysAndSavedOnlyWhenBeaten) {
    gm->setArcadeModeRecord(100);
    gm->saveRecordForArcadeMode(60);
    EXPECT_EQ(gm->getArcadeModeRecord(), 100);
    EXPECT_EQ(calls("updateTopScoreLeaderboard"), std::vector<std::string>{std::string(LEADERBOARD_ARCADE) + ",60"});
    EXPECT_TRUE(calls("updateState").empty());

    gm->saveRecordForArcadeMode(140);
    EXPECT_EQ(gm->getArcadeModeRecord(), 140);
    ASSERT_EQ(calls("updateState").size(), 1u);
    // The arcade record is the first field, so the state sent must already contain the new 140.
    EXPECT_EQ(calls("updateState")[0].substr(0, 4), "140;");
    // The submission goes out before the record is stored.
    EXPECT_EQ(host.calls().front().method, "updateTopScoreLeaderboard");
}

TEST_F(CoreProgress, MinigameRecordIsSavedWhenBeatenAndSubmittedAlways) {
    // Records are saved under the current minigame, so it has to be chosen first.
    gm->setCurrentGameId(11);
    gm->saveRecordForGame(30);
    gm->saveRecordForGame(10);
    EXPECT_EQ(gm->getGameRecord(11), 30);
    // 30 beats the initial 0 and is saved; 10 does not beat 30, so no second state goes out.
    EXPECT_EQ(calls("updateState").size(), 1u);
    EXPECT_EQ(calls("updateTopScoreLeaderboard"),
              (std::vector<std::string>{std::string(LEADERBOARD_MINIGAME_11) + ",30",
                                        std::string(LEADERBOARD_MINIGAME_11) + ",10"}));
}

TEST_F(CoreProgress, FourFieldTextMergesAsFarAsItGoes) {
    // Drops the lines logged so far, because the whole log is compared below.
    logLines.clear();
    // Only 4 of the 26 fields: the text ends after minigame 1. What was read is kept, and the rest
    // stays at its defaults.
    HostCallbacks::dataLoaded("35;412;1;17;");
    EXPECT_EQ(gm->getArcadeModeRecord(), 35);
    EXPECT_EQ(gm->getCoins(), 412);
    EXPECT_TRUE(gm->getGamePlayed(1));
    EXPECT_EQ(gm->getGameRecord(1), 17);
    for (int n = 2; n <= 12; ++n) {
        EXPECT_FALSE(gm->getGamePlayed(n));
        EXPECT_EQ(gm->getGameRecord(n), 0);
    }
    const std::vector<std::string> expected = {
        "saveData ---- string received: 35;412;1;17;",
        "saveData -------- LOAD: 35;412;1;17;",
        "ArcadeModeRecord: 35",
        "Coins: 412",
        "Game[1]played: 1",
        "Game[1]record: 17",
        "saveData ended before expected",
    };
    EXPECT_EQ(logLines, expected);
    EXPECT_TRUE(calls("updateState").empty()) << "a merge sends nothing back";
}

TEST_F(CoreProgress, MergeKeepsTheHigherValueAndNeverClearsAFlag) {
    gm->setCoins(500);
    gm->setArcadeModeRecord(90);
    gm->setGamePlayed(3, true);
    gm->setGameRecord(3, 44);
    // Two leading fields, two minigames of zeros, then flag 0 and record 10 for minigame 3. All of
    // it is below the local values, so nothing may change.
    gm->dataLoaded("20;300;0;0;0;0;0;10;" + zeros(18));
    EXPECT_EQ(gm->getCoins(), 500);
    EXPECT_EQ(gm->getArcadeModeRecord(), 90);
    EXPECT_TRUE(gm->getGamePlayed(3));
    EXPECT_EQ(gm->getGameRecord(3), 44);

    // Two fields more than the format has; the surplus 7s are ignored without a complaint in the
    // log.
    gm->dataLoaded("20;800;" + zeros(24) + "7;7;");
    EXPECT_EQ(gm->getCoins(), 800) << "coins spent locally come back from a richer cloud save";
    EXPECT_FALSE(logged("saveData ended before expected"));
}

TEST_F(CoreProgress, OddLoadedTexts) {
    gm->setCoins(250);
    gm->dataLoaded("");
    EXPECT_TRUE(logged("saveData -------- LOAD EMPTY"));
    gm->dataLoaded(";;;");
    // Fields that are no numbers count for nothing, and the huge negative amount cannot lower the
    // 250 coins because the higher value wins.
    gm->dataLoaded("abc;-99999999999;x1;junk;");
    EXPECT_EQ(gm->getCoins(), 250);
    EXPECT_FALSE(gm->getGamePlayed(1));
    gm->dataLoaded("99999999999999;99999999999999;");
    EXPECT_EQ(gm->getArcadeModeRecord(), INT_MAX) << "an oversized number saturates instead of wrapping";
    EXPECT_EQ(gm->getCoins(), INT_MAX);
}
