// Whack-a-mole: the tuning, holes and appearance range on their own; the
// landscape and the moles' schedule per difficulty; hits through real taps
// (under the ground, two moles at once, misses), the loss of a missed mole,
// the win at time-out, the full holes, the shortest time limit; the bot; and
// golden shots under the overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "BotDriver.h"
#include "GoldenImage.h"
#include "SceneFinders.h"
#include "StageTest.h"
#include "bot/Autoplay.h"
#include "core/GameManager.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "frame/CommonLayer.h"
#include "minigames/WhackAMoleGame.h"

namespace {

const char* const kHit = "Sounds/right_hook.mp3";
const char* const kMole = "12WhackAMoleGame/mole.png";
const char* const kWhacked = "12WhackAMoleGame/mole2.png";

const zqtest::GoldenImages kGolden(ZQ_MINIGAME_GOLDEN_DIR, ZQ_MINIGAME_OUTPUT_DIR, zqtest::kScreenTolerance);

// --- The rules on their own -------------------------------------------------

TEST(MinigameWhackAMoleRules, TuningByDifficulty) {
    struct Row {
        int difficulty, count;
        float moveTime;
    };
    for (const Row& row : {Row{0, 8, 1.0f}, Row{1, 10, 0.85f}, Row{2, 12, 0.7f}, Row{3, 12, 0.7f}}) {
        const WhackAMoleGame::Tuning tuning = WhackAMoleGame::tuningFor(row.difficulty);
        EXPECT_EQ(tuning.molesCount, row.count) << "difficulty " << row.difficulty;
        EXPECT_FLOAT_EQ(tuning.moleMoveTime, row.moveTime) << "difficulty " << row.difficulty;
    }
}

TEST(MinigameWhackAMoleRules, AppearanceRangeLeavesOneRiseAndOneSinking) {
    struct Row {
        double totalMs;
        float moveTime;
        int range;
    };
    for (const Row& row : {Row{8000, 1.0f, 6000}, Row{8000, 0.7f, 6600}, Row{6000, 0.85f, 4300},
                           Row{4000, 0.85f, 2300}, Row{4000, 0.7f, 2600}, Row{4000, 1.0f, 2000}})
        EXPECT_EQ(WhackAMoleGame::appearanceRange(row.totalMs, row.moveTime), row.range)
            << row.totalMs << " ms, " << row.moveTime << " s";
}

TEST(MinigameWhackAMoleRules, HolesInThreeRowsBehindTheirGround) {
    EXPECT_EQ(WhackAMoleGame::holePoint(0), (engine::Vec2{50, 63}));
    EXPECT_EQ(WhackAMoleGame::holePoint(1), (engine::Vec2{155, 44}));
    EXPECT_EQ(WhackAMoleGame::holePoint(5), (engine::Vec2{251, 184}));
    EXPECT_EQ(WhackAMoleGame::holePoint(8), (engine::Vec2{251, 304}));
    const int zOrders[] = {18, 20, 18, 12, 14, 10, 4, 6, 2};
    for (int hole = 0; hole < WhackAMoleGame::kHoleCount; ++hole)
        EXPECT_EQ(WhackAMoleGame::holeZOrder(hole), zOrders[hole]) << "hole " << hole;
}

// --- On the stage -------------------------------------------------------------

class MinigameWhackAMole : public zqtest::StageTest {
protected:
    // The minigame scene as the game builds it, at `level`, on stage.
    void start(int level = 0) {
        GameManager* game = GameManager::singleton();
        for (int i = 0; i < level; ++i) game->incLevel();
        game->setCurrentGameId(12);
        engine::Director::shared().runWithScene(engine::Scene::create());
        stage->advanceFrames(1);
        game->executeGame();
        stage->advanceFrames(1);
        ASSERT_NE(moles(), nullptr);
        ASSERT_NE(overlay(), nullptr);
    }
    // As start(), with no scheduled appearances: the test takes moles out itself.
    void startQuiet() {
        start();
        moles()->stopAllActions();
    }
    engine::Scene* scene() const { return engine::Director::shared().getRunningScene(); }
    WhackAMoleGame* moles() const { return dynamic_cast<WhackAMoleGame*>(scene()->getChildByTag(0)); }
    CommonLayer* overlay() const { return dynamic_cast<CommonLayer*>(scene()->getChildByTag(1)); }
    engine::Sprite* mole(int i) const { return moles()->getMoleSprite(i); }
    engine::Vec2 headOf(int i) const { return mole(i)->getPosition() + engine::Vec2{0, -10}; }
    // A tap is judged when the finger lifts, one frame after it went down.
    void tapAt(engine::Vec2 at) { stage->tap(at, 1); }
    // One frame: a tap on the first mole out and not yet hit, or a wait when there is none.
    void tapOneOrWait() {
        for (int i = 0; i < moles()->getMolesTakenOut(); ++i)
            if (!moles()->isMoleWhacked(i)) return tapAt(headOf(i));
        stage->advanceFrames(1);
    }
    // Hits every mole as it comes, until the result.
    void whackUntilTheEnd(double maxSeconds) {
        for (int frame = 0; frame < maxSeconds * 60 && overlay()->getResult() == 0; ++frame) tapOneOrWait();
    }
};

TEST_F(MinigameWhackAMole, LandscapeOfFifteenPicturesStackedBetweenTheHoles) {
    start();
    EXPECT_TRUE(moles()->isTouchEnabled());
    struct Row {
        const char* path;
        float y;
        int z;
    };
    const Row rows[] = {
        {"capa1", 0, 22},    {"capa2", 0, 21},    {"capa3", 44, 19},    {"capa4", 63, 17},
        {"capa4-5", 0, 16},  {"capa5", 107, 15},  {"capa6", 154, 13},   {"capa7", 176, 11},
        {"capa8", 184, 9},   {"capa8-5", 0, 8},   {"capa9", 231, 7},    {"capa10", 270, 5},
        {"capa11", 298, 3},  {"capa12", 304, 1},
    };
    for (const Row& row : rows) {
        const auto found = zqtest::spritesShowing(moles(), std::string("12WhackAMoleGame/") + row.path + ".png");
        ASSERT_EQ(found.size(), 1u) << row.path;
        EXPECT_EQ(found[0]->getPosition(), (engine::Vec2{160, row.y})) << row.path;
        EXPECT_EQ(found[0]->getAnchorPoint(), (engine::Vec2{0.5f, 0})) << row.path;
        EXPECT_EQ(found[0]->getZOrder(), row.z) << row.path;
    }
    const auto background = zqtest::spritesShowing(moles(), "12WhackAMoleGame/background.png");
    ASSERT_EQ(background.size(), 1u);
    EXPECT_EQ(background[0]->getPosition(), (engine::Vec2{160, 240}));
    EXPECT_EQ(background[0]->getZOrder(), 0);
}

class MinigameWhackAMoleByDifficulty : public MinigameWhackAMole, public ::testing::WithParamInterface<int> {};

TEST_P(MinigameWhackAMoleByDifficulty, EveryMoleComesOutOfAHoleAndIsOutForTwoMoveTimes) {
    start(10 * GetParam());
    ASSERT_EQ(GameManager::singleton()->getDifficulty(), GetParam());
    const WhackAMoleGame::Tuning tuning = WhackAMoleGame::tuningFor(GetParam());
    EXPECT_EQ(moles()->getMolesCount(), tuning.molesCount);
    EXPECT_FLOAT_EQ(moles()->getMoleMoveTime(), tuning.moleMoveTime);
    const double limitSeconds = GameManager::singleton()->getMinigameTotalTime() / 1000.0;

    // Follow each mole from the frame it is taken out: which hole, how high, how long.
    int seen = 0;
    std::vector<int> bornFrame(WhackAMoleGame::kMaxMoles, -1), hole(WhackAMoleGame::kMaxMoles, -1);
    for (int frame = 0; frame < limitSeconds * 60 - 4; ++frame) {
        for (; seen < moles()->getMolesTakenOut(); ++seen) {
            bornFrame[seen] = frame;
            for (int h = 0; h < WhackAMoleGame::kHoleCount; ++h)
                if (WhackAMoleGame::holePoint(h).x == mole(seen)->getPositionX()) {
                    const float rise = mole(seen)->getPositionY() - WhackAMoleGame::holePoint(h).y;
                    if (rise >= -0.01f && rise < 5) hole[seen] = h;
                }
            ASSERT_GE(hole[seen], 0) << "mole " << seen << " starts on a hole's point";
            EXPECT_EQ(mole(seen)->getZOrder(), WhackAMoleGame::holeZOrder(hole[seen]));
            EXPECT_EQ(mole(seen)->getAnchorPoint(), (engine::Vec2{0.5f, 1}));
            // (a tap on a mole above may already have hit it: the boxes of two rows overlap)
            EXPECT_TRUE(zqtest::shows(mole(seen), moles()->isMoleWhacked(seen) ? kWhacked : kMole));
        }
        // Keep the play going: every mole is hit soon, so nothing is lost.
        tapOneOrWait();
    }
    EXPECT_EQ(moles()->getMolesTakenOut(), tuning.molesCount) << "all have come out before the end";
    for (int i = 0; i < tuning.molesCount; ++i) {
        // Every mole ends ten points below its hole's point, hidden, and frees its hole.
        EXPECT_FLOAT_EQ(mole(i)->getPositionY(), WhackAMoleGame::holePoint(hole[i]).y - 10) << "mole " << i;
        EXPECT_TRUE(moles()->isMoleWhacked(i));
    }
    for (int h = 0; h < WhackAMoleGame::kHoleCount; ++h) EXPECT_FALSE(moles()->isHoleOccupied(h));
    stage->advanceFrames(8);
    EXPECT_EQ(overlay()->getResult(), 1) << "held out to the end: won";
}

INSTANTIATE_TEST_SUITE_P(MinigameWhackAMole, MinigameWhackAMoleByDifficulty, ::testing::Values(0, 1, 2));

TEST_F(MinigameWhackAMole, RiseAndSinkingTakeOneMoveTimeEach) {
    startQuiet();
    moles()->takeMoleOut();
    const engine::Vec2 point = mole(0)->getPosition();
    stage->advanceFrames(1);
    const int hole = [&] {
        for (int h = 0; h < WhackAMoleGame::kHoleCount; ++h)
            if (WhackAMoleGame::holePoint(h) == point) return h;
        return -1;
    }();
    ASSERT_GE(hole, 0);
    EXPECT_TRUE(moles()->isHoleOccupied(hole)) << "the first step of the mole marks its hole";
    stage->advanceSeconds(1.0);
    EXPECT_NEAR(mole(0)->getPositionY(), point.y + 85, 2.0) << "at the top after 1 s (difficulty 0)";
    stage->advanceSeconds(0.9);
    EXPECT_TRUE(moles()->isHoleOccupied(hole));
    EXPECT_EQ(overlay()->getResult(), 0) << "not lost while the mole is still out";
    stage->advanceSeconds(0.15);
    EXPECT_FLOAT_EQ(mole(0)->getPositionY(), point.y - 10);
    EXPECT_FALSE(moles()->isHoleOccupied(hole));
    EXPECT_EQ(overlay()->getResult(), 2) << "the missed mole loses at once";
}

TEST_F(MinigameWhackAMole, TapOnTheGroundInFrontOfARisingMoleHitsIt) {
    startQuiet();
    moles()->takeMoleOut();
    const engine::Vec2 point = mole(0)->getPosition();
    stage->advanceSeconds(0.3);
    const engine::Vec2 top = mole(0)->getPosition();
    ASSERT_GT(top.y, point.y);
    // Well under the lip: the ground hides this part of the mole, its box still holds it.
    tapAt({top.x + 20, top.y - 80});
    EXPECT_TRUE(moles()->isMoleWhacked(0));
    EXPECT_EQ(soundsPlayed(kHit), 1);
    EXPECT_TRUE(zqtest::shows(mole(0), kWhacked));
    EXPECT_EQ(mole(0)->getTextureRect().size, (engine::Size{50, 90})) << "the mole's rectangle is kept";
    EXPECT_FLOAT_EQ(mole(0)->getScaleX(), 1.86f);
    EXPECT_FLOAT_EQ(mole(0)->getScaleY(), 1.31f);

    // It blinks for a second, keeps rising to the top, sinks as usual and costs nothing.
    bool hidden = false;
    float highest = top.y;
    for (int frame = 0; frame < 60; ++frame) {
        stage->advanceFrames(1);
        hidden |= !mole(0)->isVisible();
        highest = std::max(highest, mole(0)->getPositionY());
    }
    EXPECT_TRUE(hidden) << "blinking";
    EXPECT_TRUE(mole(0)->isVisible()) << "shown again after the blink";
    EXPECT_NEAR(highest, point.y + 85, 0.01) << "the hit did not stop the rise";
    stage->advanceSeconds(1.0);
    EXPECT_FLOAT_EQ(mole(0)->getPositionY(), point.y - 10);
    stage->advanceSeconds(6.0);
    EXPECT_EQ(overlay()->getResult(), 1) << "no loss from a hit mole; the time-out wins";
}

TEST_F(MinigameWhackAMole, OneTapHitsEveryMoleWhoseBoxHoldsIt) {
    startQuiet();
    moles()->takeMoleOut();
    moles()->takeMoleOut();
    stage->advanceSeconds(0.2);
    // Hold both still, the second a little beside the first, so their boxes overlap.
    mole(0)->stopAllActions();
    mole(1)->stopAllActions();
    mole(1)->setPosition(mole(0)->getPosition() + engine::Vec2{20, 0});
    tapAt(mole(0)->getPosition() + engine::Vec2{10, -20});
    EXPECT_TRUE(moles()->isMoleWhacked(0));
    EXPECT_TRUE(moles()->isMoleWhacked(1));
    EXPECT_EQ(soundsPlayed(kHit), 2);

    // A hit mole is hit again: the sound and the stretch repeat.
    tapAt(mole(0)->getPosition() + engine::Vec2{-30, -20});
    EXPECT_EQ(soundsPlayed(kHit), 3);
    EXPECT_FLOAT_EQ(mole(0)->getScaleX(), 1.86f);
}

TEST_F(MinigameWhackAMole, TapOutsideEveryBoxHitsNothingButASunkMoleIsStillThere) {
    startQuiet();
    moles()->takeMoleOut();
    stage->advanceSeconds(0.2);
    tapAt(headOf(0));
    ASSERT_EQ(soundsPlayed(kHit), 1);
    stage->advanceSeconds(2.0);  // sunk back, hidden, ten points under its hole
    const engine::Rect box = mole(0)->boundingBox();
    ASSERT_FLOAT_EQ(box.maxY(), mole(0)->getPositionY());
    for (engine::Vec2 at : {engine::Vec2{box.minX() - 1, box.midY()}, engine::Vec2{box.maxX() + 1, box.midY()},
                            engine::Vec2{box.midX(), box.maxY() + 1}, engine::Vec2{300, 400}})
        tapAt(at);
    EXPECT_EQ(soundsPlayed(kHit), 1) << "no mole, no sound";
    EXPECT_EQ(overlay()->getResult(), 0);

    // The sunk mole's box still takes a tap: it is hit again.
    tapAt({box.midX(), box.maxY() - 1});
    EXPECT_EQ(soundsPlayed(kHit), 2);
}

TEST_F(MinigameWhackAMole, WithEveryHoleTakenTheNextMoleWaitsForOneToFree) {
    startQuiet();
    for (int i = 0; i < WhackAMoleGame::kHoleCount; ++i) {
        moles()->takeMoleOut();
        stage->advanceFrames(1);  // the mole's first step marks its hole
    }
    for (int h = 0; h < WhackAMoleGame::kHoleCount; ++h) ASSERT_TRUE(moles()->isHoleOccupied(h)) << h;
    for (int i = 0; i < WhackAMoleGame::kHoleCount; ++i) tapAt(headOf(i));
    moles()->takeMoleOut();
    EXPECT_EQ(moles()->getMolesTakenOut(), 9) << "no hole free: the mole is not out yet";
    stage->advanceSeconds(2.2);  // the first moles sink back and free their holes
    EXPECT_EQ(moles()->getMolesTakenOut(), 10);
    bool onAFreedHole = false;
    for (int h = 0; h < WhackAMoleGame::kHoleCount; ++h)
        onAFreedHole |= mole(9)->getPositionX() == WhackAMoleGame::holePoint(h).x &&
                        mole(9)->getPositionY() >= WhackAMoleGame::holePoint(h).y;
    EXPECT_TRUE(onAFreedHole);
    EXPECT_EQ(overlay()->getResult(), 0) << "the nine were hit";
}

TEST_F(MinigameWhackAMole, ShortestTimeLimitAtDifficultyTwo) {
    start(80);
    ASSERT_EQ(GameManager::singleton()->getDifficulty(), 2);
    ASSERT_EQ(GameManager::singleton()->getMinigameTotalTime(), 4000);
    EXPECT_EQ(moles()->getMolesCount(), 12);
    int frame = 0;
    for (; frame < 156; ++frame) tapOneOrWait();  // 2.6 s
    EXPECT_EQ(moles()->getMolesTakenOut(), 12) << "all twelve out within the first 2.6 s";
    for (; frame < 60 * 5 && overlay()->getResult() == 0; ++frame) tapOneOrWait();
    EXPECT_EQ(overlay()->getResult(), 1) << "held out to the end: won";
    EXPECT_LE(frame, 241);
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(moles()->isMoleWhacked(i));
        EXPECT_EQ(mole(i)->numberOfRunningActions(), 0u) << "mole " << i << " has sunk back";
    }
    for (int h = 0; h < WhackAMoleGame::kHoleCount; ++h) EXPECT_FALSE(moles()->isHoleOccupied(h)) << h;
}

