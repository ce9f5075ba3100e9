// Plays the game with the autoplay bot on a headless stage: one frame, then
// the bot's input through the stage's real dispatchers, as the program does;
// and the seeded fixture and idle run the minigames' bot tests share.
#pragma once

#include <set>
#include <string>

#include "bot/Autoplay.h"
#include "StageTest.h"
#include "engine/testing/HeadlessStage.h"

class CommonLayer;

namespace zqtest {

class BotDriver {
public:
    BotDriver(engine::testing::HeadlessStage& stage, bot::Autoplay& player) : stage_(stage), player_(player) {}

    // One frame, then the bot's input for the gap before the next.
    void frame();
    // Plays minigame `id` once in single-minigame mode at `level`: waits for
    // its layer (class `className`) under the overlay, then plays until the
    // overlay has a result. Answers the result (1 won, 2 lost; 0 when the
    // minigame never came or never ended).
    int playMinigame(int id, const std::string& className, int level = 0, int maxSeconds = 12);

    // The overlay of the running scene (tag 1), if any.
    static CommonLayer* overlay();
    // The running scene's layer under the overlay (tag 0), if any.
    static engine::Node* minigameLayer();
    // Every screen class name seen so far.
    const std::set<std::string>& screensSeen() const { return seen_; }

private:
    engine::testing::HeadlessStage& stage_;
    bot::Autoplay& player_;
    std::set<std::string> seen_;
};

// Plays minigame `id` once (as BotDriver::playMinigame) with a bot that never
// touches it: how the minigame ends when the player does nothing.
int playWithoutTouching(engine::testing::HeadlessStage& stage, int id, const std::string& className, int level = 0);

// A stage seeded with 2024, so a bot's run of a minigame is the same every time.
class SeededBotTest : public StageTest {
protected:
    engine::testing::StageOptions stageOptions() const override {
        engine::testing::StageOptions options;
        options.seed = 2024;
        return options;
    }
};

}  // namespace zqtest
