// Run state, difficulty, time limit, registry and the arcade / single-minigame flow.
#include <algorithm>

#include "CoreFixture.h"
#include "core/ServiceIds.h"
#include "engine/Layer.h"
#include "frame/CommonLayer.h"
#include "frame/PresentationLayer.h"
#include "screens/GameOver.h"

namespace {

// Goes up one level at a time and has no way down: a target at or below the current level changes
// nothing, so a caller that needs a lower level must reset first.
void setLevel(GameManager* gm, int level) {
    while (gm->getLevel() < level) gm->incLevel();
}

// The scene queued by the last replace, once the director has switched to it.
engine::Scene* runningAfterFrame() {
    // One frame has to pass because a replace only queues the scene; asked before it, the director
    // would still report the scene that was running earlier.
    engine::Director::shared().mainLoop(1.0f / 60, nullptr);
    return engine::Director::shared().getRunningScene();
}

}  // namespace

class CoreRun : public CoreTest {};

TEST_F(CoreRun, StartUpStateAndReset) {
    EXPECT_EQ(gm->getLives(), 3);
    EXPECT_EQ(gm->getLevel(), 0);
    EXPECT_EQ(gm->getScore(), 0);
    EXPECT_EQ(gm->getContinues(), 2);
    EXPECT_EQ(gm->getSkips(), 2);
    EXPECT_EQ(gm->getCurrentGameId(), 0u);
    EXPECT_FALSE(gm->isSingleGameMode());

    // These calls move lives, level, score and skips off their start values, so the checks after
    // the reset cannot pass by accident. The minigame id is changed too, but it has to survive.
    gm->decLives();
    gm->incLevel();
    gm->setScore(77);
    gm->setSkips(0);
    gm->setCurrentGameId(7);
    gm->resetWholeGame();
    EXPECT_EQ(gm->getLives(), 3);
    EXPECT_EQ(gm->getLevel(), 0);
    EXPECT_EQ(gm->getScore(), 0);
    EXPECT_EQ(gm->getContinues(), 2);
    EXPECT_EQ(gm->getSkips(), 2);
    EXPECT_EQ(gm->getCurrentGameId(), 7u) << "the reset keeps the current minigame";
}

TEST_F(CoreRun, TimeLimitAndDifficultyByLevelAndMode) {
    // One row holds the time limit shared by both modes and the difficulty expected in arcade and
    // in single mode at the same level.
    struct Case {
        int level;
        double time;
        int arcade;
        int single;
    };
    // The limit is 8000 - 50 * level with a floor of 4000: level 19 gives 8000 - 950 = 7050, level
    // 80 reaches 4000 and level 500 stays there. The rows sit on both sides of each difficulty
    // step: levels 10 and 20 in arcade mode, 5 and 10 in single mode.
    const Case cases[] = {
        {0, 8000, 0, 0},  {4, 7800, 0, 0},  {5, 7750, 0, 1},  {9, 7550, 0, 1},   {10, 7500, 1, 2},
        {19, 7050, 1, 2}, {20, 7000, 2, 2}, {79, 4050, 2, 2}, {80, 4000, 2, 2}, {500, 4000, 2, 2},
    };
    for (const Case& c : cases) {
        // Needed in each pass: setLevel cannot lower the level, and the pass before left the
        // manager in single mode, which would spoil the arcade check.
        gm->resetForTests();
        setLevel(gm, c.level);
        EXPECT_EQ(gm->getMinigameTotalTime(), c.time) << "level " << c.level;
        EXPECT_EQ(gm->getDifficulty(), c.arcade) << "arcade, level " << c.level;
        // Switches to single mode but keeps the level, so the same level can be checked in both
        // modes. The repeated time check would give 8000 if the level had been reset.
        gm->runConcreteGame(1);
        EXPECT_EQ(gm->getDifficulty(), c.single) << "single, level " << c.level;
        EXPECT_EQ(gm->getMinigameTotalTime(), c.time) << "single, level " << c.level;
    }
}