TEST_F(MinigameWhackAMole, AfterTheEndTouchesNoLongerReachTheLayer) {
    startQuiet();
    moles()->takeMoleOut();
    stage->advanceSeconds(2.1);
    ASSERT_EQ(overlay()->getResult(), 2);
    EXPECT_FALSE(moles()->isTouchEnabled());
    tapAt(headOf(0));
    EXPECT_FALSE(moles()->isMoleWhacked(0)) << "the verdict cannot change";
    EXPECT_EQ(soundsPlayed(kHit), 0);
}

// --- The bot -----------------------------------------------------------------

// Seeded differently, the moles come out at other moments and in other holes.
class MinigameWhackAMoleBot : public zqtest::StageTest, public ::testing::WithParamInterface<std::uint64_t> {
protected:
    engine::testing::StageOptions stageOptions() const override {
        engine::testing::StageOptions options;
        options.seed = GetParam();
        return options;
    }
};

INSTANTIATE_TEST_SUITE_P(MinigameWhackAMole, MinigameWhackAMoleBot, ::testing::Values(2024u, 7u, 31337u));

TEST_P(MinigameWhackAMoleBot, WinsAtDifficultyZeroAndTwo) {
    for (int level : {0, 10}) {
        bot::Autoplay player;
        zqtest::BotDriver driver(*stage, player);
        EXPECT_EQ(driver.playMinigame(12, "WhackAMoleGame", level), 1) << "level " << level;
        auto* layer = dynamic_cast<WhackAMoleGame*>(zqtest::BotDriver::minigameLayer());
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getMolesCount(), level == 0 ? 8 : 12);
        EXPECT_EQ(player.tapsMade(), layer->getMolesCount()) << "one tap a mole";
        GameManager::singleton()->resetWholeGame();
    }
}

