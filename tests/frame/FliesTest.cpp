// Flies: fly counts, squashing by touch, the win, steering and wrap-around,
// and the vector helpers of the fly.
#include <cmath>

#include "FrameTestSupport.h"

#include "core/GameManager.h"
#include "engine/Random.h"
#include "minigames/FliesGame.h"
#include "minigames/FliesGameFlySprite.h"

using namespace frametest;

namespace {
// Plays the Flies minigame on the headless stage, squashing flies with real taps and reading the
// outcome from the overlay, the sprites shown and the recorded audio calls. Flies move on every
// frame, so the tests first place them where a tap can hit just the intended one. The later tests
// build single flies with no stage at all and call their steering and vector helpers directly,
// which makes each step exact.
const char* const kBuzz = "Sounds/1_insect_flying.mp3";
const char* const kCrush = "Sounds/1_insect_crushed.mp3";
}  // namespace

class MinigameFlies : public FrameTest {
protected:
    FliesGame* flies() const { return dynamic_cast<FliesGame*>(child(0)); }
    // The position is read at the moment of the tap; one saved before a frame ran would miss a fly
    // that has moved on.
    void squash(FliesGameFlySprite* fly) { stage->tap(fly->getPosition(), 1); }
    // Parks every fly far from the others so each touch can meet only one.
    void spreadFlies() {
        int i = 0;
        for (FliesGameFlySprite* fly : flies()->getFlies()) {
            // The largest swarm here, five flies, lands at x 40, 100, 160, 220 and 280, all inside
            // the 320-point width. Squashed flies are still in the list and are moved as well.
            fly->setPosition(40 + 60 * i++, 200);
            fly->setRotation(0);
        }
    }
};

class MinigameFliesByDifficulty : public MinigameFlies, public ::testing::WithParamInterface<int> {};

TEST_P(MinigameFliesByDifficulty, WonAfterExactlyAsManySquashesAsFlies) {
    GameManager* game = GameManager::singleton();
    // Ten levels raise the difficulty by one, so parameter 2 needs 20 calls. This comes before
    // startFlies because the swarm is sized for the difficulty in force.
    for (int i = 0; i < 10 * GetParam(); ++i) game->incLevel();
    ASSERT_EQ(game->getDifficulty(), GetParam());
    startFlies();
    ASSERT_NE(flies(), nullptr);
    // Difficulties 0, 1 and 2 give 3, 4 and 5 flies.
    const int count = GetParam() + 3;
    ASSERT_EQ(flies()->getFlyCount(), count);
    ASSERT_EQ(static_cast<int>(flies()->getFlies().size()), count);
    for (FliesGameFlySprite* fly : flies()->getFlies()) {
        EXPECT_GE(fly->getPositionX(), -5);
        EXPECT_LE(fly->getPositionY(), 435);
        EXPECT_EQ(fly->getZOrder(), 2);
    }
    // One buzz serves the whole swarm; there is no sound for each fly.
    EXPECT_EQ(soundsPlayed(kBuzz), 1);
    for (int i = 0; i < count; ++i) {
        spreadFlies();
        EXPECT_EQ(overlay()->getResult(), 0) << "not won after " << i << " squashes";
        // Squashing does not shrink the list, so index i still names the fly created i-th and no
        // fly is tapped twice.
        squash(flies()->getFlies()[i]);
        EXPECT_EQ(flies()->getSquashedCount(), i + 1);
    }
    stage->advanceFrames(1);
    EXPECT_EQ(overlay()->getResult(), 1);
    EXPECT_EQ(soundsPlayed(kCrush), count);
    EXPECT_EQ(spritesShowing(flies(), "1FliesGame/fly_blood.png").size(), static_cast<size_t>(count));
    bool buzzStopped = false;
    for (const auto& call : stage->audio().calls())
        buzzStopped |= call.action == "stopEffect" && call.id == flies()->getFlyingSoundId();
    EXPECT_TRUE(buzzStopped);
}

INSTANTIATE_TEST_SUITE_P(MinigameFlies, MinigameFliesByDifficulty, ::testing::Values(0, 1, 2));

TEST_F(MinigameFlies, OneSquashPerTouchInCreationOrder) {
    startFlies();
    spreadFlies();
    auto& all = flies()->getFlies();
    all[1]->setPosition(100, 100);
    all[0]->setPosition(104, 100);
    // The tap is 2 points from either fly, so both are in reach and only creation order can decide
    // between them.
    stage->tap({102, 100}, 1);
    EXPECT_FALSE(all[0]->isVisible()) << "the fly created first goes";
    EXPECT_TRUE(all[1]->isVisible());
    EXPECT_EQ(flies()->getSquashedCount(), 1);
    const engine::Vec2 stain = spritesShowing(flies(), "1FliesGame/fly_blood.png").at(0)->getPosition();
    EXPECT_EQ(stain, all[0]->getPosition());

    // The squashed fly stays put and can never be squashed again.
    const engine::Vec2 at = all[0]->getPosition();
    // The living fly is moved well out of the way. In ten frames at 5 points each it covers at
    // most 50 points, and it is put back before the second tap because it has wandered since.
    all[1]->setPosition(250, 300);
    stage->advanceFrames(10);
    EXPECT_EQ(all[0]->getPosition(), at);
    all[1]->setPosition(250, 300);
    stage->tap(at, 1);
    EXPECT_EQ(flies()->getSquashedCount(), 1);
}

