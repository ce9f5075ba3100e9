// Achievements, leaderboards and the host's game-service methods.
#include <set>

#include "CoreFixture.h"
#include "core/ServiceIds.h"

// Drives the game manager and compares what reached the host with what should have been sent, by
// method, signature and arguments. Calls pile up in the registry during a test, so cases that
// share one clear them in between. Besides the plain wrappers, the tests cover when achievements
// and scores are reported in arcade and single-minigame mode, and how the game carries on when the
// host lacks its methods or answers with the wrong type.
class CoreOnline : public CoreTest {
protected:
    // Climbs by level-ups alone, without finishing a minigame, and these report no achievements
    // themselves. It cannot go down: a level already passed is left as it is.
    void reachLevel(int level) {
        while (gm->getLevel() < level) gm->incLevel();
    }
};

TEST_F(CoreOnline, WrappersCallTheHostMethodsWithTheirSignatures) {
    struct Case {
        std::function<void()> call;
        const char* method;
        const char* signature;
        std::string args;
    };
    // The save string expected for updateState is built together with the table, before the calls
    // run; that works because none of them changes the progress it describes.
    const Case cases[] = {
        {[&] { gm->googleLogin(); }, "gameServicesSignIn", "()V", ""},
        {[&] { gm->googleLogout(); }, "gameServicesSignOut", "()V", ""},
        {[&] { EXPECT_TRUE(gm->googleIsConnected()); }, "gameServicesIsSignedIn", "()Z", ""},
        {[&] { gm->unlockAchievement("A"); }, "unlockAchievement", "(Ljava/lang/String;)V", "A"},
        {[&] { gm->incrementAchievement("B", 7); }, "incrementAchievement", "(Ljava/lang/String;I)V", "B,7"},
        {[&] { gm->updateTopScoreLeaderboard("C", -2); }, "updateTopScoreLeaderboard", "(Ljava/lang/String;I)V",
         "C,-2"},
        {[&] { gm->showAchievements(); }, "showAchievements", "()V", ""},
        {[&] { gm->showLeaderboards("D"); }, "showLeaderboards", "(Ljava/lang/String;)V", "D"},
        {[&] { gm->updateState(); }, "updateState", "(Ljava/lang/String;)V", gm->createSaveString()},
        {[&] { HostMethods::purchaseItem("pack1"); }, "purchaseItem", "(Ljava/lang/String;)V", "pack1"},
        {[&] { EXPECT_EQ(HostMethods::getPriceWithString(1), "$1"); }, "getPriceWithString",
         "(I)Ljava/lang/String;", "1"},
    };
    for (const Case& c : cases) {
        host.clearCalls();
        c.call();
        // Exactly one call, neither missing nor doubled; as an assertion it also stops the test
        // before the first element of an empty list is read.
        ASSERT_EQ(host.calls().size(), 1u) << c.method;
        EXPECT_EQ(host.calls()[0].className, "com/trelvangames/Zipquarry");
        EXPECT_EQ(host.calls()[0].method, c.method);
        EXPECT_EQ(host.calls()[0].signature, c.signature);
        EXPECT_EQ(calls(c.method), std::vector<std::string>{c.args});
    }
}

TEST_F(CoreOnline, WithoutTheHostMethodsTheGamePlaysOn) {
    host.unregisterAll();
    EXPECT_FALSE(gm->googleIsConnected());
    EXPECT_EQ(HostMethods::getPriceWithString(0), "");
    gm->playArcadeMode();
    // Takes the fresh 100 coins to 5100, past the 3000 that are worth an achievement, so the
    // missing host is met here as well as at the end of the run.
    gm->addCoins(5000);
    for (int i = 0; i < 3; ++i) gm->endMinigame(false);
    EXPECT_EQ(gm->getCoins(), 5100);
    EXPECT_EQ(gm->getLives(), 0);
    EXPECT_FALSE(host.calls().empty());
    // The attempts were made and recorded, but not one found a method.
    for (const auto& call : host.calls()) EXPECT_FALSE(call.found);
}

TEST_F(CoreOnline, OddHostAnswersReadAsSignedOutAndNoPrice) {
    host.unregisterAll();
    // Text where a boolean is due, and below an empty value where text is due: both must turn into
    // the default answer instead of an exception.
    host.registerStatic(HostMethods::kHostClass, "gameServicesIsSignedIn", "()Z",
                        [](auto&) { return engine::HostValue{std::string("yes")}; });
    host.registerStatic(HostMethods::kHostClass, "getPriceWithString", "(I)Ljava/lang/String;",
                        [](auto&) { return engine::HostValue{}; });
    EXPECT_FALSE(gm->googleIsConnected());
    EXPECT_EQ(HostMethods::getPriceWithString(0), "");
}