TEST_P(MinigameWhackAMoleBot, DoingNothingLosesToTheFirstMissedMole) {
    bot::Options idle;
    idle.playMinigames = false;
    bot::Autoplay player(idle);
    zqtest::BotDriver driver(*stage, player);
    EXPECT_EQ(driver.playMinigame(12, "WhackAMoleGame"), 2);
    EXPECT_EQ(player.tapsMade(), 0);
}

// --- Golden shots ----------------------------------------------------------------

TEST_F(MinigameWhackAMole, LooksAsBeforeUnderTheOverlay) {
    GameManager* game = GameManager::singleton();
    game->setOptionsLanguage(1);
    game->setCoins(120);
    game->setScore(85);
    for (int i = 0; i < 7; ++i) game->incLevel();
    // Five moles at different heights, the first one hit and done blinking.
    startQuiet();
    moles()->takeMoleOut();
    stage->advanceSeconds(0.3);
    tapAt(headOf(0));
    for (int i = 0; i < 4; ++i) {
        moles()->takeMoleOut();
        stage->advanceSeconds(0.25);
    }
    stage->advanceSeconds(0.1);
    ASSERT_TRUE(mole(0)->isVisible());
    kGolden.expectScreenshotMatches(*stage, "whackamole_play_En");
    whackUntilTheEnd(9);
    ASSERT_EQ(overlay()->getResult(), 1);
    stage->advanceSeconds(0.5);
    kGolden.expectScreenshotMatches(*stage, "whackamole_won_En");
}

}  // namespace
