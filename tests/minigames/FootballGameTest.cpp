// Penalty: the goal-line rules on their own, the scene and its swinging and
// walking, shots through real taps on the shoot button (goal, save, posts,
// wide, one shot only), sounds, the time-out, the bot, and golden shots.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BotDriver.h"
#include "GoldenImage.h"
#include "SceneFinders.h"
#include "StageTest.h"
#include "bot/Autoplay.h"
#include "core/GameManager.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "frame/CommonLayer.h"
#include "minigames/FootballGame.h"

namespace {

using Outcome = FootballGame::Outcome;
using zqtest::onScreen;

const char* const kKick = "Sounds/right_hook.mp3";
const char* const kStadium = "Sounds/large_stadium.mp3";
const char* const kShoot = "9FootballGame/shootButton.png";
constexpr double kPi = 3.14159265358979;

const zqtest::GoldenImages kGolden(ZQ_MINIGAME_GOLDEN_DIR, ZQ_MINIGAME_OUTPUT_DIR, zqtest::kScreenTolerance);

// --- The rules on their own -------------------------------------------------

struct LineCase {
    float x;
    bool keeper;
    Outcome expected;
};

class MinigameFootballGoalLine : public ::testing::TestWithParam<LineCase> {};

// A 26-point ball: a post is d = 11 points either side of its centre.
TEST_P(MinigameFootballGoalLine, OutcomeWhereTheBallCrosses) {
    EXPECT_EQ(FootballGame::outcomeAtGoalLine(GetParam().x, 26, GetParam().keeper), GetParam().expected)
        << "x = " << GetParam().x << (GetParam().keeper ? " with the keeper" : "");
}

INSTANTIATE_TEST_SUITE_P(
    MinigameFootball, MinigameFootballGoalLine,
    ::testing::Values(LineCase{160, false, Outcome::Goal}, LineCase{160, true, Outcome::Saved},
                      LineCase{36, false, Outcome::Wide},
                      LineCase{37, false, Outcome::Wide},       // 48 − d: the left post leaves out its edge
                      LineCase{37.5f, false, Outcome::LeftPost}, LineCase{48, true, Outcome::LeftPost},
                      LineCase{58.5f, false, Outcome::LeftPost},
                      LineCase{59, false, Outcome::Goal},       // 48 + d belongs to the mouth
                      LineCase{261, false, Outcome::Goal},      // 272 − d too
                      LineCase{261.5f, true, Outcome::RightPost},
                      LineCase{283, false, Outcome::RightPost},  // 272 + d: the right post keeps its outer edge
                      LineCase{283.5f, false, Outcome::Wide}, LineCase{-40, false, Outcome::Wide},
                      LineCase{500, true, Outcome::Wide}));

TEST(MinigameFootballRules, ArrowToShotAngleAndStepTimes) {
    EXPECT_NEAR(FootballGame::shotAngleForArrow(0), kPi / 2, 1e-6);
    EXPECT_NEAR(FootballGame::shotAngleForArrow(35), 55 * kPi / 180, 1e-6);
    EXPECT_NEAR(FootballGame::shotAngleForArrow(-35), 125 * kPi / 180, 1e-6);
    // At the extreme the ball meets the line about 196 points to the side: wide.
    const double side = 280 / std::tan(FootballGame::shotAngleForArrow(35));
    EXPECT_NEAR(side, 196, 0.5);
    EXPECT_EQ(FootballGame::outcomeAtGoalLine(static_cast<float>(160 + side), 26, false), Outcome::Wide);
    EXPECT_EQ(FootballGame::outcomeAtGoalLine(static_cast<float>(160 - side), 26, false), Outcome::Wide);

    const float arrow[] = {0.5f, 0.4f, 0.3f}, keeper[] = {1.0f, 0.8f, 0.6f};
    for (int d = 0; d < 3; ++d) {
        EXPECT_FLOAT_EQ(FootballGame::arrowStepFor(d), arrow[d]);
        EXPECT_FLOAT_EQ(FootballGame::goalkeeperStepFor(d), keeper[d]);
    }
}

// --- On the stage -------------------------------------------------------------

struct ShotAt {
    float rotation;
    float keeperX;
};

class MinigameFootball : public zqtest::StageTest {
protected:
    void start(int difficulty = 0) {
        GameManager* game = GameManager::singleton();
        for (int i = 0; i < 10 * difficulty; ++i) game->incLevel();
        ASSERT_EQ(game->getDifficulty(), difficulty);
        game->setCurrentGameId(9);
        engine::Director::shared().runWithScene(engine::Scene::create());
        stage->advanceFrames(1);
        game->executeGame();
        stage->advanceFrames(1);
        ASSERT_NE(football(), nullptr);
    }
    static engine::Node* child(int tag) {
        engine::Scene* scene = engine::Director::shared().getRunningScene();
        return scene ? scene->getChildByTag(tag) : nullptr;
    }
    static FootballGame* football() { return dynamic_cast<FootballGame*>(child(0)); }
    static CommonLayer* overlay() { return dynamic_cast<CommonLayer*>(child(1)); }