TEST_F(CoreOnline, ArcadeLevelAchievementsLowestFirst) {
    const std::vector<const char*> all = {ACH_ARCADE_LEVEL_10, ACH_ARCADE_LEVEL_20, ACH_ARCADE_LEVEL_30,
                                          ACH_ARCADE_LEVEL_40, ACH_ARCADE_LEVEL_50};
    // Level and number of achievements expected: one for each full ten levels, at most five. Level
    // 29 gives 2, level 49 gives 4 and level 90 still 5.
    const std::pair<int, int> cases[] = {{1, 0}, {9, 0}, {10, 1}, {11, 1}, {29, 2}, {30, 3}, {49, 4}, {50, 5}, {90, 5}};
    for (auto [level, reported] : cases) {
        // Needed for each case, since reachLevel can only climb.
        gm->resetForTests();
        host.clearCalls();
        reachLevel(level);
        gm->checkAchievements();
        // Takes the first entries of the list, so the order is checked too: level 30 must report
        // 10, 20 and 30 in turn.
        EXPECT_EQ(calls("unlockAchievement"), std::vector<std::string>(all.begin(), all.begin() + reported))
            << "level " << level;
    }
}

TEST_F(CoreOnline, TenthArcadeWinUnlocksAndLaterWinsReportAgain) {
    gm->playArcadeMode();
    for (int i = 0; i < 9; ++i) gm->endMinigame(true);
    EXPECT_TRUE(calls("unlockAchievement").empty());
    gm->endMinigame(true);
    EXPECT_EQ(calls("unlockAchievement"), std::vector<std::string>{ACH_ARCADE_LEVEL_10});
    gm->endMinigame(true);
    // Level 11 sends the level 10 achievement again; the game keeps no note of what it has already
    // reported.
    EXPECT_EQ(calls("unlockAchievement"), (std::vector<std::string>{ACH_ARCADE_LEVEL_10, ACH_ARCADE_LEVEL_10}));
}

TEST_F(CoreOnline, SingleMinigameModeReportsOnlyItsLevelFifty) {
    gm->runConcreteGame(1);
    // In arcade mode level 49 would report four achievements; here it must report none.
    reachLevel(49);
    gm->checkAchievements();
    EXPECT_TRUE(calls("unlockAchievement").empty());
    gm->endMinigame(true);
    EXPECT_EQ(gm->getLevel(), 50);
    std::vector<std::string> unlocked = calls("unlockAchievement");
    EXPECT_EQ(unlocked, std::vector<std::string>{ACH_SINGLE_LEVEL_50});
}

TEST_F(CoreOnline, RunEndAtScoreZeroSubmitsToTheLeaderboardOfItsMode) {
    gm->runConcreteGame(12);
    // Three losses use up the lives. The single entry expected shows that the first two submit
    // nothing and that a score of 0 is still sent.
    for (int i = 0; i < 3; ++i) gm->endMinigame(false);
    EXPECT_EQ(calls("updateTopScoreLeaderboard"), std::vector<std::string>{std::string(LEADERBOARD_MINIGAME_12) + ",0"});
}

TEST_F(CoreOnline, LeaderboardIdentifiers) {
    std::set<std::string> ids = {LEADERBOARD_ARCADE};
    for (int id = 1; id <= 12; ++id) {
        const char* board = gm->getMinigameLeaderboard(id);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(std::string(board).size(), 18u);
        ids.insert(board);
    }
    // Arcade plus twelve minigames. A set drops duplicates, so two equal identifiers would make
    // the count fall short; the eleven achievements below bring it to 24.
    EXPECT_EQ(ids.size(), 13u);
    for (int id : {0, 13, -5}) EXPECT_EQ(gm->getMinigameLeaderboard(id), nullptr);
    for (const char* ach : {ACH_ARCADE_STARTED, ACH_ALL_MINIGAMES_PLAYED, ACH_CONTINUE_USED, ACH_COINS_3000,
                            ACH_QUICK_WIN, ACH_ARCADE_LEVEL_10, ACH_ARCADE_LEVEL_20, ACH_ARCADE_LEVEL_30,
                            ACH_ARCADE_LEVEL_40, ACH_ARCADE_LEVEL_50, ACH_SINGLE_LEVEL_50}) {
        EXPECT_EQ(std::string(ach).size(), 18u);
        ids.insert(ach);
    }
    EXPECT_EQ(ids.size(), 24u);
}

TEST_F(CoreOnline, ShowCurrentLeaderboardByMode) {
    gm->showCurrentLeaderboard();
    gm->runConcreteGame(5);
    gm->showCurrentLeaderboard();
    // Id 0 has no leaderboard, as the lookup returns null outside 1 to 12.
    gm->setCurrentGameId(0);
    gm->showCurrentLeaderboard();  // no leaderboard: nothing is sent
    EXPECT_EQ(calls("showLeaderboards"), (std::vector<std::string>{LEADERBOARD_ARCADE, LEADERBOARD_MINIGAME_5}));
}
