// The autoplay bot end to end: Flies won at difficulty 0 and 2 and lost by
// doing nothing, and the menus from the main menu into a run and back.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "StageTest.h"
#include "bot/Autoplay.h"
#include "core/GameManager.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/testing/HeadlessStage.h"
#include "frame/CommonLayer.h"
#include "minigames/FliesGame.h"
#include "screens/Menu.h"

namespace {

// Plays the game headlessly, one frame at a time: frame() advances the stage, shows the running
// scene to the autoplayer and feeds its answers back as touches, tilts or back presses.
// playFlies() starts a single Flies run on top of that loop and reads the outcome from the
// overlay, which sits under tag 1 of the scene beside the minigame under tag 0. The names in seen
// and the difficulty noted on the way are left for the tests to check afterwards.
class BotRun : public zqtest::StageTest {
protected:
    engine::testing::StageOptions stageOptions() const override {
        engine::testing::StageOptions options;
        options.seed = 2024;
        return options;
    }

    // One frame, then the bot's input for the gap before the next.
    void frame(bot::Autoplay& player) {
        stage->advanceFrames(1);
        for (const bot::InputEvent& e : player.step(engine::Director::shared().getRunningScene())) {
            switch (e.kind) {
                case bot::InputEvent::Kind::TouchDown: stage->touchDown(e.at, e.id); break;
                case bot::InputEvent::Kind::TouchMove: stage->touchMove(e.at, e.id); break;
                case bot::InputEvent::Kind::TouchUp: stage->touchUp(e.at, e.id); break;
                case bot::InputEvent::Kind::Back: stage->pressBack(); break;
                case bot::InputEvent::Kind::Tilt: stage->accelerate(e.x, e.y, e.z); break;
            }
        }
        const std::string name = bot::Autoplay::screenClassName(engine::Director::shared().getRunningScene());
        seen.insert(name);
    }

    // Null without a running scene, or when the child under tag 1 is missing or of another class,
    // as on a menu; callers have to check.
    CommonLayer* overlay() const {
        engine::Scene* scene = engine::Director::shared().getRunningScene();
        return scene ? dynamic_cast<CommonLayer*>(scene->getChildByTag(1)) : nullptr;
    }
    bool fliesRunning() const {
        engine::Scene* scene = engine::Director::shared().getRunningScene();
        return scene && dynamic_cast<FliesGame*>(scene->getChildByTag(0));
    }

    // Plays one Flies minigame in single-minigame mode at `level`; the overlay's verdict.
    int playFlies(bot::Autoplay& player, int level) {
        GameManager* game = GameManager::singleton();
        engine::Director::shared().runWithScene(engine::Scene::create());
        stage->advanceFrames(1);
        game->runConcreteGame(1);
        for (int i = 0; i < level; ++i) game->incLevel();
        // Waits at most 180 frames, three seconds at 60 a second. The frames go through the player
        // so that it can act on whatever screen comes before the minigame.
        for (int i = 0; i < 60 * 3 && !fliesRunning(); ++i) frame(player);
        EXPECT_TRUE(fliesRunning());
        // Noted before the minigame is played out, so that a level change at its end cannot alter
        // the figure.
        difficulty = game->getDifficulty();
        // Result 0 is undecided, 1 a win and 2 a loss. After 600 frames without a verdict, or with
        // the overlay gone, the answer is 0, which no test here accepts.
        for (int i = 0; i < 60 * 10 && overlay() && overlay()->getResult() == 0; ++i) frame(player);
        return overlay() ? overlay()->getResult() : 0;
    }

    std::set<std::string> seen;
    int difficulty = -1;
};

TEST_F(BotRun, FliesWonAtDifficultyZero) {
    bot::Autoplay player;
    EXPECT_EQ(playFlies(player, 0), 1);
    EXPECT_EQ(difficulty, 0);
    EXPECT_GT(overlay()->getRemainingTime(), 2000);
    EXPECT_GE(player.tapsMade(), 3);
}

TEST_F(BotRun, FliesWonAtDifficultyTwo) {
    bot::Autoplay player;
    // Ten level-ups are what brings difficulty 2; with none it stays at 0.
    EXPECT_EQ(playFlies(player, 10), 1);
    EXPECT_EQ(difficulty, 2);
    auto* flies = dynamic_cast<FliesGame*>(engine::Director::shared().getRunningScene()->getChildByTag(0));
    ASSERT_NE(flies, nullptr);
    EXPECT_EQ(flies->getSquashedCount(), 5);
}

TEST_F(BotRun, FliesLostByDoingNothing) {
    bot::Options idle;
    idle.playMinigames = false;
    bot::Autoplay player(idle);
    EXPECT_EQ(playFlies(player, 0), 2);
    EXPECT_EQ(player.tapsMade(), 0);
}

TEST_F(BotRun, MenusIntoArcadeThroughGameOverAndHome) {
    GameManager* game = GameManager::singleton();
    game->setCoins(60);  // one revive
    // Sitting still through the minigames loses all but the held-out ones, so
    // the run reaches the game-over screen however well the bot plays them.
    bot::Options idle;
    idle.playMinigames = false;
    bot::Autoplay player(idle);
    engine::Director::shared().runWithScene(Menu::scene());
    bool revived = false;
    std::string screen;
    for (int i = 0; i < 60 * 240; ++i) {
        frame(player);
        revived |= game->getContinues() == 1;
        screen = bot::Autoplay::screenClassName(engine::Director::shared().getRunningScene());
        // The run also begins at the main menu, so reaching it counts only once the revive has
        // been seen.
        if (revived && screen == "Menu") break;
    }
    EXPECT_TRUE(seen.count("MenuPlay"));
    EXPECT_TRUE(seen.count("PresentationLayer"));
    EXPECT_TRUE(seen.count("GameOver"));
    EXPECT_TRUE(revived) << "revived while the coins lasted";
    EXPECT_EQ(screen, "Menu") << "then went home";
    // Fewer than 50 left of 60 means that more than 10 coins went, so the revive was paid for.
    EXPECT_LT(game->getCoins(), 50);
}

}  // namespace
