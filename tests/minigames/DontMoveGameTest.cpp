// Don't move: the movement rate, thresholds and needle on their own; on the
// stage, the scene, samples through the real accelerometer dispatch (the
// reference sample, slow drift against a quick jolt, the sinking once), the
// gauge, the time-out won, a loss in the last frame, samples while paused,
// leaving the stage; the bot; and golden shots under the overlay.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

#include "BotDriver.h"
#include "GoldenImage.h"
#include "SceneFinders.h"
#include "StageTest.h"
#include "bot/Autoplay.h"
#include "core/GameManager.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "frame/CommonLayer.h"
#include "minigames/DontMoveGame.h"

namespace {

// Starts with the layer and must stop when the stage is left.
const char* const kWaves = "Sounds/3_waves.mp3";
// Played once per loss, so its count shows whether the glass sank more than once.
const char* const kSink = "Sounds/3_sink.mp3";
// The unit of the movement rate: 10,000,000 ns are 0.01 s. Stamps written as multiples of it make
// the expected rates easy to work out.
constexpr std::int64_t kHundredth = 10000000;  // ns

const zqtest::GoldenImages kGolden(ZQ_MINIGAME_GOLDEN_DIR, ZQ_MINIGAME_OUTPUT_DIR, zqtest::kScreenTolerance);

// Shortens the test rows. The components come first and the time stamp, in nanoseconds, last.
engine::Acceleration sample(double x, double y, double z, std::int64_t timestamp) { return {x, y, z, timestamp}; }

// --- The rules on their own -------------------------------------------------

TEST(MinigameDontMoveRules, ThresholdsAreTheSinglePrecisionLimitsWidened) {
    // Compared exactly on purpose: the limit is the float 0.1f widened to double, slightly above
    // the double 0.1. Replacing it with a double constant would fail here.
    EXPECT_EQ(DontMoveGame::thresholdFor(0), 0.10000000149011612);
    EXPECT_EQ(DontMoveGame::thresholdFor(1), 0.07500000298023224);
    EXPECT_EQ(DontMoveGame::thresholdFor(2), 0.05000000074505806);
    EXPECT_EQ(DontMoveGame::thresholdFor(3), DontMoveGame::thresholdFor(2)) << "any other plays as the strictest";
}

TEST(MinigameDontMoveRules, MovementRateIsTheChangePerHundredthOfASecond) {
    struct Row {
        engine::Acceleration previous, current;
        double rate;
    };
    // The rate is the sum of the absolute changes divided by the hundredths between the stamps.
    // The first row gives 0.02 + 0.01 + 0.01 = 0.04 over one hundredth; the fourth gives 2.0 over
    // 200, which is 0.01. Equal stamps must give 0 instead of a division by zero.
    const Row rows[] = {
        {sample(0.1, 0.2, -1, 0), sample(0.12, 0.19, -0.99, kHundredth), 0.04},
        {sample(0.1, 0.2, -1, kHundredth), sample(0.12, 0.19, -0.99, 0), 0.04},  // order of the stamps
        {sample(0.1, 0.2, -1, 0), sample(0.13, 0.18, -0.99, kHundredth), 0.06},
        {sample(0, 0, 0, 0), sample(0.5, -0.5, -1, 200 * kHundredth), 0.01},
        {sample(0.1, 0.2, -1, 5), sample(0.9, -0.9, 1, 5), 0},          // same time stamp
        {sample(0.1, 0.2, -1, 0), sample(0.1, 0.2, -1, 7 * kHundredth), 0},  // no change
    };
    for (const Row& row : rows)
        EXPECT_NEAR(DontMoveGame::movementRateBetween(row.previous, row.current), row.rate, 1e-12)
            << row.current.x << " at " << row.current.timestamp;
}

TEST(MinigameDontMoveRules, NotZeroWantsAllThreeComponents) {
    // The time stamp plays no part: this sample counts although its stamp is 0, while those below
    // fail on one zero component despite a stamp of 5.
    EXPECT_TRUE(notZero(sample(0.01, -0.02, -1, 0)));
    EXPECT_FALSE(notZero(sample(0, -0.02, -1, 5)));
    EXPECT_FALSE(notZero(sample(0.01, 0, -1, 5)));
    EXPECT_FALSE(notZero(sample(0.01, -0.02, 0, 5)));
}

TEST(MinigameDontMoveRules, NeedleTurnsHalfATurnAtTheLimitAndNoFurther) {
    EXPECT_EQ(DontMoveGame::needleRotationFor(0, 0.1), 0);
    // The angle is 180 * rate / limit, so 0.05 against a limit of 0.1 is half of the half turn.
    // With the limit at 0.05 the same rate already gives the full 180.
    EXPECT_NEAR(DontMoveGame::needleRotationFor(0.05, 0.1), 90, 1e-4);
    EXPECT_NEAR(DontMoveGame::needleRotationFor(0.05, 0.05), 180, 1e-4);
    // Without the cap this rate would turn the needle 60 times as far.
    EXPECT_EQ(DontMoveGame::needleRotationFor(3.0, 0.05), 180);
}

// --- On the stage -----------------------------------------------------------

class MinigameDontMove : public zqtest::StageTest {
protected:
    // The minigame scene as the game builds it, on stage, at `difficulty`.
    void start(int difficulty) {
        GameManager* game = GameManager::singleton();
        // Ten levels make one step of difficulty. The check below stops the set-up early if that
        // relation ever changes.
        for (int i = 0; i < 10 * difficulty; ++i) game->incLevel();
        ASSERT_EQ(game->getDifficulty(), difficulty);
        game->setCurrentGameId(3);
        engine::Director::shared().runWithScene(engine::Scene::create());
        stage->advanceFrames(1);
        game->executeGame();
        stage->advanceFrames(1);
        ASSERT_NE(layer(), nullptr);
    }
    // Searched for on every call, so it follows the running scene. Once the scene is replaced, a
    // pointer taken earlier must not be used.
    DontMoveGame* layer() const { return dynamic_cast<DontMoveGame*>(zqtest::BotDriver::minigameLayer()); }
    CommonLayer* overlay() const { return zqtest::BotDriver::overlay(); }
    // A sample through the real dispatch, with the time stamp given.
    void feed(double x, double y, double z, std::int64_t timestamp) {
        // The layer handles the sample inside this call, so its state can be read straight after.
        // The overlay's result follows a frame later.
        engine::Director::shared().accelerometerDispatcher().dispatch(sample(x, y, z, timestamp));
    }
};

TEST_F(MinigameDontMove, BuildsTheSeaAndStartsCalm) {
    start(1);
    DontMoveGame* game = layer();
    struct Row {
        const char* picture;
        engine::Vec2 at;
        int z;
    };
    const Row rows[] = {
        {"3DontMoveGame/background.jpg", {160, 240}, 0}, {"3DontMoveGame/sand.png", {160, 69}, 4},
        {"3DontMoveGame/juice.png", {64, 335}, 5},       {"3DontMoveGame/bar.png", {100, 50}, 6},
        {"3DontMoveGame/barLevel.png", {100, 15}, 7},
    };
    for (const Row& row : rows) {
        auto sprites = zqtest::spritesShowing(game, row.picture);
        // Exactly one sprite is required, so a picture that was added twice would be caught too.
        ASSERT_EQ(sprites.size(), 1u) << row.picture;
        EXPECT_EQ(sprites[0]->getPosition(), row.at) << row.picture;
        EXPECT_EQ(sprites[0]->getZOrder(), row.z) << row.picture;
    }
    EXPECT_EQ(game->getOctopus()->getPosition(), (engine::Vec2{160, 273}));
    EXPECT_EQ(game->getOctopus()->getZOrder(), 1);
    // The single action is the picture loop that is followed below.
    EXPECT_EQ(game->getOctopus()->numberOfRunningActions(), 1u);
    EXPECT_EQ(game->getThreshold(), DontMoveGame::thresholdFor(1));
    // There is nothing to compare with until a suitable first sample has arrived.
    EXPECT_FALSE(game->getHasReference());
    EXPECT_FALSE(game->isSinkPending());
    EXPECT_TRUE(game->isAccelerometerEnabled());
    EXPECT_EQ(soundsPlayed(kWaves), 1);

    // The octopus shows 1, 2, 1, 2, 1, 3 a quarter second each; the waves 1, 2 half a second each.
    const char* const octopusFrames[] = {"1", "2", "1", "2", "1", "3", "1"};
    // The check comes before the wait, so the first look is at the start of the loop. The seventh,
    // after 1.5 s, must show picture 1 again and so proves that the loop repeats.
    for (const char* frame : octopusFrames) {
        EXPECT_TRUE(zqtest::shows(game->getOctopus(), std::string("3DontMoveGame/octopus") + frame + ".png"))
            << "octopus " << frame;
        stage->advanceSeconds(0.25);
    }
    // The two wave pictures alternate on one sprite. The sum accepts either of them but not both
    // together.
    EXPECT_EQ(zqtest::spritesShowing(game, "3DontMoveGame/waves1.png").size() +
                  zqtest::spritesShowing(game, "3DontMoveGame/waves2.png").size(),
              1u);
}

// Samples a hundredth of a second apart: a total change of 0.04 passes at
// difficulty 2, 0.06 loses there and passes at difficulty 0.
struct Jolt {
    int difficulty;
    // The sum of the changes in all three components, not the change in one.
    double change;
    bool lost;
};

class MinigameDontMoveJolt : public MinigameDontMove, public ::testing::WithParamInterface<Jolt> {};

TEST_P(MinigameDontMoveJolt, LosesOnlyAboveTheLimitOfTheDifficulty) {
    const Jolt row = GetParam();
    start(row.difficulty);
    const std::int64_t t0 = 1000 * kHundredth;
    // The first sample becomes the reference and cannot lose, so the second alone decides the row.
    feed(0.3, 0.2, -0.9, t0);
    // The other two components change by 0.01 each, so x takes the rest: for a total of 0.06 it
    // moves by 0.04.
    feed(0.3 + row.change - 0.02, 0.21, -0.91, t0 + kHundredth);
    // The sample itself merely marks the loss; the layer acts on it in the next frame, which is
    // why the result is read after one.
    EXPECT_EQ(layer()->isSinkPending(), row.lost);
    EXPECT_NEAR(layer()->getMovementRate(), row.change, 1e-9);
    stage->advanceFrames(1);
    EXPECT_EQ(overlay()->getResult(), row.lost ? 2 : 0);
}

// The rows lie close to the limits: 0.04 and 0.06 around 0.05, 0.07 and 0.08 around 0.075, and
// 0.06 and 0.11 around 0.1.
INSTANTIATE_TEST_SUITE_P(MinigameDontMove, MinigameDontMoveJolt,
                         ::testing::Values(Jolt{2, 0.04, false}, Jolt{2, 0.06, true}, Jolt{0, 0.06, false},
                                           Jolt{1, 0.07, false}, Jolt{1, 0.08, true}, Jolt{0, 0.11, true}));

TEST_F(MinigameDontMove, FirstSampleWithAllComponentsSetBecomesTheReference) {
    start(0);
    // A component exactly 0: compared with the all-zero start at time 0, whose
    // long gap makes any rate tiny, so it passes and becomes the last sample.
    feed(0, 0.5, -0.8, 50 * kHundredth);
    // x is exactly 0, so this sample does not qualify as the reference, though it is still kept as
    // the last sample.
    EXPECT_FALSE(layer()->getHasReference());
    EXPECT_FALSE(layer()->isSinkPending());
    EXPECT_EQ(layer()->getLastSample().y, 0.5);
    feed(0.2, 0.5, -0.8, 100 * kHundredth);
    EXPECT_TRUE(layer()->getHasReference());
    EXPECT_EQ(layer()->getLastSample().x, 0.2);
    // The value comes from the sample before: (0.5 + 0.8) / 50 = 0.026. The reference is stored
    // before the comparison, so the jump of 0.2 in x is not measured.
    EXPECT_NEAR(layer()->getMovementRate(), 1.3 / 50, 1e-12) << "compared with itself: the rate stays";
}

TEST_F(MinigameDontMove, SlowDriftPassesAndAJoltAgainstTheLastPassingSampleSinks) {
    start(2);
    std::int64_t t = 1000 * kHundredth;
    double x = 0.1;
    // The 39 steps add up to 1.17, over twenty times the limit of 0.05. They pass because every
    // passing sample becomes the one the next is compared with.
    for (int i = 0; i < 40; ++i, t += kHundredth, x += 0.03) feed(x, 0.2, -0.95, t);  // 0.03 a hundredth
    EXPECT_FALSE(layer()->isSinkPending()) << "each sample is compared with the one before, not the first";
    EXPECT_NEAR(layer()->getMovementRate(), 0.03, 1e-9);
    const double lastX = layer()->getLastSample().x;
    // The loop has already moved t on, so this sample comes one hundredth after the last and its
    // rate is the full 0.3.
    feed(lastX + 0.3, 0.2, -0.95, t);
    EXPECT_TRUE(layer()->isSinkPending());
    // The pending loss leaves the last passing sample in place.
    EXPECT_EQ(layer()->getLastSample().x, lastX) << "a failing sample is not kept";
    EXPECT_NEAR(layer()->getMovementRate(), 0.3, 1e-9);
}

TEST_F(MinigameDontMove, SameTimeStampOrIdenticalSamplesAlwaysPassAndLeaveTheRate) {
    start(2);
    feed(0.1, 0.2, -1, 1000 * kHundredth);
    feed(0.12, 0.21, -1, 1001 * kHundredth);
    const double rate = layer()->getMovementRate();
    // 0.02 in x and 0.01 in y over one hundredth.
    ASSERT_NEAR(rate, 0.03, 1e-9);
    feed(0.9, -0.9, 1, 1001 * kHundredth);  // a wild sample at the same moment passes, and is kept
    EXPECT_FALSE(layer()->isSinkPending());
    EXPECT_EQ(layer()->getLastSample().x, 0.9);
    // Passes only because the wild sample was kept: measured against the one before it, the change
    // would be nearly 3.9.
    feed(0.9, -0.9, 1, 1002 * kHundredth);
    feed(0.9, -0.9, 1, 1003 * kHundredth);
    EXPECT_FALSE(layer()->isSinkPending());
    // Exact equality, since the stored rate must be left untouched and not overwritten with 0.
    EXPECT_EQ(layer()->getMovementRate(), rate);
    stage->advanceSeconds(0.2);
    // The needle still shows the earlier movement: 0.03 * 180 / 0.05 is about 108 degrees.
    EXPECT_NEAR(layer()->getNeedle()->getRotation(), 0.03 * 180 / DontMoveGame::thresholdFor(2), 1e-3);
}

TEST_F(MinigameDontMove, NeedleFollowsTheRateEveryFewFramesAndStopsAtHalfATurn) {
    start(0);
    feed(0.1, 0.2, -1, 1000 * kHundredth);
    feed(0.105, 0.2, -1, 1001 * kHundredth);  // 0.005: a twentieth of the limit
    stage->advanceFrames(1);
    // The needle is set on a timer that may or may not have run in this first frame, so both 0 and
    // 9 are accepted below.
    const float before = layer()->getNeedle()->getRotation();
    stage->advanceFrames(5);  // more than 0.075 s
    // 0.005 * 180 / 0.1 is 9 degrees.
    EXPECT_NEAR(layer()->getNeedle()->getRotation(), 9, 1e-3);
    EXPECT_TRUE(before == 0 || std::abs(before - 9) < 1e-3);
    // A change of 0.795 also loses the game, but the needle must still reach its stop.
    feed(0.9, 0.2, -1, 1002 * kHundredth);
    stage->advanceFrames(6);
    EXPECT_EQ(layer()->getNeedle()->getRotation(), 180);
    stage->advanceSeconds(1);
    EXPECT_EQ(layer()->getNeedle()->getRotation(), 180) << "the needle keeps its last place after the loss";
}

TEST_F(MinigameDontMove, TheGlassSinksOnceAndTheLossIsReported) {
    start(0);
    feed(0.1, 0.2, -1, 1000 * kHundredth);
    // A change of 0.5 in one hundredth, five times the limit at this difficulty.
    feed(0.6, 0.2, -1, 1001 * kHundredth);
    EXPECT_EQ(overlay()->getResult(), 0) << "the next frame acts on it";
    stage->advanceFrames(1);
    EXPECT_EQ(overlay()->getResult(), 2);
    DontMoveGame* game = layer();
    // Switching the accelerometer off is what keeps the later samples from starting a second
    // sinking.
    EXPECT_FALSE(game->isAccelerometerEnabled());
    // The mark is cleared once acted upon, so the following frames do not sink the glass again.
    EXPECT_FALSE(game->isSinkPending());
    // The calm octopus is hidden, not removed. A second sprite with the frightened picture appears
    // at the same place, one layer higher.
    EXPECT_FALSE(game->getOctopus()->isVisible());
    auto fright = zqtest::spritesShowing(game, "3DontMoveGame/octopus4.png");
    ASSERT_EQ(fright.size(), 1u);
    EXPECT_EQ(fright[0]->getPosition(), (engine::Vec2{160, 273}));
    EXPECT_EQ(fright[0]->getZOrder(), 2);
    EXPECT_TRUE(fright[0]->isVisible());
    EXPECT_EQ(soundsPlayed(kSink), 1);

    // No further samples arrive; the glass goes down 200 points turning a quarter left.
    feed(-0.9, 0.9, 1, 1002 * kHundredth);
    feed(0.9, -0.9, -1, 1003 * kHundredth);
    stage->advanceSeconds(1.9);  // the scene goes at 2 s
    EXPECT_FALSE(game->isSinkPending());
    // A second sinking would have added another frightened octopus and played the sound again.
    EXPECT_EQ(zqtest::spritesShowing(game, "3DontMoveGame/octopus4.png").size(), 1u);
    EXPECT_EQ(soundsPlayed(kSink), 1);
    // 200 points in 2 s make 190 after 1.9 s. One frame is worth about 1.67 points, so the
    // tolerance allows for a frame either way.
    EXPECT_NEAR(game->getJuice()->getPosition().y, 335 - 190, 1.7);
    EXPECT_NEAR(game->getJuice()->getPosition().x, 64, 1e-3);
    // 1.9 of 2 s is 0.95 of the turn, or -85.5 degrees; here a frame is worth 0.75 degrees.
    EXPECT_NEAR(game->getJuice()->getRotation(), -90 * 0.95, 0.8);
}

TEST_F(MinigameDontMove, KeepingStillUntilTheTimeRunsOutWins) {
    start(2);
    std::int64_t t = 1000 * kHundredth;
    // The bound of 9 s just keeps a game that never ends from hanging the test; normally the
    // result stops the loop.
    for (int frame = 0; frame < 60 * 9 && overlay()->getResult() == 0; ++frame) {
        // The same hold is repeated with a later stamp each frame, so no change is ever measured.
        feed(0.02, -0.03, -0.999, t += 2 * kHundredth);
        stage->advanceFrames(1);
    }
    EXPECT_EQ(overlay()->getResult(), 1);
    EXPECT_FALSE(layer()->isAccelerometerEnabled()) << "the overlay switches it off at the end";
    EXPECT_EQ(soundsPlayed(kSink), 0);
}

TEST_F(MinigameDontMove, LossInTheLastFrameStands) {
    start(0);
    const int total = GameManager::singleton()->getMinigameTotalTime();
    // Up to a frame before the limit, then the jolt.
    stage->advanceSeconds(total / 1000.0 - 2.0 / 60);
    ASSERT_EQ(overlay()->getResult(), 0);
    // The stamps need not match the stage's clock, as the rate depends only on the distance
    // between them.
    feed(0.1, 0.2, -1, 1000 * kHundredth);
    feed(0.8, 0.2, -1, 1001 * kHundredth);
    // The loss is reported in this frame, while the time-out is still ahead.
    stage->advanceFrames(1);
    EXPECT_EQ(overlay()->getResult(), 2);
    // Runs well past the limit, so that the time-out has its chance to interfere.
    stage->advanceSeconds(0.5);
    EXPECT_EQ(overlay()->getResult(), 2) << "the time-out does not turn it into a win";
}

TEST_F(MinigameDontMove, SamplesWhilePausedAreNotTested) {
    start(0);
    feed(0.1, 0.2, -1, 1000 * kHundredth);
    overlay()->pauseFunction();
    ASSERT_TRUE(overlay()->isPaused());
    // The changes add up to 2.3 in one hundredth, which would lose at once if the sample were
    // tested.
    feed(0.9, -0.5, -0.2, 1001 * kHundredth);  // picked up to answer the pause menu
    EXPECT_FALSE(layer()->isSinkPending());
    overlay()->resumeFunction();
    // Back down after a pause: compared over the paused span, so it passes.
    feed(0.3, 0.1, -0.95, 1300 * kHundredth);
    // The same hold one hundredth later passes as unchanged, which sets a fresh starting point for
    // the jolt below.
    feed(0.3, 0.1, -0.95, 1301 * kHundredth);
    stage->advanceFrames(2);
    EXPECT_EQ(overlay()->getResult(), 0);
    // A change of 0.6 in one hundredth, against a limit of 0.1.
    feed(0.9, 0.1, -0.95, 1302 * kHundredth);
    stage->advanceFrames(1);
    EXPECT_EQ(overlay()->getResult(), 2) << "after the pause a jolt loses again";
}

TEST_F(MinigameDontMove, LeavingTheStageStopsTheWaves) {
    start(0);
    // Makes sure the waves did start, or the empty list at the end would prove nothing.
    ASSERT_EQ(soundsPlayed(kWaves), 1);
    engine::Director::shared().replaceScene(engine::Scene::create());
    stage->advanceFrames(1);
    EXPECT_TRUE(stage->audio().activeEffects().empty());
}

// --- The bot ----------------------------------------------------------------

class MinigameDontMoveBot : public zqtest::SeededBotTest {};

// A player with shaky hands: a new hold every frame.
class ShakingStrategy : public bot::Strategy {
public:
    std::optional<bot::Tilt> chooseTilt(const bot::View& view) override {
        // The hold flips between x = 0.35 and x = -0.25, a change of 0.6. Spread over a sixtieth
        // of a second, about 1.67 hundredths, that is a rate of 0.36 and above every limit.
        const double swing = view.framesOnScreen % 2 ? 0.3 : -0.3;
        return bot::Tilt{0.05 + swing, -0.04, -0.99};
    }
};

TEST_F(MinigameDontMoveBot, HoldingStillWinsAtDifficultyZeroAndTwo) {
    for (int level : {0, 10}) {
        // Plays with its own strategy for this game; nothing is set here.
        bot::Autoplay player;
        zqtest::BotDriver driver(*stage, player);
        EXPECT_EQ(driver.playMinigame(3, "DontMoveGame", level), 1) << "level " << level;
        EXPECT_EQ(GameManager::singleton()->getDifficulty(), level == 0 ? 0 : 2);
        EXPECT_EQ(soundsPlayed(kSink), 0);
    }
}

TEST_F(MinigameDontMoveBot, DoingNothingLeavesTheDeviceStillAndWins) {
    // No input at all must end in a win here, as the game asks for nothing but stillness.
    EXPECT_EQ(zqtest::playWithoutTouching(*stage, 3, "DontMoveGame", 10), 1);
}

TEST_F(MinigameDontMoveBot, ShakingTheDeviceLoses) {
    for (int level : {0, 10}) {
        bot::Autoplay player;
        // The strategy is chosen by the layer's name. The player takes ownership, so each new
        // player needs a new one.
        player.setStrategy("DontMoveGame", std::make_unique<ShakingStrategy>());
        zqtest::BotDriver driver(*stage, player);
        EXPECT_EQ(driver.playMinigame(3, "DontMoveGame", level), 2) << "level " << level;
    }
    // Counted over both games, so this stands for one sinking per loss.
    EXPECT_EQ(soundsPlayed(kSink), 2);
}

// --- What the player sees ---------------------------------------------------

class MinigameDontMoveScreens : public MinigameDontMove {
protected:
    void SetUp() override {
        // The base must come first, as it prepares the stage. The settings follow before any
        // start(), so the overlay is built with them.
        MinigameDontMove::SetUp();
        GameManager* game = GameManager::singleton();
        game->setOptionsLanguage(1);
        game->setCoins(120);
        game->setScore(85);
    }
};

TEST_F(MinigameDontMoveScreens, CalmAndSunkUnderTheOverlay) {
    start(1);
    feed(0.1, 0.2, -1, 1000 * kHundredth);
    feed(0.12, 0.2, -1, 1001 * kHundredth);  // a little movement on the gauge
    // Gives the needle time to move: 0.02 * 180 / 0.075 is 48 degrees.
    stage->advanceSeconds(0.5);
    kGolden.expectScreenshotMatches(*stage, "dontmove_calm_En");
    feed(0.6, 0.2, -1, 1002 * kHundredth);
    // Just short of the 2 s after which the scene goes, with the glass almost at its lowest point.
    stage->advanceSeconds(1.9);
    kGolden.expectScreenshotMatches(*stage, "dontmove_sunk_En");
}

TEST_F(MinigameDontMoveScreens, WonWhenTheTimeRunsOut) {
    start(0);
    // Long enough to pass the time-out. The test feeds no samples, so nothing can count as
    // movement.
    stage->advanceSeconds(8.4);
    kGolden.expectScreenshotMatches(*stage, "dontmove_won_En");
}

}  // namespace
