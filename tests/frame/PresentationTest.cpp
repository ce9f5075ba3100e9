// The presentation card, and the application going to the background and
// back during a minigame, during the card and with the pause menu open.
#include "FrameTestSupport.h"

#include "app/GameApp.h"
#include "core/GameManager.h"
#include "core/ServiceIds.h"
#include "frame/PauseLayer.h"
#include "frame/PresentationLayer.h"
#include "minigames/FliesGame.h"

using namespace frametest;

class FramePresentation : public FrameTest {
protected:
    // Card and minigame both sit under tag 0 of their scenes, so the type of that child tells
    // which of the two is up.
    bool cardShowing() const { return dynamic_cast<PresentationLayer*>(child(0)) != nullptr; }
    bool fliesShowing() const { return dynamic_cast<FliesGame*>(child(0)) != nullptr; }
};

TEST_F(FramePresentation, CardShowsThePictureOfItsLanguageForOneAndAHalfSeconds) {
    GameManager* game = GameManager::singleton();
    startTitle(1);
    ASSERT_TRUE(cardShowing());
    EXPECT_EQ(spritesShowing(child(0), "1FliesGame/presentationEn.jpg").size(), 1u);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_TRUE(overlay()->isPresentationMode());
    // 1.4 s and then 1.6 s in total lie on either side of the card's 1.5 s.
    stage->advanceSeconds(1.4);
    EXPECT_TRUE(cardShowing());
    EXPECT_EQ(overlay()->getSecondsLabel()->getString(), " 8 ") << "the clock stands at the full time";
    stage->advanceSeconds(0.2);
    EXPECT_TRUE(fliesShowing());
    EXPECT_FALSE(overlay()->isPresentationMode());

    game->setOptionsLanguage(2);
    startTitle(1);
    EXPECT_EQ(spritesShowing(child(0), "1FliesGame/presentationEs.jpg").size(), 1u);
}

// The counted time adds up to 1.0 + 0.1 = 1.1 s before the freeze, nothing for the 20 s under the
// menu, then 1.4 s with the card still up and 1.55 s with the minigame on.
TEST_F(FramePresentation, OnlyUnpausedTimeCountsTowardsTheCard) {
    startTitle(1);
    stage->advanceSeconds(1.0);
    tapPauseButton();
    stage->advanceSeconds(0.1);  // the 0.1 s before the freeze counts
    stage->advanceSeconds(20);
    EXPECT_TRUE(cardShowing());
    tapPauseMenuButton("Menus/pauseMenu/resume%s.png");
    stage->advanceSeconds(0.3);
    EXPECT_TRUE(cardShowing());
    stage->advanceSeconds(0.15);
    EXPECT_TRUE(fliesShowing());
}

// The skip costs 25 and the win pays 1 coin back: 30 - 25 + 1 = 6. The score is ten points for
// each second on the clock, so 8.0 s gives 80.
TEST_F(FramePresentation, SkippingTheCardCountsAsTheWinItPaidFor) {
    GameManager* game = GameManager::singleton();
    game->setCoins(30);
    startTitle(1);
    tapPauseButton();
    stage->advanceSeconds(0.2);
    tapPauseMenuButton("Menus/pauseMenu/skipGame%s.png");
    EXPECT_EQ(game->getCoins(), 6);
    EXPECT_EQ(game->getScore(), 80) << "the card's clock shows the full 8.0 s";
    EXPECT_EQ(hostCallsWith(ACH_QUICK_WIN), 1) << "skipped before the minigame began";
    // 1.8 s is longer than the card's own wait of 1.5 s, so a wait still running after the skip
    // would have brought up Flies by now. The end title hands over after 2 s, which the next 0.5 s
    // passes.
    stage->advanceSeconds(1.8);
    EXPECT_TRUE(cardShowing()) << "the skipped minigame does not start";
    stage->advanceSeconds(0.5);
    EXPECT_EQ(game->getLevel(), 1);
    EXPECT_TRUE(cardShowing()) << "the next card follows";
    // The skipped card's overlay held a win, so a result of 0 shows that this is a new card with a
    // fresh overlay.
    EXPECT_EQ(overlay()->getResult(), 0);
}

