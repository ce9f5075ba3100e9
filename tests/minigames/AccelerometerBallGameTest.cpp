// Accelerometer ball: minor, the roll with its margins, the push out of a
// block and the goal area on their own; on the stage, the layouts by level,
// samples through the real accelerometer dispatch (flat, against the rim,
// into a block, paused), the win once at a frame and not on a jump over the
// goal, the time-out lost; the bot on every layout; golden shots under the overlay.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "BotDriver.h"
#include "GoldenImage.h"
#include "SceneFinders.h"
#include "StageTest.h"
#include "bot/Autoplay.h"
#include "core/GameManager.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "frame/CommonLayer.h"
#include "minigames/AccelerometerBallGame.h"

namespace {

using Game = AccelerometerBallGame;

const zqtest::GoldenImages kGolden(ZQ_MINIGAME_GOLDEN_DIR, ZQ_MINIGAME_OUTPUT_DIR, zqtest::kScreenTolerance);
const engine::Size kWindow{320, 480};
const engine::Size kBall{26, 26};  // the ball picture's size

// --- The rules on their own -------------------------------------------------

TEST(MinigameBallRules, MinorIsTheSmallestAndTheEarliestWinsATie) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        float a, b, c, d, smallest;
    };
    const Row rows[] = {
        {1, 2, 3, 4, 1}, {4, 1, 3, 2, 1}, {4, 3, 0, 2, 0}, {9, 8, 7, -6, -6}, {2, 2, 2, 2, 2}, {5, 3, 3, 9, 3},
    };
    for (const Row& row : rows)
        EXPECT_EQ(minor(row.a, row.b, row.c, row.d), row.smallest) << row.a << " " << row.b << " " << row.c;
    // A value that does not compare leaves no value at most all the others.
    EXPECT_EQ(minor(nan, 1, 2, 3), -1);
    EXPECT_EQ(minor(1, 2, 3, nan), -1);
}

TEST(MinigameBallRules, MinorTellsTiesApartByPosition) {
    // Equal values compare equal, so the caller's side test picks the first side: checked on the push.
    const engine::Vec2 centre{100, 100};
    const engine::Size block{20, 20};
    // Ball centre at the block's centre: 23 to every side, top wins.
    EXPECT_EQ(Game::pushedOut(centre, kBall, centre, block), (engine::Vec2{100, 123}));
}

TEST(MinigameBallRules, RollIsProportionalToTheTiltAndStopsAtTheMargins) {
    struct Row {
        engine::Vec2 from;
        double ax, ay;
        engine::Vec2 to;
    };
    const Row rows[] = {
        {{160, 410}, 0, 0, {160, 410}},                                   // lying flat
        {{160, 300}, 0.5, -0.25, {160 + 4.905f, 300 - 2.4525f}},
        {{160, 300}, -1, 1, {160 - 9.81f, 300 + 9.81f}},
        {{40, 300}, -1, 0, {38, 300}},                                   // left: 13 + 25
        {{280, 300}, 1, 0, {282, 300}},                                  // right: 320 - 13 - 25
        {{160, 50}, 0, -1, {160, 48}},                                   // bottom: 13 + 35
        {{160, 430}, 0, 1, {160, 432}},                                  // top: 480 - 13 - 35
        {{38, 48}, -3, -3, {38, 48}},                                    // pressed into a corner
    };
    for (const Row& row : rows) {
        const engine::Vec2 to = Game::rolledPosition(row.from, row.ax, row.ay, kBall, kWindow);
        EXPECT_NEAR(to.x, row.to.x, 1e-4) << row.from.x << "," << row.from.y << " by " << row.ax << "," << row.ay;
        EXPECT_NEAR(to.y, row.to.y, 1e-4) << row.from.x << "," << row.from.y << " by " << row.ax << "," << row.ay;
    }
}

