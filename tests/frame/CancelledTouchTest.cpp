// A touch the system cancels (a gesture, a call coming in) ends as no press:
// the pause button, the pause menu's skip and the game-over screen's revive,
// touched and then cancelled, do nothing, and a tap afterwards still works.
#include "FrameTestSupport.h"

#include "core/GameManager.h"
#include "screens/GameOver.h"

using namespace frametest;

namespace {
const char* const kSkip = "Menus/pauseMenu/skipGame%s.png";
}

class FrameCancelledTouch : public FrameTest {
protected:
    // Puts a finger on `item`, lets it rest, and has the system cancel it.
    void touchThenCancel(engine::MenuItemImage* item) {
        ASSERT_NE(item, nullptr);
        stage->touchDown(onScreen(item));
        stage->advanceFrames(5);
        EXPECT_TRUE(item->isSelected());
        stage->touchCancel();
        EXPECT_FALSE(item->isSelected());
        stage->advanceSeconds(1);
    }
};

TEST_F(FrameCancelledTouch, ThePauseButtonDoesNotPause) {
    CommonLayer* frame = startProbe(2);
    touchThenCancel(itemWithPicture(frame, "buttonPause.png"));
    EXPECT_EQ(child(2), nullptr);
    EXPECT_FALSE(frame->isPaused());
    EXPECT_EQ(eventCount("Press PAUSE"), 0);
    EXPECT_EQ(soundsPlayed("Sounds/sfx-menu-select.mp3"), 0);
    EXPECT_EQ(probe()->touches, 0) << "nor does the touch reach the minigame";
    tapPauseButton();
    EXPECT_NE(child(2), nullptr) << "the next tap pauses";
}

TEST_F(FrameCancelledTouch, TheSkipButtonDoesNotSkip) {
    GameManager* game = GameManager::singleton();
    game->setCoins(100);
    CommonLayer* frame = startProbe(2);
    tapPauseButton();
    stage->advanceSeconds(0.2);
    ASSERT_TRUE(frame->isPaused());
    touchThenCancel(itemWithPicture(child(2), withLanguage(kSkip)));
    EXPECT_EQ(frame->getResult(), 0);
    EXPECT_EQ(game->getCoins(), 100);
    EXPECT_EQ(game->getSkips(), 2);
    EXPECT_NE(child(2), nullptr) << "the pause menu stays";
    EXPECT_TRUE(frame->isPaused());
    tapPauseMenuButton(kSkip);
    EXPECT_EQ(game->getCoins(), 76) << "the next tap skips";
}

TEST_F(FrameCancelledTouch, TheReviveButtonDoesNotRevive) {
    GameManager* game = GameManager::singleton();
    game->setCoins(100);
    show(GameOver::scene());
    touchThenCancel(itemWithPicture(scene(), "Menus/gameOver/reviveEn.png"));
    stage->advanceSeconds(1);
    EXPECT_EQ(game->getCoins(), 100);
    EXPECT_EQ(game->getContinues(), 2);
    EXPECT_NE(dynamic_cast<GameOver*>(scene()->getChildren().front()), nullptr) << "still on the game-over screen";
    EXPECT_EQ(soundsPlayed("Sounds/sfx-menu-select.mp3"), 0);
    tapItem(scene(), "Menus/gameOver/reviveEn.png");
    EXPECT_EQ(game->getCoins(), 50) << "the next tap revives";
}
