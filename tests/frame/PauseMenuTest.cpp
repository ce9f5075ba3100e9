// The pause menu and the skip: its layout rules, the coin countdown, home,
// and the card it can lie over.
#include "FrameTestSupport.h"

#include "core/GameManager.h"
#include "core/ServiceIds.h"
#include "frame/PauseLayer.h"
#include "screens/Menu.h"

using namespace frametest;

namespace {
// The "%s" is the place for the language: skipItem fills it through withLanguage, while
// tapPauseMenuButton takes the pattern as it stands.
const char* const kSkip = "Menus/pauseMenu/skipGame%s.png";
}

class FramePause : public FrameTest {
protected:
    // The freeze comes about 0.1 s after the press, so 0.2 s is enough to be past it. A failed
    // ASSERT here leaves only this helper; the calling test runs on.
    void pause() {
        tapPauseButton();
        stage->advanceSeconds(0.2);
        ASSERT_TRUE(overlay()->isPaused());
    }
    // Searches the menu under tag 2, so it needs an open pause menu; look the button up again
    // after each new pause.
    engine::MenuItemImage* skipItem() { return itemWithPicture(child(2), withLanguage(kSkip)); }
    bool priceShown() { return findLabel(child(2), "25") != nullptr; }
};

// The balance is settled at once: 100 coins less the price of 25, plus 1 coin of reward for the
// win, gives 76. Only the overlay's label takes its time, counting down to that number afterwards.
TEST_F(FramePause, SkipFromOneHundredCoinsCountsDownToSeventySix) {
    GameManager* game = GameManager::singleton();
    game->setCoins(100);
    CommonLayer* frame = startProbe(2);
    // Half a second of play, plus the short delay before the freeze, keeps the skip inside the
    // first second that the quick win below depends on.
    stage->advanceSeconds(0.5);
    pause();
    EXPECT_NE(findLabel(child(2), "x 2"), nullptr);
    ASSERT_TRUE(skipItem()->isEnabled());
    EXPECT_TRUE(priceShown());
    // Drops the sounds made so far, the pause press among them, so the counts below start with the
    // skip.
    stage->audio().clearCalls();

    tapPauseMenuButton(kSkip);
    EXPECT_EQ(child(2), nullptr) << "the skip closes the menu";
    EXPECT_FALSE(frame->isPaused());
    EXPECT_EQ(frame->getResult(), 1) << "a skip counts as a win";
    EXPECT_EQ(game->getCoins(), 76);
    EXPECT_EQ(game->getSkips(), 1);
    ASSERT_EQ(eventCount("SKIP game (with params)"), 1);
    // The event carries the state from before the skip: 100 coins and 2 skips, not 76 and 1.
    // Comparing vectors checks the order of the parameters too.
    const auto& params = stage->analytics().events.back().params;
    const std::vector<std::pair<std::string, int>> before{
        {"Money", 100}, {"Level", 0}, {"Score", 0}, {"Continues", 2}, {"Skips", 2}};
    EXPECT_EQ(params, before);
    EXPECT_EQ(hostCallsWith(ACH_QUICK_WIN), 1) << "a skip within the first second is a quick win";

    // Starts with what the label reads right after the tap, the final 76, before the countdown
    // sets it back. The loop then adds a text only when it differs from the last one, and lastStep
    // keeps the number of frames run up to that change.
    std::vector<std::string> shown{frame->getCoinsLabel()->getString()};
    int lastStep = 0;
    for (int i = 0; i < 60; ++i) {
        stage->advanceFrames(1);
        if (frame->getCoinsLabel()->getString() != shown.back()) {
            shown.push_back(frame->getCoinsLabel()->getString());
            lastStep = i + 1;
        }
    }
    // From 100 in steps of 3: 97 is the first step and 76 the eighth, as 100 - 8 * 3 = 76.
    const std::vector<std::string> expected{" 76 ", " 97 ", " 94 ", " 91 ", " 88 ", " 85 ",
                                            " 82 ", " 79 ", " 76 "};
    EXPECT_EQ(shown, expected);
    // Eight steps take 0.32 s, about 19 frames; the tolerance of 0.02 s is just over one frame.
    EXPECT_NEAR(lastStep / 60.0, 8 * 0.04, 0.02) << "a step every 0.04 s";
    EXPECT_EQ(soundsPlayed("Sounds/collectcoin.mp3"), 1 + 8) << "the reward, then one per step";
    EXPECT_EQ(stage->audio().calls().back().action, "stopEffect");

    // One skip left, shown on the next pause.
    stage->advanceSeconds(2);
    // The new scene gets a new overlay, but the skips are kept in GameManager, so the menu must
    // now show one less.
    startProbe(2);
    pause();
    EXPECT_NE(findLabel(child(2), "x 1"), nullptr);
}