TEST_F(CoreRun, RegistryTable) {
    // The empty entry at index 0 lets the minigame id, 1 to 12, serve as the index.
    const char* dirs[] = {"",
                          "1FliesGame",
                          "2CatchAnimalGame",
                          "3DontMoveGame",
                          "4CutFruitGame",
                          "5SpaceGame",
                          "6CalculatorGame",
                          "7AccelerometerBallGame",
                          "8CouplesGame",
                          "9FootballGame",
                          "10OrderingGame",
                          "11WhereIsWallyGame",
                          "12WhackAMoleGame"};
    for (int id = 1; id <= 12; ++id) {
        EXPECT_EQ(gm->getAssetsDirectoryFor(id), dirs[id]);
        // The two calls below take the minigame from the current id, unlike getAssetsDirectoryFor,
        // which gets it as an argument.
        gm->setCurrentGameId(id);
        EXPECT_EQ(gm->getAssetsDirectory(), dirs[id]);
        EXPECT_EQ(gm->isResistingMinigame(), id == 3 || id == 5 || id == 12) << id;
    }
    // Just below the range, just above it, negative and far out: lookups must answer with an empty
    // directory and a null node.
    for (int id : {0, 13, -1, 1000}) {
        EXPECT_EQ(gm->getAssetsDirectoryFor(id), "");
        EXPECT_EQ(gm->getMinigameNode(id), nullptr) << id;
    }
    const char* const classes[] = {"",
                                   "FliesGame",        "CatchAnimalGame", "DontMoveGame",          "CutFruitGame",
                                   "SpaceGame",        "CalculatorGame",  "AccelerometerBallGame", "CouplesGame",
                                   "FootballGame",     "OrderingGame",    "WhereIsWallyGame",      "WhackAMoleGame"};
    for (int id = 1; id <= 12; ++id) {
        engine::Node* node = gm->getMinigameNode(id);
        // A null node also gives a null cast, so this one assert covers a missing minigame and a
        // wrong base class before className() is called on the pointer.
        ASSERT_NE(dynamic_cast<engine::Layer*>(node), nullptr) << id;
        EXPECT_EQ(node->className(), classes[id]) << id;
    }
}

TEST_F(CoreRun, RandomPickFollowsTheGeneratorAndSkipsTheLastFour) {
    // A separate generator object in the same state as the game's own. Drawing from it leaves the
    // game's sequence alone, so the test can work out each pick in advance.
    engine::Rand48 reference = engine::Random::uniform();
    // Zero stands for an empty slot; it cannot equal a pick, since picks run from 1 to 12.
    int recent[4] = {0, 0, 0, 0};
    for (int pick = 0; pick < 300; ++pick) {
        int expected;
        // A draw whose remainder is 4 means minigame 5; if 5 is among the last four, another
        // number is drawn. Rejected draws use up numbers too, so the manager must reject in the
        // same way to stay in step over 300 picks.
        do {
            expected = static_cast<int>(reference.next() % 12) + 1;
        } while (std::find(std::begin(recent), std::end(recent), expected) != std::end(recent));
        // Moves the oldest id to the end, where the new one overwrites it: {3, 7, 1, 9} becomes
        // {7, 1, 9, 3} and, with pick 5, {7, 1, 9, 5}.
        std::rotate(std::begin(recent), std::begin(recent) + 1, std::end(recent));
        recent[3] = expected;

        ASSERT_EQ(gm->peekNextRandomMinigame(), expected) << "pick " << pick << ", looked at ahead";
        ASSERT_EQ(gm->peekNextRandomMinigame(), expected) << "looking ahead draws nothing";
        gm->getOneRandomMiniGame();
        ASSERT_EQ(static_cast<int>(gm->getCurrentGameId()), expected) << "pick " << pick;
        // The manager's list must match in order as well, oldest first.
        ASSERT_TRUE(std::equal(std::begin(recent), std::end(recent), gm->getRecentlyPlayed()));
    }
}

TEST_F(CoreRun, SingleMinigameModeLeavesTheRecentListAlone) {
    // The arcade start picks one minigame and the three calls below pick three more, so all four
    // slots hold real ids.
    gm->playArcadeMode();
    gm->runRandomGame();
    gm->runRandomGame();
    gm->runRandomGame();
    // The ids are copied out, so the comparison below does not read the same memory twice through
    // the returned pointer.
    const std::vector<int> before(gm->getRecentlyPlayed(), gm->getRecentlyPlayed() + 4);
    // The oldest id is the telling choice: if single mode recorded it, {a, b, c, d} would turn
    // into {b, c, d, a} and the comparison would fail.
    gm->runConcreteGame(before[0]);
    EXPECT_EQ(std::vector<int>(gm->getRecentlyPlayed(), gm->getRecentlyPlayed() + 4), before);
    EXPECT_EQ(static_cast<int>(gm->getCurrentGameId()), before[0]);
    EXPECT_TRUE(gm->isSingleGameMode());

    // A new arcade run still avoids the last four of the previous run.
    gm->playArcadeMode();
    EXPECT_FALSE(gm->isSingleGameMode());
    EXPECT_EQ(std::count(before.begin(), before.end(), static_cast<int>(gm->getCurrentGameId())), 0);
}