TEST_F(MinigameFlies, MissIsClaimedAndChangesNothing) {
    startFlies();
    spreadFlies();
    // The flies stand at y 200, so this point is at least 180 away from them.
    stage->tap({300, 20}, 1);
    EXPECT_EQ(flies()->getSquashedCount(), 0);
    EXPECT_EQ(soundsPlayed(kCrush), 0);
    for (FliesGameFlySprite* fly : flies()->getFlies()) EXPECT_TRUE(fly->isVisible());
}

TEST_F(MinigameFlies, TimeOutLosesAndTouchesNoLongerCount) {
    startFlies();
    // Just past the 8 seconds of play, but before the hand-over that follows 2 seconds after the
    // result.
    stage->advanceSeconds(8.1);
    EXPECT_EQ(overlay()->getResult(), 2);
    EXPECT_FALSE(flies()->isTouchEnabled());
    spreadFlies();
    squash(flies()->getFlies()[0]);
    EXPECT_EQ(flies()->getSquashedCount(), 0) << "the verdict cannot change";
    stage->advanceSeconds(2);  // the hand-over replaces the scene
    stage->advanceFrames(1);
    bool stoppedAll = false;
    for (const auto& call : stage->audio().calls()) stoppedAll |= call.action == "stopAllEffects";
    EXPECT_TRUE(stoppedAll) << "leaving the stage stops every effect";
}

TEST_F(MinigameFlies, EffectsOffMeansNoBuzzAndIdZero) {
    // Must come before startFlies, which is when the buzz would start.
    GameManager::singleton()->setSoundEffectsEnabled(false);
    startFlies();
    EXPECT_EQ(flies()->getFlyingSoundId(), 0u);
    EXPECT_EQ(soundsPlayed(kBuzz), 0);
    for (FliesGameFlySprite* fly : flies()->getFlies()) fly->setVisible(false);
    spreadFlies();
    for (FliesGameFlySprite* fly : flies()->getFlies()) fly->setVisible(true);
    for (FliesGameFlySprite* fly : flies()->getFlies()) squash(fly);
    stage->advanceFrames(2);
    EXPECT_EQ(overlay()->getResult(), 1);
    EXPECT_EQ(soundsPlayed(kCrush), 0);
}

TEST_F(MinigameFlies, FliesWanderAtFivePointsAFrameInsideTheField) {
    startFlies();
    for (int frame = 0; frame < 600; ++frame) {
        std::vector<engine::Vec2> before;
        for (FliesGameFlySprite* fly : flies()->getFlies()) before.push_back(fly->getPosition());
        stage->advanceFrames(1);
        for (std::size_t i = 0; i < before.size(); ++i) {
            FliesGameFlySprite* fly = flies()->getFlies()[i];
            // Steering changes the direction only; the velocity keeps its length of 5.
            EXPECT_NEAR(fly->getVelocity().length(), 5.0f, 1e-3);
            EXPECT_GE(fly->getPositionX(), 0);
            EXPECT_LE(fly->getPositionX(), 320);
            EXPECT_GE(fly->getPositionY(), 0);
            EXPECT_LE(fly->getPositionY(), 430);
        }
        // One bad frame is enough: without the break a lasting fault would repeat its messages for
        // the rest of the 600 frames.
        if (HasFailure()) break;
    }
}

// --- The fly on its own -------------------------------------------------------

struct WrapCase {
    engine::Vec2 from, to;
};

class MinigameFliesWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(MinigameFliesWrap, ComesBackTheSameDistanceInsideTheOppositeEdge) {
    FliesGameFlySprite fly;
    fly.setPosition(GetParam().from);
    fly.wrapAround();
    EXPECT_FLOAT_EQ(fly.getPositionX(), GetParam().to.x);
    EXPECT_FLOAT_EQ(fly.getPositionY(), GetParam().to.y);
}

// Leaving by 3 at x 323 comes back at 323 - 320 = 3, and y -2 comes back at -2 + 430 = 428. The
// third case wraps both axes in one call. Points exactly on an edge count as inside and stay.
INSTANTIATE_TEST_SUITE_P(MinigameFlies, MinigameFliesWrap,
                         ::testing::Values(WrapCase{{323, 100}, {3, 100}}, WrapCase{{100, -2}, {100, 428}},
                                           WrapCase{{-1, 431}, {319, 1}}, WrapCase{{320, 430}, {320, 430}},
                                           WrapCase{{0, 0}, {0, 0}}));

