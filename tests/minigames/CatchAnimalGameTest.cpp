// Catch the animal: the angle, the segment test and the catch window on their
// own; on the stage, the scene, the pacing lion, swipes through real touches
// (taps, swipes along or past the rope, the one that cuts, swipes after the
// cut), the fall and the verdict at the window's edges, the time-out; the
// bot; and golden shots under the overlay.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "BotDriver.h"
#include "GoldenImage.h"
#include "SceneFinders.h"
#include "StageTest.h"
#include "bot/Autoplay.h"
#include "core/GameManager.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "frame/CommonLayer.h"
#include "minigames/CatchAnimalGame.h"

namespace {

// Played once when a swipe cuts the rope, so the tests count it to tell a cut from a swipe that
// merely drew a flash.
const char* const kCut = "Sounds/2_cut_rope.mp3";
const char* const kImpact = "Sounds/2_metal_box_impact.mp3";
const char* const kFlash = "2CatchAnimalGame/cutWhite.png";
// The frame count runs from the cut to the landing: tests step kFallFrames - 1 frames with the
// cage still in the air, and the next frame lands it. A change to the fall shifts this number and
// the tests that place the lion just before the landing.
constexpr int kFallFrames = 32;  // from y = 187 to the ground at 60 frames a second

const zqtest::GoldenImages kGolden(ZQ_MINIGAME_GOLDEN_DIR, ZQ_MINIGAME_OUTPUT_DIR, zqtest::kScreenTolerance);

// --- The rules on their own -------------------------------------------------

TEST(MinigameCatchRules, AngleIsCounterClockwiseFromXWithThePiOf314) {
    // Dividing by 3.14 instead of pi makes each angle slightly larger than true degrees: a half
    // turn gives about 180.09, not 180. The tolerance of 1e-3 is fine enough to reject an exact
    // conversion.
    const float k = static_cast<float>(180 / 3.14);
    struct Row {
        engine::Vec2 v;
        float degrees;
    };
    // Vectors pointing down are expected as 360 minus the angle between them and the x axis, so
    // {0, -1} gives about 269.95 and not a negative number. The zero vector has no direction and
    // must give 0.
    const Row rows[] = {
        {{1, 0}, 0},           {{0, 1}, 90 * 3.14159265f / 3.14f}, {{-1, 0}, static_cast<float>(M_PI) * k},
        {{0, -1}, 360 - static_cast<float>(M_PI / 2) * k},         {{0, 0}, 0},
        {{3, 3}, static_cast<float>(M_PI / 4) * k},                {{1, -1}, 360 - static_cast<float>(M_PI / 4) * k},
    };
    for (const Row& row : rows)
        EXPECT_NEAR(CatchAnimalGame::angleForVector(row.v), row.degrees, 1e-3) << row.v.x << ", " << row.v.y;
}

TEST(MinigameCatchRules, SegmentsIntersectIncludingEndPointsButNeverWhenParallel) {
    // The same stretch the hanging rope covers on the stage: a vertical line at x = 160 whose
    // middle, (326 + 220) / 2 = 273, is where the rope sprite stands.
    const engine::Vec2 top{160, 326}, bottom{160, 220};
    struct Row {
        engine::Vec2 from, to;
        bool cuts;
        const char* what;
    };
    // Touching counts as cutting, at the end of the swipe as well as at the end of the rope. The
    // slanting row meets x = 160 half way, at y = 270, inside 220 to 326. The last two rows lie
    // right on the rope and still give false, because a parallel or zero-length segment has no
    // single crossing point.
    const Row rows[] = {
        {{100, 273}, {220, 273}, true, "straight across"},
        {{220, 300}, {100, 240}, true, "slanting, right to left"},
        {{100, 273}, {160, 273}, true, "ending on the rope line"},
        {{160, 326}, {200, 340}, true, "starting on the rope's top end"},
        {{100, 330}, {220, 330}, false, "above the rope"},
        {{100, 215}, {220, 215}, false, "below the rope"},
        {{100, 273}, {150, 273}, false, "stopping short"},
        {{160, 200}, {160, 400}, false, "along the rope"},
        {{160, 273}, {160, 273}, false, "a tap on the rope"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CatchAnimalGame::checkLineIntersection(top, bottom, row.from, row.to), row.cuts) << row.what;
    // The swipe passes exactly through the point (160, 326), so this fails if the zero-length case
    // is treated as an ordinary touch.
    EXPECT_FALSE(CatchAnimalGame::checkLineIntersection(top, top, {100, 326}, {220, 326})) << "a zero-length rope";
}

TEST(MinigameCatchRules, CatchWindowExcludesItsBounds) {
    struct Row {
        int difficulty;
        float x;
        bool caught;
    };
    // Both windows are centred on x = 160: difficulty 0 accepts 125 < x < 195, difficulties 1 and
    // 2 accept 135 < x < 185. Each bound is tested together with the whole number just inside it.
    const Row rows[] = {
        {0, 125, false}, {0, 126, true}, {0, 160, true}, {0, 194, true}, {0, 195, false},
        {1, 135, false}, {1, 136, true}, {1, 184, true}, {1, 185, false}, {1, 130, false},
        {2, 135, false}, {2, 136, true}, {2, 185, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CatchAnimalGame::isInCatchWindow(row.x, row.difficulty), row.caught)
            << "difficulty " << row.difficulty << " x " << row.x;
}

// --- On the stage -----------------------------------------------------------

class MinigameCatch : public zqtest::StageTest {
protected:
    // Levels are only added here, so this expects a game still at its first level; the check on
    // the difficulty guards the ten levels per step. An empty scene must be running before
    // executeGame puts the minigame in it, and the last frame lets the new layer appear and take
    // its first update.
    void start(int difficulty) {
        GameManager* game = GameManager::singleton();
        for (int i = 0; i < 10 * difficulty; ++i) game->incLevel();
        ASSERT_EQ(game->getDifficulty(), difficulty);
        game->setCurrentGameId(2);
        engine::Director::shared().runWithScene(engine::Scene::create());
        stage->advanceFrames(1);
        game->executeGame();
        stage->advanceFrames(1);
        ASSERT_NE(layer(), nullptr);
    }
    // Looked up afresh on each call, and null when the current minigame is of another class, which
    // start() relies on for its final check.
    CatchAnimalGame* layer() const { return dynamic_cast<CatchAnimalGame*>(zqtest::BotDriver::minigameLayer()); }
    CommonLayer* overlay() const { return zqtest::BotDriver::overlay(); }
    // A finger down at `from`, through the middle, up at `to`.
    void swipe(engine::Vec2 from, engine::Vec2 to) {
        stage->touchDown(from);
        stage->touchMove((from + to) * 0.5f);
        stage->touchUp(to);
    }
    void cut() { swipe({100, 273}, {220, 273}); }
    // Counts faded flashes too, since they stay on the layer with opacity 0. Compare with an
    // earlier count when a test swipes more than once.
    std::size_t flashes() const { return zqtest::spritesShowing(layer(), kFlash).size(); }
};

TEST_F(MinigameCatch, BuildsTheScenePickingTheCageByDifficulty) {
    for (int difficulty : {0, 1, 2}) {
        SCOPED_TRACE(difficulty);
        // Each difficulty needs a fresh stage, because start() can only raise the level. Tearing
        // down first closes the stage that the test framework set up, and the framework's own
        // TearDown closes the last one, so the calls stay paired.
        TearDown();
        SetUp();
        start(difficulty);
        CatchAnimalGame* game = layer();
        const char* cagePicture = difficulty == 0 ? "2CatchAnimalGame/cageBig.png" : "2CatchAnimalGame/cageLittle.png";
        struct Row {
            const char* picture;
            engine::Vec2 at;
            int z;
        };
        // The order in depth matters: the background at 0, the lion at 1, the rope and cage at 2,
        // so the cage is drawn over the lion it catches.
        const Row rows[] = {
            {"2CatchAnimalGame/background.png", {160, 240}, 0},
            {"2CatchAnimalGame/ropeEntire.png", {160, 273}, 2},
            {cagePicture, {160, 187}, 2},
        };
        for (const Row& row : rows) {
            auto sprites = zqtest::spritesShowing(game, row.picture);
            ASSERT_EQ(sprites.size(), 1u) << row.picture;
            EXPECT_EQ(sprites[0]->getPosition(), row.at) << row.picture;
            EXPECT_EQ(sprites[0]->getZOrder(), row.z) << row.picture;
        }
        EXPECT_EQ(game->getCage(), zqtest::spritesShowing(game, cagePicture)[0]);
        EXPECT_EQ(game->getLion()->getZOrder(), 1);
        EXPECT_EQ(game->getLion()->getPosition().y, 58);
        // The frame run by start() has already moved the lion by its 2 points, to 158 or 162
        // depending on the first heading.
        EXPECT_NEAR(game->getLion()->getPosition().x, 160, 2.01f) << "one step from the middle";
        EXPECT_EQ(game->getLion()->isFlipX(), game->isLionMovingRight());
        // The first heading is random, so both are accepted, each with its own range for the
        // turning point: 240 up to 280 on the right, 40 up to 80 on the left.
        if (game->isLionMovingRight()) {
            EXPECT_GE(game->getTurnPoint(), 240);
            EXPECT_LT(game->getTurnPoint(), 280);
        } else {
            EXPECT_GE(game->getTurnPoint(), 40);
            EXPECT_LT(game->getTurnPoint(), 80);
        }
        EXPECT_EQ(game->getCageState(), CatchAnimalGame::kHanging);
        EXPECT_TRUE(game->isTouchEnabled());
    }
}

TEST_F(MinigameCatch, LionPacesTwoPointsAFrameBetweenTheTurningPointsAndFacesItsWay) {
    start(0);
    CatchAnimalGame* game = layer();
    float last = game->getLion()->getPosition().x;
    int turns = 0;
    bool right = game->isLionMovingRight();
    bool sawSecondFrame = false;
    // 460 frames are about 7.7 seconds, just short of the time-out that would end the game. The
    // lion covers 920 points in that time, while one leg is at most about 243, so at least two
    // turns must occur.
    for (int frame = 0; frame < 460; ++frame) {
        stage->advanceFrames(1);
        const float x = game->getLion()->getPosition().x;
        EXPECT_FLOAT_EQ(std::fabs(x - last), 2) << "frame " << frame;
        // The lion turns after a step reaches its turning point, so it may go up to one step past
        // it: a little below 40 on the left, a little above 279 on the right.
        EXPECT_GE(x, 38);
        EXPECT_LE(x, 281);
        EXPECT_EQ(game->getLion()->isFlipX(), game->isLionMovingRight());
        if (game->isLionMovingRight() != right) {
            ++turns;
            right = game->isLionMovingRight();
            // By now `right` holds the new heading, so a lion that has just turned right must be
            // near the left side, and the other way round.
            EXPECT_TRUE(right ? x < 80 : x > 239) << "turned at " << x;
        }
        // Remembered across frames because the second picture shows during part of the walk and
        // may be gone at the end of the loop.
        sawSecondFrame = sawSecondFrame || zqtest::shows(game->getLion(), "2CatchAnimalGame/lion2.png");
        last = x;
    }
    EXPECT_GE(turns, 2);
    EXPECT_TRUE(sawSecondFrame) << "the walk animates";
}

TEST_F(MinigameCatch, OnlyAStraightSwipeAcrossTheRopeCuts) {
    start(1);
    CatchAnimalGame* game = layer();
    struct Row {
        engine::Vec2 from, to;
        const char* what;
    };
    // The two slanting misses pass x = 160 at y = 337.5 and 212.5, just outside the rope's 220 to
    // 326.
    const Row misses[] = {
        {{160, 273}, {160, 273}, "a tap on the rope"},
        {{160, 230}, {160, 320}, "along the rope"},
        {{100, 340}, {220, 335}, "above the rope"},
        {{100, 210}, {220, 215}, "below the rope"},
    };
    std::size_t drawn = 0;
    for (const Row& row : misses) {
        swipe(row.from, row.to);
        stage->advanceFrames(1);
        // Old flashes are not removed, so each miss must raise the count by exactly one.
        EXPECT_EQ(flashes(), ++drawn) << row.what << " still draws a flash";
        EXPECT_EQ(game->getCageState(), CatchAnimalGame::kHanging) << row.what;
    }
    EXPECT_EQ(soundsPlayed(kCut), 0);
    // A bent path crossing the rope in the middle does not count: only its end points do.
    stage->touchDown({100, 273});
    stage->touchMove({220, 273});
    // The straight line from the first point to this one stays at x = 120 or less, well left of
    // the rope, although the finger itself went as far as 220.
    stage->touchUp({120, 300});
    EXPECT_EQ(game->getCageState(), CatchAnimalGame::kHanging);

    // Ending exactly on the rope line cuts.
    swipe({100, 250}, {160, 250});
    // No frame has run since the finger lifted, so the cut is decided in the touch handler and not
    // in the next update.
    EXPECT_EQ(game->getCageState(), CatchAnimalGame::kFalling);
    // The whole rope is hidden, not removed, and the half rope takes over its place and depth.
    EXPECT_FALSE(game->getRope()->isVisible());
    auto halves = zqtest::spritesShowing(game, "2CatchAnimalGame/ropeHalf.png");
    ASSERT_EQ(halves.size(), 1u);
    EXPECT_EQ(halves[0]->getPosition(), (engine::Vec2{160, 273}));
    EXPECT_EQ(halves[0]->getZOrder(), 2);
    EXPECT_EQ(soundsPlayed(kCut), 1);

    // Swipes after the cut only draw flashes.
    const std::size_t before = flashes();
    cut();
    EXPECT_EQ(flashes(), before + 1);
    EXPECT_EQ(soundsPlayed(kCut), 1);
    EXPECT_EQ(zqtest::spritesShowing(game, "2CatchAnimalGame/ropeHalf.png").size(), 1u);
}

TEST_F(MinigameCatch, FlashLiesAlongTheSwipeAndFades) {
    start(0);
    swipe({100, 300}, {190, 240});  // crosses the rope at y = 260
    auto sprites = zqtest::spritesShowing(layer(), kFlash);
    ASSERT_EQ(sprites.size(), 1u);
    engine::Sprite* flash = sprites[0];
    const engine::Vec2 v{90, -60};
    // The middle of the swipe: (100 + 190) / 2 = 145 and (300 + 240) / 2 = 270.
    EXPECT_EQ(flash->getPosition(), (engine::Vec2{145, 270}));
    EXPECT_EQ(flash->getZOrder(), 3);
    // The swipe is about 108.17 points long, so the flash is stretched by about 1.115.
    EXPECT_NEAR(flash->getScaleX(), v.length() / 97, 1e-5);
    // The engine turns sprites clockwise while angleForVector counts the other way, hence the
    // minus sign. Here the angle is about 326.3, so the rotation is about -326.3, which looks the
    // same as 33.7 clockwise.
    EXPECT_NEAR(flash->getRotation(), -CatchAnimalGame::angleForVector(v), 1e-4);
    EXPECT_GT(flash->getRotation(), -360);
    EXPECT_LT(flash->getRotation(), -270) << "down to the right: a clockwise turn";
    // 0.6 seconds are 36 frames, enough for the fade and for the 32 frames of the fall that the
    // final check depends on.
    stage->advanceSeconds(0.6);
    EXPECT_EQ(flash->getOpacity(), 0);
    EXPECT_EQ(zqtest::spritesShowing(layer(), kFlash).size(), 1u) << "the faded flash stays";
    EXPECT_EQ(layer()->getCageState(), CatchAnimalGame::kLanded) << "that swipe crossed the rope";
}

// Where the lion stands when the cage lands decides; the window's bounds are outside.
struct Landing {
    int difficulty;
    float lionX;
    // 1 is a win and 2 a loss; the overlay reports 0 while the game is undecided.
    int result;
};

class MinigameCatchLanding : public MinigameCatch, public ::testing::WithParamInterface<Landing> {};

TEST_P(MinigameCatchLanding, TheLionUnderTheCageWhenItLandsDecides) {
    const Landing row = GetParam();
    start(row.difficulty);
    CatchAnimalGame* game = layer();
    cut();
    // Counting from 1 runs 31 frames, so the one that lands the cage is left for after the lion
    // has been placed.
    for (int frame = 1; frame < kFallFrames; ++frame) {
        stage->advanceFrames(1);
        ASSERT_EQ(game->getCageState(), CatchAnimalGame::kFalling) << "frame " << frame;
    }
    EXPECT_GT(game->getFallSpeed(), 7.5f);
    EXPECT_GT(game->getCage()->getPosition().y, 60);
    // Placed right before the landing frame on purpose. One more frame of pacing would shift the
    // lion by 2 points and move an edge case such as 125 to the other side of the bound.
    game->getLion()->setPosition(row.lionX, 58);
    stage->advanceFrames(1);
    EXPECT_EQ(game->getCageState(), CatchAnimalGame::kLanded);
    // The cage was still above 60 one frame ago and now stands exactly on it, so the last step is
    // held at the ground.
    EXPECT_EQ(game->getCage()->getPosition(), (engine::Vec2{160, 60}));
    EXPECT_EQ(game->getLion()->getPosition().x, row.lionX) << "the lion freezes as the cage lands";
    EXPECT_EQ(soundsPlayed(kImpact), 1);
    EXPECT_EQ(overlay()->getResult(), row.result);
    EXPECT_FALSE(game->isTouchEnabled());
    // Half a second more shows that the landing is handled once: no second impact, no step of the
    // lion, no change of the verdict.
    stage->advanceFrames(30);
    EXPECT_EQ(game->getLion()->getPosition().x, row.lionX);
    EXPECT_EQ(soundsPlayed(kImpact), 1);
    EXPECT_EQ(overlay()->getResult(), row.result);
}

// For difficulties 0 and 1 a bound loses and the next whole number inside wins. The last row is a
// lion far from the cage.
INSTANTIATE_TEST_SUITE_P(Edges, MinigameCatchLanding,
                         ::testing::Values(Landing{0, 125, 2}, Landing{0, 126, 1}, Landing{0, 194, 1},
                                           Landing{0, 195, 2}, Landing{1, 135, 2}, Landing{1, 136, 1},
                                           Landing{2, 184, 1}, Landing{2, 185, 2}, Landing{2, 60, 2}));

TEST_F(MinigameCatch, NeverCuttingLosesWhenTheTimeRunsOut) {
    start(0);
    // The two advances bracket the limit: undecided after 7.9 seconds, lost by 8.1. The cage still
    // hangs, so the loss comes from the clock and not from a landing.
    stage->advanceSeconds(7.9);
    EXPECT_EQ(overlay()->getResult(), 0);
    stage->advanceSeconds(0.2);
    EXPECT_EQ(overlay()->getResult(), 2);
    EXPECT_EQ(layer()->getCageState(), CatchAnimalGame::kHanging);
    EXPECT_FALSE(layer()->isTouchEnabled());
}

TEST_F(MinigameCatch, TheDisplayStripKeepsItsTouches) {
    start(0);
    swipe({100, 450}, {220, 450});
    // A swipe that misses the rope still draws a flash, so a count of zero shows that the touch
    // did not reach the game layer at all.
    EXPECT_EQ(flashes(), 0u) << "above 430 the overlay claims the touch";
}

// --- The bot ----------------------------------------------------------------

class MinigameCatchBot : public zqtest::SeededBotTest {};

// The lion's first heading and turning points come from the seed.
class MinigameCatchBotSeeds : public zqtest::StageTest, public ::testing::WithParamInterface<std::uint64_t> {
protected:
    engine::testing::StageOptions stageOptions() const override {
        engine::testing::StageOptions options;
        // Each value of the suite becomes the random seed of its stage, so the bot meets several
        // starts and a failure can be repeated.
        options.seed = GetParam();
        return options;
    }
};

TEST_P(MinigameCatchBotSeeds, CutsInTimeAndWinsAtDifficultyZeroAndTwo) {
    // Both games run on the same stage, each with a new bot. The sounds therefore add up, and two
    // cuts at the end mean one cut per game with no wasted second one.
    for (int level : {0, 10}) {
        bot::Autoplay player;
        zqtest::BotDriver driver(*stage, player);
        EXPECT_EQ(driver.playMinigame(2, "CatchAnimalGame", level), 1) << "level " << level;
        EXPECT_EQ(GameManager::singleton()->getDifficulty(), level == 0 ? 0 : 2);
    }
    EXPECT_EQ(soundsPlayed(kCut), 2);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MinigameCatchBotSeeds, ::testing::Values(2024u, 7u, 31337u, 1u));

TEST_F(MinigameCatchBot, DoingNothingLoses) {
    EXPECT_EQ(zqtest::playWithoutTouching(*stage, 2, "CatchAnimalGame", 10), 2);
    EXPECT_EQ(soundsPlayed(kCut), 0);
}

// --- What the player sees ---------------------------------------------------

class MinigameCatchScreens : public MinigameCatch {
protected:
    void SetUp() override {
        // The base SetUp has to come first, so that the values below are set on the freshly
        // started game. Fixing them keeps whatever the shots draw from them the same in each run.
        MinigameCatch::SetUp();
        GameManager* game = GameManager::singleton();
        game->setOptionsLanguage(1);
        game->setCoins(120);
        game->setScore(85);
    }
};

TEST_F(MinigameCatchScreens, HangingAndCaughtUnderTheOverlay) {
    start(0);
    stage->advanceSeconds(0.5);
    stage->touchDown({110, 300});
    stage->touchMove({130, 290});
    stage->touchUp({150, 280});  // a swipe short of the rope: only a flash
    stage->advanceFrames(6);
    kGolden.expectScreenshotMatches(*stage, "catch_hanging_En");
    cut();
    // Stops one frame before the landing, so the lion can be put at 150, inside the big cage's
    // window of 125 to 195. The win then does not depend on where the lion was pacing.
    stage->advanceFrames(kFallFrames - 1);
    layer()->getLion()->setPosition(150, 58);
    stage->advanceSeconds(0.6);
    ASSERT_EQ(overlay()->getResult(), 1);
    kGolden.expectScreenshotMatches(*stage, "catch_won_En");
}

}  // namespace