TEST_F(CoreRun, ArcadeStartResetsPlaysGameMusicAndCountsTheRun) {
    gm->decLives();
    gm->setScore(9);
    gm->playArcadeMode();
    EXPECT_EQ(gm->getLives(), 3);
    EXPECT_EQ(gm->getScore(), 0);
    EXPECT_EQ(audio.musicPath(), "Sounds/SONG_circumspection_an_aggressive_synth_riff_with_a_jazzy_city_feel.ogg");
    // A recorded call is its arguments joined by commas, here the achievement id and the step of
    // 1. Comparing the whole vector also proves that there was just one such call.
    EXPECT_EQ(calls("incrementAchievement"), std::vector<std::string>{std::string(ACH_ARCADE_STARTED) + ",1"});
    // The id is 0 at start-up, so a value from 1 to 12 shows that the arcade start has picked a
    // minigame.
    EXPECT_GE(gm->getCurrentGameId(), 1u);
    EXPECT_LE(gm->getCurrentGameId(), 12u);
}

TEST_F(CoreRun, TitleSceneHasTheCardUnderThePresentationOverlay) {
    gm->runConcreteGame(1);
    engine::Scene* scene = runningAfterFrame();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 2u);
    engine::Node* card = scene->getChildByTag(0);
    auto* overlay = dynamic_cast<CommonLayer*>(scene->getChildByTag(1));
    // Stops the test on a missing child as well as on a wrong type, before getZOrder() is called
    // on the card.
    ASSERT_NE(dynamic_cast<PresentationLayer*>(card), nullptr);
    ASSERT_NE(overlay, nullptr);
    // The higher z-order draws the overlay over the card.
    EXPECT_EQ(card->getZOrder(), 0);
    EXPECT_EQ(overlay->getZOrder(), 1);
    EXPECT_TRUE(overlay->isPresentationMode());
}

TEST_F(CoreRun, MinigameSceneHasTheMinigameUnderTheOverlay) {
    gm->runConcreteGame(1);
    // Called before any frame has run, so the minigame scene takes the place of the title scene
    // that runConcreteGame queued.
    gm->executeGame();
    engine::Scene* scene = runningAfterFrame();
    ASSERT_NE(scene, nullptr);
    engine::Node* minigame = scene->getChildByTag(0);
    auto* overlay = dynamic_cast<CommonLayer*>(scene->getChildByTag(1));
    ASSERT_NE(minigame, nullptr);
    // With the null check above, a failed cast means that a node is there and that it is not the
    // title card.
    EXPECT_EQ(dynamic_cast<PresentationLayer*>(minigame), nullptr);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(minigame->getZOrder(), 0);
    EXPECT_EQ(overlay->getZOrder(), 1);
    EXPECT_FALSE(overlay->isPresentationMode());
}

TEST_F(CoreRun, AnIdOutsideTheRegistryLeavesTheTitleSceneInPlace) {
    for (int id : {0, 13, -1}) {
        // Each pass starts from a new title scene. The bad id has to be set afterwards, because
        // runConcreteGame sets the current id itself.
        gm->runConcreteGame(1);
        engine::Scene* title = runningAfterFrame();
        gm->setCurrentGameId(id);
        gm->executeGame();
        // The same scene pointer after a further frame shows that executeGame queued nothing.
        EXPECT_EQ(runningAfterFrame(), title) << id;
    }
}

TEST_F(CoreRun, WinRaisesTheLevelAndNeverEndsTheRun) {
    gm->playArcadeMode();
    // With one life left, a win that cost a life would end the run at once.
    gm->decLives();
    gm->decLives();
    for (int i = 0; i < 12; ++i) gm->endMinigame(true);
    EXPECT_EQ(gm->getLevel(), 12);
    EXPECT_EQ(gm->getLives(), 1);
    engine::Scene* scene = runningAfterFrame();
    EXPECT_NE(dynamic_cast<PresentationLayer*>(scene->getChildByTag(0)), nullptr) << "a title scene follows";
}

TEST_F(CoreRun, LossWithLivesLeftMovesOnToAnotherMinigame) {
    gm->playArcadeMode();
    const unsigned lost = gm->getCurrentGameId();
    gm->endMinigame(false);
    EXPECT_EQ(gm->getLives(), 2);
    // The lost minigame is among the last four picks, so the next pick cannot repeat it.
    EXPECT_NE(gm->getCurrentGameId(), lost);
    EXPECT_TRUE(calls("updateTopScoreLeaderboard").empty());
}

TEST_F(CoreRun, LastLossAtScoreZeroSavesAndSubmitsAndShowsGameOver) {
    gm->playArcadeMode();
    // Two lives are taken directly, which makes the single loss below the one that ends the run.
    gm->decLives();
    gm->decLives();
    gm->endMinigame(false);
    EXPECT_EQ(gm->getLives(), 0);
    // A score of 0 is submitted like any other.
    EXPECT_EQ(calls("updateTopScoreLeaderboard"), std::vector<std::string>{std::string(LEADERBOARD_ARCADE) + ",0"});
    engine::Scene* scene = runningAfterFrame();
    ASSERT_NE(scene, nullptr);
    // The game over scene has no overlay beside it; the count also guards the front() call below.
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<GameOver*>(scene->getChildren().front()), nullptr);
}