    // Holds the arrow at `rotation` and the keeper at `keeperX`, then presses shoot.
    void shootAt(float rotation, float keeperX) {
        FootballGame* game = football();
        game->getAimArrow()->stopAllActions();
        game->getAimArrow()->setRotation(rotation);
        game->getGoalkeeper()->stopAllActions();
        game->getGoalkeeper()->setPosition(keeperX, 350);
        tapItem(game, kShoot);
    }
    // Frames until the outcome is decided (at most two seconds).
    void flyToTheLine() {
        for (int i = 0; i < 120 && !football()->isShotDecided(); ++i) stage->advanceFrames(1);
        ASSERT_TRUE(football()->isShotDecided());
    }
    bool stoppedAllEffects() const {
        for (const auto& call : stage->audio().calls())
            if (call.action == "stopAllEffects") return true;
        return false;
    }
    float ballHalfPost() const { return football()->getBall()->getContentSize().width / 2 - 2; }
};

TEST_F(MinigameFootball, SceneAsBuilt) {
    start();
    FootballGame* game = football();
    EXPECT_EQ(onScreen(game->getBall()), (engine::Vec2{160, 40}));
    EXPECT_EQ(game->getBall()->getZOrder(), 1);
    EXPECT_EQ(onScreen(game->getAimArrow()), (engine::Vec2{160, 40}));
    EXPECT_EQ(game->getAimArrow()->getAnchorPoint(), (engine::Vec2{0.5f, 0.12f}));
    EXPECT_EQ(game->getAimArrow()->getZOrder(), 2);
    EXPECT_EQ(game->getGoalkeeper()->getZOrder(), 3);
    EXPECT_EQ(onScreen(game->getShootItem()), (engine::Vec2{260, 60}));
    EXPECT_TRUE(game->getShootItem()->isEnabled());
    ASSERT_EQ(zqtest::spritesShowing(game, "9FootballGame/background.jpg").size(), 1u);
    engine::LabelTTF* caption = zqtest::findLabel(game, "Shoot!");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(onScreen(caption), (engine::Vec2{260, 60}));
    EXPECT_EQ(caption->getFontName(), "Fonts/DroidSans.ttf");
    EXPECT_FLOAT_EQ(caption->getFontSize(), 16);
    EXPECT_EQ(caption->getColor(), (engine::Color3B{0, 0, 0}));
    EXPECT_GT(caption->getZOrder(), game->getShootItem()->getParent()->getZOrder());
    // The ball sets the posts' width: the picture must leave a fair goal mouth.
    EXPECT_GT(ballHalfPost(), 4);
    EXPECT_LT(ballHalfPost(), 20);
    EXPECT_EQ(soundsPlayed(kStadium), 1);
    bool looping = false;
    for (const auto& call : stage->audio().calls()) looping |= call.path == kStadium && call.loop;
    EXPECT_TRUE(looping);
    EXPECT_FALSE(game->isShotTaken());
}

TEST_F(MinigameFootball, CaptionInSpanish) {
    GameManager::singleton()->setOptionsLanguage(2);
    start();
    EXPECT_NE(zqtest::findLabel(football(), "¡Chuta!"), nullptr);
}

class MinigameFootballByDifficulty : public MinigameFootball, public ::testing::WithParamInterface<int> {};

// The arrow swings 0 → −35 → 0 → +35 → 0 and the keeper walks 160 → 220 → 160 → 100 → 160,
// one step each, at the step times of the difficulty.
TEST_P(MinigameFootballByDifficulty, SwingAndWalkKeepTheirSteps) {
    start(GetParam());
    const double arrowStep = FootballGame::arrowStepFor(GetParam());
    const double keeperStep = FootballGame::goalkeeperStepFor(GetParam());
    ASSERT_DOUBLE_EQ(keeperStep, 2 * arrowStep);
    // Within a frame and a half of motion.
    const double turnSlack = 1.5 * 35 / (arrowStep * 60), walkSlack = 1.5 * 60 / (keeperStep * 60);
    engine::Sprite* arrow = football()->getAimArrow();
    engine::Sprite* keeper = football()->getGoalkeeper();
    const float rotations[] = {-35, 0, 35, 0};
    const float xs[] = {220, 160, 100, 160};
    for (int k = 1; k <= 8; ++k) {
        stage->advanceSeconds(arrowStep);
        EXPECT_NEAR(arrow->getRotation(), rotations[(k - 1) % 4], turnSlack) << "after arrow step " << k;
        if (k % 2 == 0) {
            EXPECT_NEAR(keeper->getPositionX(), xs[(k / 2 - 1) % 4], walkSlack) << "after walk " << k / 2;
        }
        EXPECT_FLOAT_EQ(keeper->getPositionY(), 350);
    }
}

INSTANTIATE_TEST_SUITE_P(MinigameFootball, MinigameFootballByDifficulty, ::testing::Values(0, 1, 2));

TEST_F(MinigameFootball, StraightShotPastTheKeeperIsAGoal) {
    start();
    shootAt(0, 100);
    FootballGame* game = football();
    EXPECT_TRUE(game->isShotTaken());
    EXPECT_FALSE(game->getAimArrow()->isVisible());
    EXPECT_FALSE(game->getShootItem()->isEnabled());
    EXPECT_NEAR(game->getShotAngle(), kPi / 2, 1e-6);
    EXPECT_EQ(soundsPlayed(kKick), 1);
    flyToTheLine();
    EXPECT_EQ(overlay()->getResult(), 1);
    EXPECT_EQ(soundsPlayed(kKick), 2);
    EXPECT_NEAR(game->getBall()->getPositionX(), 160, 1e-3);
    // One last step into the net, then the ball rests behind the line.
    stage->advanceFrames(30);
    const float y = game->getBall()->getPositionY();
    EXPECT_GE(y, 320);
    EXPECT_LT(y, 350);
    stage->advanceFrames(10);
    EXPECT_FLOAT_EQ(game->getBall()->getPositionY(), y);
    EXPECT_EQ(soundsPlayed(kKick), 2) << "the line is decided once";
}

TEST_F(MinigameFootball, SecondPressIsImpossible) {
    start();
    shootAt(10, 100);
    const float angle = football()->getShotAngle();
    football()->getAimArrow()->setRotation(-30);
    stage->tap({260, 60}, 1);
    EXPECT_FLOAT_EQ(football()->getShotAngle(), angle);
    EXPECT_EQ(soundsPlayed(kKick), 1);
    EXPECT_TRUE(zqtest::shows(football()->getShootItem()->disabledImage(), "9FootballGame/shootButtonPressed.png"));
    EXPECT_TRUE(football()->getShootItem()->disabledImage()->isVisible());
}

TEST_F(MinigameFootball, KeeperInTheWaySavesAndTheBallComesBack) {
    start();
    shootAt(0, 160);
    flyToTheLine();
    EXPECT_EQ(overlay()->getResult(), 2);
    EXPECT_EQ(soundsPlayed(kKick), 2);
    // The rebound drives the ball back under the line, where the flight step meets it.
    stage->advanceFrames(60);
    EXPECT_LT(football()->getBall()->getPositionY(), 340);
}

// The rebound back down and the flight step up cancel out along y and add along x:
// a saved or posted ball runs along the goal line, it does not fly back down the screen.
class MinigameFootballRebound : public MinigameFootball, public ::testing::WithParamInterface<ShotAt> {};

TEST_P(MinigameFootballRebound, RunsAlongTheGoalLine) {
    start();
    shootAt(GetParam().rotation, GetParam().keeperX);
    flyToTheLine();
    ASSERT_EQ(overlay()->getResult(), 2);
    const engine::Vec2 at = football()->getBall()->getPosition();
    stage->advanceFrames(30);
    const engine::Vec2 later = football()->getBall()->getPosition();
    const double sideways = 2 * FootballGame::kShotSpeed * std::cos(football()->getShotAngle()) * 0.5;
    EXPECT_NEAR(later.y, at.y, 1);
    EXPECT_NEAR(later.x - at.x, sideways, 10);
}

// Saved right of the keeper's middle, and off the left post.
INSTANTIATE_TEST_SUITE_P(MinigameFootball, MinigameFootballRebound,
                         ::testing::Values(ShotAt{15, 220}, ShotAt{-21.8f, 220}),
                         [](const ::testing::TestParamInfo<ShotAt>& info) {
                             return std::string(info.index == 0 ? "SavedRightOfTheKeeper" : "OffTheLeftPost");
                         });

struct ShotCase {
    const char* name;
    float rotation;
    float keeperX;
    int result;
};

class MinigameFootballShots : public MinigameFootball, public ::testing::WithParamInterface<ShotCase> {};

// Where the arrow points decides: the mouth, the posts (the ball crosses 272 or 48 at about
// 21.8° either side) and wide at the extremes.
TEST_P(MinigameFootballShots, VerdictAtTheLine) {
    start();
    shootAt(GetParam().rotation, GetParam().keeperX);
    flyToTheLine();
    EXPECT_EQ(overlay()->getResult(), GetParam().result) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    MinigameFootball, MinigameFootballShots,
    ::testing::Values(ShotCase{"left of the keeper", -15, 220, 1}, ShotCase{"right of the keeper", 15, 100, 1},
                      ShotCase{"saved on the right", 15, 220, 2}, ShotCase{"right post", 21.8f, 100, 2},
                      ShotCase{"left post", -21.8f, 220, 2}, ShotCase{"wide right", 35, 160, 2},
                      ShotCase{"wide left", -35, 160, 2}),
    [](const ::testing::TestParamInfo<ShotCase>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

TEST_F(MinigameFootball, WideShotFliesOnOutOfTheScreen) {
    start();
    shootAt(35, 160);
    flyToTheLine();
    const engine::Vec2 at = football()->getBall()->getPosition();
    EXPECT_GT(at.x, 320 + 20);
    stage->advanceFrames(60);
    const engine::Vec2 later = football()->getBall()->getPosition();
    // 500 points a second along the shot.
    EXPECT_NEAR((later - at).length(), 500, 20);
    EXPECT_GT(later.y, at.y);
}

TEST_F(MinigameFootball, EffectsOffPlaySilentlyAndLeavingStillStopsAll) {
    GameManager::singleton()->setSoundEffectsEnabled(false);
    start();
    shootAt(-15, 220);
    flyToTheLine();
    EXPECT_EQ(overlay()->getResult(), 1);
    EXPECT_EQ(soundsPlayed(kStadium), 0);
    EXPECT_EQ(soundsPlayed(kKick), 0);
    stage->advanceSeconds(2.2);  // the overlay hands over and the scene is replaced
    EXPECT_TRUE(stoppedAllEffects());
}

TEST_F(MinigameFootball, NoShotLosesAtTheTimeOut) {
    start();
    stage->advanceSeconds(7.5);
    EXPECT_EQ(overlay()->getResult(), 0);
    stage->advanceSeconds(0.7);
    EXPECT_EQ(overlay()->getResult(), 2);
    EXPECT_FALSE(football()->isShotTaken());
    EXPECT_FALSE(stoppedAllEffects());
    // Under "You lose!" the shoot button no longer kicks.
    stage->tap({260, 60}, 1);
    EXPECT_FALSE(football()->isShotTaken());
    EXPECT_EQ(soundsPlayed(kKick), 0);
    EXPECT_EQ(football()->getBall()->getPosition(), (engine::Vec2{160, 40}));
    stage->advanceSeconds(2.2);
    EXPECT_TRUE(stoppedAllEffects()) << "leaving the stage ends the crowd";
}

// --- The bot ------------------------------------------------------------------

class MinigameFootballBot : public zqtest::SeededBotTest {};

// Whenever the bot starts looking, the arrow and the keeper are somewhere else in their cycles.
TEST_F(MinigameFootballBot, WinsAtDifficultyZeroAndTwo) {
    for (int level : {0, 10}) {
        for (int reaction : {12, 21, 34, 47}) {
            bot::Options options;
            options.reactionFrames = reaction;
            bot::Autoplay player(options);
            zqtest::BotDriver driver(*stage, player);
            EXPECT_EQ(driver.playMinigame(9, "FootballGame", level), 1)
                << "level " << level << ", reaction " << reaction;
            EXPECT_EQ(GameManager::singleton()->getDifficulty(), level == 0 ? 0 : 2);
            EXPECT_EQ(player.tapsMade(), 1) << "one press is all it takes";
            GameManager::singleton()->resetForTests();
        }
    }
}

TEST_F(MinigameFootballBot, LosesByDoingNothing) {
    EXPECT_EQ(zqtest::playWithoutTouching(*stage, 9, "FootballGame", 0), 2);
}

// --- Golden screenshots ---------------------------------------------------------

class MinigameFootballScreenshots : public MinigameFootball {
protected:
    void SetUp() override {
        MinigameFootball::SetUp();
        GameManager* game = GameManager::singleton();
        game->setCoins(120);
        game->setScore(85);
    }
};

TEST_F(MinigameFootballScreenshots, Aiming) {
    start();
    stage->advanceSeconds(1.2);
    kGolden.expectScreenshotMatches(*stage, "football_aiming_En");
}

TEST_F(MinigameFootballScreenshots, GoalUnderTheWinTitle) {
    start();
    stage->advanceSeconds(0.6);
    shootAt(-12, 200);
    flyToTheLine();
    stage->advanceSeconds(0.3);
    ASSERT_EQ(overlay()->getResult(), 1);
    kGolden.expectScreenshotMatches(*stage, "football_goal_En");
}

}  // namespace