TEST(MinigameBallRules, PushPutsTheBallFlushAgainstTheNearestSide) {
    // A block 100 x 20 centred at (160, 200): top rest 223, bottom 177, right 223, left 97.
    const engine::Vec2 centre{160, 200};
    const engine::Size block{100, 20};
    struct Row {
        engine::Vec2 at, to;
    };
    const Row rows[] = {
        {{160, 220}, {160, 223}},  // sunk 3 from the top
        {{150, 179}, {150, 177}},  // 2 into the bottom
        {{221, 205}, {223, 205}},  // 2 into the right end
        {{99, 195}, {97, 195}},    // 2 into the left end
        {{221, 221}, {221, 223}},  // a corner: top and right both 2 away, top wins
        {{99.5f, 178.5f}, {99.5f, 177}},  // bottom 1.5 -> 1 and left 2.5 -> 2: whole points compared
        {{222.9f, 177.9f}, {222.9f, 177}},  // bottom and right both 0.9 -> 0: bottom before right
    };
    for (const Row& row : rows) EXPECT_EQ(Game::pushedOut(row.at, kBall, centre, block), row.to) << row.at.x << "," << row.at.y;
}

TEST(MinigameBallRules, GoalAreaIncludesItsEdges) {
    EXPECT_TRUE(Game::inGoal({53, 67}));
    EXPECT_TRUE(Game::inGoal({58, 72}));
    EXPECT_TRUE(Game::inGoal({48, 62}));
    EXPECT_FALSE(Game::inGoal({58.01f, 67}));
    EXPECT_FALSE(Game::inGoal({53, 61.99f}));
    EXPECT_FALSE(Game::inGoal({47, 73}));
}

TEST(MinigameBallRules, LayoutsComeBackEveryFifthLevel) {
    const int counts[] = {2, 3, 3, 5, 5};
    for (int level = 0; level < 15; ++level) {
        const Game::ObstaclePlace* places = nullptr;
        const Game::ObstaclePlace* again = nullptr;
        EXPECT_EQ(Game::obstacleLayoutFor(level, &places), counts[level % 5]) << level;
        Game::obstacleLayoutFor(level + 5, &again);
        EXPECT_EQ(places, again) << level;
    }
    const Game::ObstaclePlace* first = nullptr;
    Game::obstacleLayoutFor(0, &first);
    EXPECT_STREQ(first[0].picture, "7AccelerometerBallGame/obstacle2.png");
    EXPECT_EQ(first[1].centre, (engine::Vec2{195, 180}));
}

// --- On the stage -----------------------------------------------------------

class MinigameBall : public zqtest::StageTest {
protected:
    void start(int level = 0) {
        GameManager* game = GameManager::singleton();
        for (int i = 0; i < level; ++i) game->incLevel();
        game->setCurrentGameId(7);
        engine::Director::shared().runWithScene(engine::Scene::create());
        stage->advanceFrames(1);
        game->executeGame();
        stage->advanceFrames(1);
        ASSERT_NE(layer(), nullptr);
    }
    Game* layer() const { return dynamic_cast<Game*>(zqtest::BotDriver::minigameLayer()); }
    CommonLayer* overlay() const { return zqtest::BotDriver::overlay(); }
    engine::Vec2 ballAt() const { return layer()->getBall()->getPosition(); }
    void tilt(double x, double y) { stage->accelerate(x, y, -std::sqrt(std::max(0.0, 1 - x * x - y * y))); }
};

TEST_F(MinigameBall, BuildsTheBoardForEachLayout) {
    struct Row {
        int level;
        int count;
        const char* firstPicture;
        engine::Vec2 firstAt;
    };
    const Row rows[] = {
        {0, 2, "7AccelerometerBallGame/obstacle2.png", {125, 300}},
        {1, 3, "7AccelerometerBallGame/obstacle2.png", {195, 340}},
        {2, 3, "7AccelerometerBallGame/obstacle5.png", {193, 65}},
        {3, 5, "7AccelerometerBallGame/obstacle4.png", {100, 133}},
        {4, 5, "7AccelerometerBallGame/obstacle2.png", {195, 328}},
    };
    int levelNow = 0;
    for (const Row& row : rows) {
        start(row.level - levelNow);
        levelNow = row.level;
        Game* game = layer();
        EXPECT_EQ(game->getObstaclesCount(), row.count) << row.level;
        EXPECT_TRUE(zqtest::shows(game->getObstacle(0), row.firstPicture)) << row.level;
        EXPECT_EQ(game->getObstacle(0)->getPosition(), row.firstAt) << row.level;
        EXPECT_EQ(game->getObstacle(0)->getZOrder(), 1);
        EXPECT_EQ(zqtest::spritesShowing(game, "7AccelerometerBallGame/background.jpg").size(), 1u);
        EXPECT_EQ(ballAt(), (engine::Vec2{160, 410}));
        EXPECT_EQ(game->getBall()->getZOrder(), 1);
        EXPECT_EQ(game->getBall()->getContentSize(), kBall);
        EXPECT_FALSE(game->isGoalReached());
        EXPECT_TRUE(game->isAccelerometerEnabled());
    }
}