struct SkipRefusedCase {
    int coins;
    int skips;
};

class FramePauseSkipRefused : public FramePause, public ::testing::WithParamInterface<SkipRefusedCase> {};

TEST_P(FramePauseSkipRefused, DisabledWithoutCoinsOrSkips) {
    GameManager* game = GameManager::singleton();
    game->setCoins(GetParam().coins);
    game->setSkips(GetParam().skips);
    CommonLayer* frame = startProbe(2);
    pause();
    engine::MenuItemImage* skip = skipItem();
    ASSERT_NE(skip, nullptr);
    EXPECT_FALSE(skip->isEnabled());
    // The look must change with the state: the disabled picture is showing, and the price and its
    // coin are gone, while the number of skips left stays readable, even as "x 0".
    EXPECT_TRUE(skip->disabledImage() && skip->disabledImage()->isVisible());
    EXPECT_FALSE(priceShown());
    EXPECT_TRUE(spritesShowing(child(2), "Menus/otherMenus/coin.png").empty());
    EXPECT_NE(findLabel(child(2), "x " + std::to_string(GetParam().skips)), nullptr);

    stage->tap(onScreen(skip), 1);
    frame->skipMinigame();  // even called directly, the overlay checks again
    EXPECT_EQ(frame->getResult(), 0);
    EXPECT_EQ(game->getCoins(), GetParam().coins);
    EXPECT_EQ(game->getSkips(), GetParam().skips);
    EXPECT_NE(child(2), nullptr);
}

// Each case fails one condition only: 24 coins is one short of the price with skips to spare, and
// 500 coins is plenty with no skip left.
INSTANTIATE_TEST_SUITE_P(FramePause, FramePauseSkipRefused,
                         ::testing::Values(SkipRefusedCase{24, 2}, SkipRefusedCase{500, 0}));

// Coins and skips would both allow a skip here, so the result already given is the only ground for
// refusing it. The loss (2) must survive the direct call as well.
TEST_F(FramePause, NoSkipOnceTheMinigameHasItsResult) {
    GameManager* game = GameManager::singleton();
    game->setCoins(100);
    CommonLayer* frame = startProbe(2);
    frame->endMinigameShowTitle(false);
    pause();
    EXPECT_FALSE(skipItem()->isEnabled()) << "a skip could no longer change the verdict";
    frame->skipMinigame();
    EXPECT_EQ(game->getCoins(), 100);
    EXPECT_EQ(game->getSkips(), 2);
    EXPECT_EQ(frame->getResult(), 2);
}

TEST_F(FramePause, HomeAbandonsTheRun) {
    GameManager* game = GameManager::singleton();
    game->setScore(40);
    startProbe(2);
    pause();
    tapPauseMenuButton("Menus/pauseMenu/main%s.png");
    EXPECT_EQ(eventCount("Go to HOME from pause menu"), 1);
    EXPECT_FALSE(engine::Director::shared().isPaused());
    EXPECT_EQ(stage->audio().musicPath(), "Sounds/SONG_hustle_bustle_techno_synthesizer_track.mp3");
    // The menu scene is looked up only after a frame has run, which gives the director the chance
    // to change scenes.
    stage->advanceFrames(1);
    ASSERT_NE(scene(), nullptr);
    EXPECT_NE(dynamic_cast<Menu*>(scene()->getChildren().front()), nullptr);
    EXPECT_EQ(game->getLives(), 3) << "nothing is lost or saved";
    // The score of 40 would have shown up as a record if leaving had counted as the end of a run.
    EXPECT_EQ(game->getArcadeModeRecord(), 0);
}

TEST_F(FramePause, BlockerKeepsTapsFromEverything) {
    startProbe(2);
    pause();
    // Taken after the pause, whose own press logs an event, so any growth from here on comes from
    // a tap that got through the blocker.
    const int events = static_cast<int>(stage->analytics().events.size());
    for (engine::Vec2 at : {engine::Vec2{10, 10}, engine::Vec2{310, 470}, engine::Vec2{30, 240}, engine::Vec2{290, 447}})
        stage->tap(at, 1);
    EXPECT_EQ(probe()->touches, 0);
    EXPECT_NE(child(2), nullptr);
    EXPECT_EQ(static_cast<int>(stage->analytics().events.size()), events);
}