TEST_F(CoreRun, SingleMinigameRunReplaysTheSameMinigameAndSavesItsRecord) {
    gm->runConcreteGame(4);
    gm->endMinigame(true);
    EXPECT_EQ(gm->getCurrentGameId(), 4u);
    EXPECT_TRUE(gm->isSingleGameMode());
    gm->setScore(250);
    // Three losses use up the three lives. Only the last one ends the run, hence the single
    // leaderboard entry below.
    for (int i = 0; i < 3; ++i) gm->endMinigame(false);
    EXPECT_EQ(gm->getGameRecord(4), 250);
    // The 250 points go to the record of minigame 4 and leave the arcade record alone.
    EXPECT_EQ(gm->getArcadeModeRecord(), 0);
    EXPECT_EQ(calls("updateTopScoreLeaderboard"),
              std::vector<std::string>{std::string(LEADERBOARD_MINIGAME_4) + ",250"});
}

TEST_F(CoreRun, FirstEndOfAMinigameStoresItsPlayedFlagOnce) {
    gm->runConcreteGame(6);
    gm->endMinigame(true);
    EXPECT_TRUE(gm->getGamePlayed(6));
    EXPECT_EQ(calls("incrementAchievement"), std::vector<std::string>{std::string(ACH_ALL_MINIGAMES_PLAYED) + ",1"});
    EXPECT_EQ(calls("updateState").size(), 1u);
    // The flag is already set at this second end, so both call counts must stay at 1.
    gm->endMinigame(true);
    EXPECT_EQ(calls("incrementAchievement").size(), 1u);
    EXPECT_EQ(calls("updateState").size(), 1u) << "a second end sends no save string";
}

TEST_F(CoreRun, RunEndWithEveryMinigamePlayedReportsTheCollection) {
    // With the flags set beforehand, no end below counts as a first play, and the one achievement
    // call can come only from the end of the run.
    for (int id = 1; id <= 12; ++id) gm->setGamePlayed(id, true);
    gm->runConcreteGame(3);
    for (int i = 0; i < 3; ++i) gm->endMinigame(false);
    EXPECT_EQ(calls("incrementAchievement"), std::vector<std::string>{std::string(ACH_ALL_MINIGAMES_PLAYED) + ",99"});

    host.clearCalls();
    gm->setGamePlayed(12, false);
    // Gives the three lives back and keeps minigame 3 as the current one. Its flag is still set,
    // so no first-play call can slip into the empty list checked below.
    gm->resetWholeGame();
    for (int i = 0; i < 3; ++i) gm->endMinigame(false);
    EXPECT_TRUE(calls("incrementAchievement").empty()) << "eleven of twelve is not the whole collection";
}

TEST_F(CoreRun, ContinuesAndTheContinueAchievement) {
    gm->playArcadeMode();
    // Five wins bring the level to 5, which together with the score of 40 must outlast the
    // continue.
    for (int i = 0; i < 5; ++i) gm->endMinigame(true);
    gm->setScore(40);
    for (int i = 0; i < 3; ++i) gm->endMinigame(false);
    ASSERT_EQ(gm->getLives(), 0);

    gm->continueGame();
    EXPECT_EQ(gm->getLives(), 3);
    EXPECT_EQ(gm->getContinues(), 1);
    EXPECT_EQ(gm->getLevel(), 5);
    EXPECT_EQ(gm->getScore(), 40);
    EXPECT_FALSE(gm->isSingleGameMode());
    EXPECT_TRUE(calls("unlockAchievement").empty());

    // The second continue takes the count from 1 to 0, and only then is the achievement unlocked;
    // the first one left the list empty.
    for (int i = 0; i < 3; ++i) gm->endMinigame(false);
    gm->continueGame();
    EXPECT_EQ(gm->getContinues(), 0);
    EXPECT_EQ(calls("unlockAchievement"), std::vector<std::string>{ACH_CONTINUE_USED});
}

TEST_F(CoreRun, ContinueInSingleMinigameModeStaysOnTheMinigame) {
    // Outside arcade mode the same id must come back after a continue instead of a random pick.
    gm->runConcreteGame(9);
    for (int i = 0; i < 3; ++i) gm->endMinigame(false);
    gm->continueGame();
    EXPECT_EQ(gm->getCurrentGameId(), 9u);
    EXPECT_TRUE(gm->isSingleGameMode());
}