TEST_F(MinigameBall, LyingFlatLeavesTheBallAndTiltingRollsIt) {
    start();
    tilt(0, 0);
    tilt(0, 0);
    EXPECT_EQ(ballAt(), (engine::Vec2{160, 410}));
    tilt(0.5, 0.2);
    EXPECT_NEAR(ballAt().x, 160 + 4.905, 1e-4);
    EXPECT_NEAR(ballAt().y, 410 + 1.962, 1e-4);
    stage->advanceFrames(3);
    EXPECT_NEAR(ballAt().x, 160 + 4.905, 1e-4) << "the ball has no speed of its own";
}

TEST_F(MinigameBall, HardTiltAgainstTheRimStopsAtTheMargins) {
    start();
    for (int i = 0; i < 40; ++i) tilt(-0.7, 0.7);
    EXPECT_EQ(ballAt(), (engine::Vec2{38, 432}));
    for (int i = 0; i < 60; ++i) tilt(0.9, 0);
    EXPECT_EQ(ballAt().x, 282);
}

TEST_F(MinigameBall, RollingIntoABlockRestsFlushOnItsNearestSide) {
    start();  // bars 150 x 24 at (125, 300) and (195, 180)
    // Straight down onto the first bar: it rests on its top, 300 + 12 + 13.
    for (int i = 0; i < 30; ++i) tilt(0, -0.9);
    EXPECT_EQ(ballAt(), (engine::Vec2{160, 325}));
    // Along the bar to the right and off its end, then down onto the second bar.
    for (int i = 0; i < 12; ++i) tilt(0.9, 0);
    for (int i = 0; i < 30; ++i) tilt(0, -0.9);
    EXPECT_EQ(ballAt().y, 205);
    // Against the right rim the ball still overlaps the bar's end by a point:
    // going down it is nearer the right side (1) than the top (8), so it goes flush there.
    for (int i = 0; i < 3; ++i) tilt(0.9, 0);
    ASSERT_EQ(ballAt(), (engine::Vec2{282, 205}));
    tilt(0, -0.9);
    EXPECT_EQ(ballAt().x, 195 + 75 + 13);
    EXPECT_NEAR(ballAt().y, 205 - 8.829, 1e-4);
    EXPECT_GT(ballAt().x, 282) << "the rim is not applied again after a push";
}

TEST_F(MinigameBall, ABlockBetweenPushesIsTestedAtTheCorrectedPlace) {
    start(2);  // the bar (125, 155) lies between the block (193, 65) and the short bar (211, 270)
    // Down the right side, below the bar, into the channel above the block.
    for (int i = 0; i < 15; ++i) tilt(0.9, 0);
    for (int i = 0; i < 50; ++i) tilt(0, -0.9);
    EXPECT_EQ(ballAt().x, 282);
    EXPECT_EQ(ballAt().y, 48) << "right of the block the floor is the rim";
    for (int i = 0; i < 10; ++i) tilt(-0.9, 0);
    EXPECT_EQ(ballAt().x, 193 + 22 + 13) << "flush against the block's right side";
    for (int i = 0; i < 8; ++i) tilt(0, 0.9);  // up beside the block, then over it
    for (int i = 0; i < 4; ++i) tilt(-0.9, 0);
    EXPECT_GT(ballAt().y, 65 + 22 + 13 - 1);
    EXPECT_LT(ballAt().y, 155 - 12 - 13 + 1);
}