TEST(MinigameFliesVectors, NormalizeAndAngle) {
    // A vector of no or nearly no length has no usable direction, so straight up stands in for it
    // instead of a division by almost zero.
    EXPECT_EQ(FliesGameFlySprite::normalizeVector({0, 0}), (engine::Vec2{0, 1}));
    EXPECT_EQ(FliesGameFlySprite::normalizeVector({0.0000001f, 0}), (engine::Vec2{0, 1}));
    const engine::Vec2 n = FliesGameFlySprite::normalizeVector({3, -4});
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, -0.8f);

    // Angles run clockwise from straight up. The conversion to degrees divides by 3.14 and not by
    // the full pi, so a right angle comes out as 90 * 3.14159265 / 3.14 = 90.0456.
    EXPECT_NEAR(FliesGameFlySprite::angleForVector({5, 0}), 90.0456, 1e-3);
    EXPECT_NEAR(FliesGameFlySprite::angleForVector({-5, 0}), -90.0456, 1e-3);
    EXPECT_FLOAT_EQ(FliesGameFlySprite::angleForVector({0, 1}), 0);
    // Straight down is exactly 180, without the small excess of the 3.14 conversion; in the lower
    // left that excess applies only to the 45 degrees beyond 180.
    EXPECT_NEAR(FliesGameFlySprite::angleForVector({0, -1}), 180, 1e-4);
    EXPECT_NEAR(FliesGameFlySprite::angleForVector({1, 1}), 45 * 3.14159265 / 3.14, 1e-3);
    EXPECT_NEAR(FliesGameFlySprite::angleForVector({-1, -1}), 180 + 45 * 3.14159265 / 3.14, 1e-3);

    EXPECT_TRUE(FliesGameFlySprite::isNumber(1.0));
    EXPECT_FALSE(FliesGameFlySprite::isNumber(std::nan("")));
    // The largest finite double must still pass, so the limit itself is included.
    EXPECT_TRUE(FliesGameFlySprite::isFiniteNumber(1.7976931348623157e308));
    EXPECT_FALSE(FliesGameFlySprite::isFiniteNumber(INFINITY));
    EXPECT_FALSE(FliesGameFlySprite::isFiniteNumber(std::nan("")));
}

TEST(MinigameFliesVectors, RandfromStaysOnItsThousandSteps) {
    // A fixed seed gives the same 5000 draws on each run, so the spread checks below cannot fail
    // by chance.
    engine::Random::seed(7);
    float lowest = 1, highest = -1;
    for (int i = 0; i < 5000; ++i) {
        const float r = FliesGameFlySprite::randfrom(-0.25f, 0.25f);
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
        // The range of 0.5 is cut into 1000 steps of 0.0005, so r must sit on a whole step. The
        // top step is 999, which is -0.25 + 999 * 0.0005 = 0.2495; the upper end itself is not
        // reached.
        const double steps = (r + 0.25) / 0.0005;
        EXPECT_NEAR(steps, std::round(steps), 1e-3);
    }
    EXPECT_GE(lowest, -0.25f);
    EXPECT_LE(highest, 0.2495f + 1e-6f);
    EXPECT_LT(lowest, -0.24f);
    EXPECT_GT(highest, 0.24f);
}

TEST(MinigameFliesVectors, StepTowardsItsOwnPositionGoesStraightUp) {
    FliesGameFlySprite fly;
    EXPECT_FLOAT_EQ(fly.getMaxSpeed(), 5);
    fly.setPosition(100, 100);
    // Target minus position is the zero vector, which normalizeVector turns into (0, 1). At speed
    // 5 that moves the fly from y 100 to 105 with rotation 0.
    fly.setWanderTarget({100, 100});
    fly.updateWanderSteer(1.0f / 60);
    EXPECT_FLOAT_EQ(fly.getPositionX(), 100);
    EXPECT_FLOAT_EQ(fly.getPositionY(), 105);
    EXPECT_FLOAT_EQ(fly.getRotation(), 0);

    // A fresh fly heads for the bottom-left corner first.
    FliesGameFlySprite fresh;
    fresh.setPosition(30, 40);
    // The way from (30, 40) to (0, 0) is 50 long, so the unit direction is (-0.6, -0.8) and a step
    // of 5 is (-3, -4).
    fresh.updateWanderSteer(1.0f / 60);
    EXPECT_FLOAT_EQ(fresh.getPositionX(), 27);
    EXPECT_FLOAT_EQ(fresh.getPositionY(), 36);

    // A wander angle that is no number starts again from 0.
    FliesGameFlySprite lost;
    lost.setPosition(50, 50);
    // A NaN would survive any addition, so the angle has to be reset before the random change,
    // which is at most 0.25 either way.
    lost.setWanderAngle(std::nan(""));
    lost.updateWanderSteer(1.0f / 60);
    EXPECT_TRUE(std::isfinite(lost.getWanderAngle()));
    EXPECT_LE(std::fabs(lost.getWanderAngle()), 0.25f);
}
