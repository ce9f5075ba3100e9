// The game-over screen: centred score rows, the revive rule and its coin
// countdown, presses ignored while paying, home and the leaderboard.
#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "ScreenTestSupport.h"
#include "core/GameManager.h"
#include "core/ServiceIds.h"
#include "screens/GameOver.h"
#include "screens/Menu.h"
#include "screens/Shop.h"

using namespace screentest;

namespace {

// Screen positions at which the tests press the four buttons. Pressing by position sends the touch
// through the screen's own hit testing.
constexpr engine::Vec2 kRevive{79, 123}, kBuy{235, 123}, kLeaderboard{160, 197}, kHome{160, 42};
constexpr const char* kCoinSound = "Sounds/collectcoin.mp3";

class ScreenGameOver : public ScreenTest {
protected:
    // Sets the coins and uses up continues (each continue starts a title scene, left at once).
    void prepare(int coins, int continuesLeft) {
        // The order matters: the reset comes first, then the continues are used up, and the coins
        // are set last so that neither step can change the amount. Continues can only be lowered
        // here; asking for more than a reset grants leaves the reset's number.
        GameManager* gm = GameManager::singleton();
        gm->resetWholeGame();
        while (gm->getContinues() > continuesLeft) {
            gm->continueGame();
            // Runs a frame so that the title scene started by this continue comes up before the
            // next step.
            stage->advanceFrames(1);
        }
        gm->setCoins(coins);
    }
    GameOver* showGameOver() {
        show(GameOver::scene());
        return screenAs<GameOver>();
    }
    // The coin count at the top left.
    std::string coinsText() const {
        // Finds the label by its exact position, since its text is what the tests want to learn.
        // If no label is there, the substitute text appears in the failed comparison.
        for (auto* label : findAll<engine::LabelTTF>(screen()))
            if (label->getPosition() == engine::Vec2(32, 460)) return label->getString();
        return "(no coin label)";
    }
    // Drops the keys and keeps the values in the order they were logged, so a test can compare
    // them with a plain list.
    static std::vector<int> paramsOf(const engine::RecordingAnalytics::Event& e) {
        std::vector<int> values;
        for (const auto& [key, value] : e.params) values.push_back(value);
        return values;
    }
    // Searches from the newest event backwards and gives null when the name was never logged. The
    // pointer leads into the recorder's own list, so use it before that list is cleared or grows.
    const engine::RecordingAnalytics::Event* lastEvent(const std::string& name) const {
        const auto& events = stage->analytics().events;
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }
};

TEST_F(ScreenGameOver, ScoreRowsAreCentredAsPairsOn165) {
    // One, two and nine digits give the value different widths, so a fixed position for either
    // label could not pass all three.
    for (int score : {0, 42, 123456789}) {
        SCOPED_TRACE(score);
        GameManager::singleton()->setScore(score);
        // The record is set directly, and its row must read 1234 even beside a score of 123456789.
        GameManager::singleton()->setArcadeModeRecord(1234);
        showGameOver();
        engine::Dictionary* texts = GameManager::singleton()->getCurrentDictionary();
        const std::pair<std::string, std::string> rows[] = {
            {" " + texts->stringForKey("score2") + " ", " " + std::to_string(score) + " "},
            {" " + texts->stringForKey("bestScore") + " ", " 1234 "}};
        const float ys[] = {275, 252};
        for (int r = 0; r < 2; ++r) {
            engine::LabelTTF* caption = findLabel(screen(), rows[r].first);
            engine::LabelTTF* value = nullptr;
            // The text alone is not enough, because the coin count at the top is padded with
            // blanks in the same way and could show the same number. The row's height settles
            // which label is meant.
            for (auto* label : findAll<engine::LabelTTF>(screen()))
                if (label->getString() == rows[r].second && label->getPositionY() == ys[r]) value = label;
            ASSERT_NE(caption, nullptr);
            ASSERT_NE(value, nullptr);
            const float w1 = caption->getContentSize().width, w2 = value->getContentSize().width;
            // With empty widths the position checks below could pass without proving anything
            // about the centring.
            EXPECT_GT(w1, 0);
            EXPECT_FLOAT_EQ(caption->getPositionY(), ys[r]);
            // Both x values are left edges. With widths of 60 and 40 the caption would start at
            // 165 - 50 = 115 and the value at 175, so the pair would end at 215 with its middle on
            // 165.
            EXPECT_FLOAT_EQ(caption->getPositionX(), 165 - (w1 + w2) / 2);
            EXPECT_FLOAT_EQ(value->getPositionX(), caption->getPositionX() + w1);
            EXPECT_EQ(caption->getColor(), (engine::Color3B{243, 146, 0}));
            EXPECT_EQ(value->getColor(), (engine::Color3B{250, 250, 250}));
        }
    }
}

TEST_F(ScreenGameOver, ReviveIsOfferedOnlyWithFiftyCoinsAndAContinue) {
    struct Case {
        int coins, continues;
        bool enabled;
        const char* continuesText;
    };
    // The first case has exactly the least of both. The second is one coin short despite two
    // continues, and the third has plenty of coins but no continue, so each condition is shown to
    // block the revive by itself.
    const Case cases[] = {{50, 1, true, "x 1"}, {49, 2, false, "x 2"}, {5000, 0, false, "x 0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.continuesText);
        prepare(c.coins, c.continues);
        GameOver* layer = showGameOver();
        EXPECT_EQ(layer->isReviveEnabled(), c.enabled);
        engine::MenuItemImage* revive = itemWithPicture(layer, "Menus/gameOver/reviveEn.png");
        ASSERT_NE(revive, nullptr);
        EXPECT_EQ(revive->disabledImage()->isVisible(), !c.enabled);
        EXPECT_NE(findLabel(layer, c.continuesText), nullptr);
        // The price is written without blanks, which keeps it apart from the coin count " 50 " in
        // the first case. The price and a second coin picture appear only when the revive is
        // offered.
        EXPECT_EQ(findLabel(layer, "50") != nullptr, c.enabled);
        EXPECT_EQ(spritesShowing(layer, "Menus/otherMenus/coin.png").size(), c.enabled ? 2u : 1u);
    }
}

TEST_F(ScreenGameOver, PaidReviveCountsDownThenContinuesTheRun) {
    for (bool effects : {true, false}) {
        SCOPED_TRACE(effects ? "sound on" : "sound off");
        GameManager* gm = GameManager::singleton();
        // Set before prepare, so the choice has to survive resetWholeGame; otherwise the silent
        // pass would count 17 coin sounds.
        gm->setSoundEffectsEnabled(effects);
        prepare(50, 1);
        gm->setScore(31);
        showGameOver();
        // Clears what the preparation recorded, so the counts below start at the press.
        stage->analytics().events.clear();
        stage->audio().clearCalls();

        stage->tap(kRevive, 1);
        EXPECT_EQ(gm->getCoins(), 0) << "paid at once";

        std::vector<std::string> shown;
        int frames = 0;
        // The coins are gone from the manager at once, while the screen still counts down to them.
        // The limit of 120 frames, two seconds, ends the loop if the countdown gets stuck.
        for (; frames < 120 && screenAs<GameOver>()->getShownCoins() > 0; ++frames) {
            const std::string text = coinsText();
            // A number stays up for several frames, so only changes are noted.
            if (shown.empty() || shown.back() != text) shown.push_back(text);
            stage->advanceFrames(1);
        }
        // The loop stops as soon as the shown count is 0, before noting that text, so the last one
        // is added here.
        shown.push_back(coinsText());
        EXPECT_NEAR(frames / 60.0, 17 * 0.04, 0.02) << "17 steps of 0.04 s, about 0.7 s";
        std::vector<std::string> expected;
        // Steps of 3 from 50 give 50, 47 and so on to 2, which is 17 numbers. The last step would
        // reach -1, but the screen must show 0.
        for (int c = 50; c > 0; c -= 3) expected.push_back(" " + std::to_string(c) + " ");
        expected.push_back(" 0 ");
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(soundsPlayed(kCoinSound), effects ? 17 : 0);

        // One more tick finishes the count, then 0.3 s until the run goes on.
        stage->advanceSeconds(0.3);
        // The tick of 0.04 s and the pause of 0.3 s make 0.34 s, which lies between this check at
        // 0.3 s and the next at 0.4 s.
        EXPECT_EQ(eventCount("Continue game (with params)"), 0);
        stage->advanceSeconds(0.1);
        const auto* event = lastEvent("Continue game (with params)");
        ASSERT_NE(event, nullptr);
        // The event carries the emptied purse and the score of 31. Its fourth value is still 1,
        // although the run has 0 continues left afterwards.
        EXPECT_EQ(paramsOf(*event), (std::vector<int>{0, gm->getLevel(), 31, 1, 2}));
        EXPECT_EQ(gm->getContinues(), 0);
        EXPECT_EQ(gm->getLives(), 3);
        stage->advanceFrames(1);
        EXPECT_EQ(screenAs<GameOver>(), nullptr) << "the next title scene replaced the screen";
        gm->resetWholeGame();
    }
}

TEST_F(ScreenGameOver, PressesWhilePayingAreIgnored) {
    GameManager* gm = GameManager::singleton();
    // After one payment 70 coins and one continue remain, enough for another revive. A second
    // press that got through would therefore show, as 20 coins and no continue.
    prepare(120, 2);
    showGameOver();
    stage->tap(kRevive, 1);
    ASSERT_TRUE(screenAs<GameOver>()->isPaying());
    stage->analytics().events.clear();
    for (engine::Vec2 at : {kRevive, kBuy, kLeaderboard, kHome}) stage->tap(at, 1);
    // Long enough for the countdown and the pause after it, so the single continue has been logged
    // when the counts are checked.
    stage->advanceSeconds(2);
    EXPECT_EQ(gm->getCoins(), 70) << "the continue is paid once";
    EXPECT_EQ(gm->getContinues(), 1);
    for (const char* ignored : {"Enter Shop from Game Over", "Go to main menu from Game Over", "END game",
                                "Show Leaderboard from Game Over screen"})
        EXPECT_EQ(eventCount(ignored), 0) << ignored;
    EXPECT_EQ(eventCount("Continue game (with params)"), 1);
    EXPECT_EQ(hostCalls("showLeaderboards"), 0);
}

TEST_F(ScreenGameOver, HomeLogsTheRunAndReturnsToTheMainMenuWithItsMusic) {
    GameManager* gm = GameManager::singleton();
    gm->setScore(12);
    gm->decLives();
    showGameOver();
    stage->tap(kHome);
    stage->advanceFrames(1);
    const auto names = eventNames();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "Go to main menu from Game Over");
    EXPECT_EQ(names.back(), "END game");
    // Read with the keys below: 100 coins, level 0, score 12, two continues and two skips. The
    // lost life is not part of the event.
    EXPECT_EQ(paramsOf(*lastEvent("END game")), (std::vector<int>{100, 0, 12, 2, 2}));
    std::vector<std::string> keys;
    for (const auto& [key, value] : lastEvent("END game")->params) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Money", "Level", "Score", "Continues", "Skips"}));
    EXPECT_EQ(stage->audio().musicPath(), "Sounds/SONG_hustle_bustle_techno_synthesizer_track.mp3");
    EXPECT_NE(screenAs<Menu>(), nullptr);
    EXPECT_EQ(gm->getScore(), 12) << "the menus reset the run when the next one starts";
}

TEST_F(ScreenGameOver, LeaderboardOpens0Point3SecondsLaterForTheCurrentMode) {
    GameManager* gm = GameManager::singleton();
    const std::pair<bool, std::string> cases[] = {{false, LEADERBOARD_ARCADE},
                                                  {true, gm->getMinigameLeaderboard(4)}};
    for (const auto& [single, board] : cases) {
        SCOPED_TRACE(board);
        if (single) {
            // Puts the manager into single-game mode for minigame 4, and the frame lets its scene
            // come up before the game-over screen takes over.
            gm->runConcreteGame(4);
            stage->advanceFrames(1);
        }
        showGameOver();
        stage->host().clearCalls();
        stage->tap(kLeaderboard, 1);
        // Sounds and events add up over both passes, hence 1 and then 2. The host's calls are
        // cleared in each pass, so they stay at 1.
        EXPECT_EQ(soundsPlayed("Sounds/sfx-menu-select.mp3"), single ? 2 : 1);
        stage->advanceSeconds(0.25);
        EXPECT_EQ(hostCalls("showLeaderboards"), 0);
        stage->advanceSeconds(0.1);
        ASSERT_EQ(hostCalls("showLeaderboards"), 1);
        const auto& call = stage->host().calls().back();
        // Checks the count before the first argument is read. Reading it as a string would throw
        // if the host had been handed another type.
        ASSERT_EQ(call.args.size(), 1u);
        EXPECT_EQ(std::get<std::string>(call.args[0]), board);
        EXPECT_EQ(eventCount("Show Leaderboard from Game Over screen"), single ? 2 : 1);
        stage->advanceSeconds(1);
        EXPECT_EQ(hostCalls("showLeaderboards"), 1) << "once";
        EXPECT_NE(screenAs<GameOver>(), nullptr) << "the screen stays under the host's leaderboard";
    }
}

TEST_F(ScreenGameOver, ReturningFromTheShopRefreshesOnlyTheCoins) {
    prepare(30, 2);
    GameOver* layer = showGameOver();
    // An empty scene stands in for the shop: what matters is that the game-over screen is covered
    // and then uncovered.
    engine::Director::shared().pushScene(engine::Scene::create());
    stage->advanceFrames(1);
    GameManager::singleton()->addCoins(500);
    engine::Director::shared().popScene();
    stage->advanceFrames(1);
    EXPECT_EQ(screenAs<GameOver>(), layer);
    EXPECT_NE(findLabel(layer, " 530 "), nullptr);
    // With 530 coins and two continues a newly built screen would offer the revive. This one keeps
    // the answer it found with 30 coins, as only the coin label is refreshed on return.
    EXPECT_FALSE(layer->isReviveEnabled());
}

TEST_F(ScreenGameOver, BackDoesNothingAndBuyPushesTheShopOverThisScreen) {
    GameOver* layer = showGameOver();
    stage->pressBack();
    stage->advanceFrames(2);
    EXPECT_EQ(screenAs<GameOver>(), layer);
    // The back key must not even make a sound here.
    EXPECT_TRUE(stage->audio().calls().empty());

    stage->tap(kBuy);
    stage->advanceFrames(1);
    EXPECT_EQ(eventCount("Enter Shop from Game Over"), 1);
    EXPECT_EQ(soundsPlayed("Sounds/sfx-menu-select.mp3"), 1);
    EXPECT_NE(screenAs<Shop>(), nullptr);
    EXPECT_EQ(engine::Director::shared().sceneStackSize(), 2u) << "the game-over screen stays underneath";
}

}  // namespace