TEST_F(MinigameBall, ReachingTheGoalWinsOnceAndTheBallSinksIntoIt) {
    start();
    // Put the ball by the hole: along the left rim to the bottom.
    for (int i = 0; i < 40; ++i) tilt(-0.9, 0);
    for (int i = 0; i < 60; ++i) tilt(0, -0.9);
    ASSERT_EQ(ballAt(), (engine::Vec2{38, 48}));
    tilt((58 - 38) / 9.81, (72 - 48) / 9.81);  // onto the far corner of the goal area, exactly
    EXPECT_NEAR(ballAt().x, 58, 1e-4);
    EXPECT_NEAR(ballAt().y, 72, 1e-4);
    EXPECT_EQ(overlay()->getResult(), 0) << "the next frame tests it";
    stage->advanceFrames(1);
    EXPECT_EQ(overlay()->getResult(), 1);
    EXPECT_TRUE(layer()->isGoalReached());
    EXPECT_FALSE(layer()->isAccelerometerEnabled()) << "the overlay switches it off";
    stage->advanceSeconds(0.12);
    EXPECT_EQ(ballAt(), (engine::Vec2{53, 67}));
    stage->advanceSeconds(0.3);
    EXPECT_EQ(layer()->getBall()->getOpacity(), 0);
    EXPECT_EQ(layer()->getBall()->numberOfRunningActions(), 0u) << "the sinking ran once";
}

TEST_F(MinigameBall, JumpingOverTheGoalBetweenTwoSamplesDoesNotWin) {
    start();
    for (int i = 0; i < 40; ++i) tilt(-0.9, 0);
    for (int i = 0; i < 60; ++i) tilt(0, -0.9);
    ASSERT_EQ(ballAt(), (engine::Vec2{38, 48}));
    // Two samples in one gap: through the goal and out beyond it before the frame.
    tilt(1.5, 1.9);
    ASSERT_TRUE(Game::inGoal(ballAt()));
    tilt(1.5, 1.5);
    stage->advanceFrames(1);
    EXPECT_EQ(overlay()->getResult(), 0);
    EXPECT_FALSE(layer()->isGoalReached());
}

TEST_F(MinigameBall, SamplesWhilePausedAreIgnored) {
    start();
    overlay()->pauseFunction();
    ASSERT_TRUE(overlay()->isPaused());
    for (int i = 0; i < 10; ++i) tilt(0.9, 0.2);
    EXPECT_EQ(ballAt(), (engine::Vec2{160, 410}));
    overlay()->resumeFunction();
    tilt(0.9, 0);
    EXPECT_NEAR(ballAt().x, 160 + 8.829, 1e-4);
}

TEST_F(MinigameBall, TimeRunningOutLoses) {
    start();
    stage->advanceSeconds(GameManager::singleton()->getMinigameTotalTime() / 1000.0 + 0.2);
    EXPECT_EQ(overlay()->getResult(), 2);
    EXPECT_FALSE(layer()->isAccelerometerEnabled());
}

// --- The bot ----------------------------------------------------------------

TEST_F(MinigameBall, BotRollsIntoTheGoalOnEveryLayoutAndEachDifficulty) {
    for (int level : {0, 1, 2, 3, 4, 10, 13, 14}) {
        bot::Autoplay player;
        zqtest::BotDriver driver(*stage, player);
        EXPECT_EQ(driver.playMinigame(7, "AccelerometerBallGame", level), 1) << "level " << level;
        if (level == 10) {
            EXPECT_EQ(GameManager::singleton()->getDifficulty(), 2);
        }
    }
}

TEST_F(MinigameBall, DoingNothingLoses) {
    bot::Options options;
    options.playMinigames = false;
    bot::Autoplay player(options);
    zqtest::BotDriver driver(*stage, player);
    EXPECT_EQ(driver.playMinigame(7, "AccelerometerBallGame", 0), 2);
    EXPECT_EQ(driver.playMinigame(7, "AccelerometerBallGame", 10), 2);
}

// --- What the player sees ---------------------------------------------------

class MinigameBallScreens : public MinigameBall {
protected:
    void SetUp() override {
        MinigameBall::SetUp();
        GameManager* game = GameManager::singleton();
        game->setOptionsLanguage(1);
        game->setCoins(120);
        game->setScore(85);
    }
};

TEST_F(MinigameBallScreens, StartAndWonUnderTheOverlay) {
    start(3);
    stage->advanceSeconds(0.5);
    kGolden.expectScreenshotMatches(*stage, "ball_start_En");
    bot::Autoplay player;
    zqtest::BotDriver driver(*stage, player);
    for (int i = 0; i < 60 * 6 && overlay()->getResult() == 0; ++i) driver.frame();
    ASSERT_EQ(overlay()->getResult(), 1);
    stage->advanceSeconds(0.5);
    kGolden.expectScreenshotMatches(*stage, "ball_won_En");
}

}  // namespace