// Going to the background pauses at once, without the delay of the pause button. The card has had
// 1.0 s before and 0.4 s after the 10 s away, 1.4 s in all, and gives way in the next 0.2 s.
TEST_F(FramePresentation, BackgroundDuringTheCardFreezesItsWait) {
    GameApp app;
    startTitle(1);
    stage->advanceSeconds(1.0);
    app.applicationDidEnterBackground();
    EXPECT_TRUE(overlay()->isPaused());
    stage->advanceSeconds(10);
    app.applicationWillEnterForeground();
    EXPECT_FALSE(overlay()->isPaused());
    stage->advanceSeconds(0.4);
    EXPECT_TRUE(cardShowing());
    stage->advanceSeconds(0.2);
    EXPECT_TRUE(fliesShowing());
}

TEST_F(FrameTest, LifecycleBackgroundDuringAMinigameDoesNotCountTheTimeAway) {
    GameApp app;
    CommonLayer* frame = startProbe(2);
    stage->advanceSeconds(2);
    const int remaining = frame->getRemainingTime();
    const int updates = probe()->updates;
    app.applicationDidEnterBackground();
    EXPECT_TRUE(frame->isPaused());
    // The second half lets the check pass when no music was playing to be paused.
    EXPECT_TRUE(stage->audio().musicPaused() || !stage->audio().isBackgroundMusicPlaying());
    EXPECT_EQ(stage->analytics().sessionsEnded, 1);
    stage->advanceSeconds(60);
    EXPECT_EQ(probe()->updates, updates) << "frozen while away";
    app.applicationWillEnterForeground();
    EXPECT_FALSE(frame->isPaused());
    // This pause was the application's own, so it ends with the return and leaves no menu behind.
    EXPECT_EQ(child(2), nullptr);
    stage->advanceFrames(1);
    // The clock counts in milliseconds: the one frame run since takes about 17, well within 50,
    // while the 60 s away would have used it up and brought a loss.
    EXPECT_NEAR(frame->getRemainingTime(), remaining, 50);
    EXPECT_EQ(frame->getResult(), 0);
}

TEST_F(FrameTest, LifecycleBackgroundWithThePauseMenuOpenStaysPaused) {
    GameApp app;
    // Music has to be started first, or the check that it comes back would have nothing to show.
    GameManager::singleton()->playGamesMusic();
    CommonLayer* frame = startProbe(2);
    tapPauseButton();
    stage->advanceSeconds(0.2);
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    // The player's pause outlives the return to the foreground; only the resume button, tapped at
    // the end, lifts it.
    EXPECT_TRUE(frame->isPaused()) << "the minigame stays under the pause menu";
    EXPECT_NE(child(2), nullptr);
    EXPECT_FALSE(stage->audio().musicPaused()) << "but the music comes back";
    tapPauseMenuButton("Menus/pauseMenu/resume%s.png");
    EXPECT_FALSE(frame->isPaused());
}

TEST_F(FrameTest, LifecycleBackgroundBeforeTheDelayedFreezeLeavesOnePause) {
    GameApp app;
    CommonLayer* frame = startProbe(2);
    tapPauseButton();
    app.applicationDidEnterBackground();  // within the 0.1 s after the press
    // Far longer than the 0.1 s delay, so the freeze still pending from the press has its chance
    // to fire while the application is away.
    stage->advanceSeconds(1);
    app.applicationWillEnterForeground();
    EXPECT_TRUE(frame->isPaused());
    tapPauseMenuButton("Menus/pauseMenu/resume%s.png");
    // Time for a leftover freeze to strike after the resume.
    stage->advanceSeconds(0.5);
    EXPECT_FALSE(frame->isPaused()) << "the pending freeze must not stop the game again without a menu";
    const int updates = probe()->updates;
    stage->advanceFrames(5);
    // One update for each frame proves that the minigame itself runs, beyond what the overlay's
    // flag says.
    EXPECT_EQ(probe()->updates, updates + 5);
}
