// A pause pressed around each of the three hand-overs (the card giving way to
// its minigame, the end title to the next card, the last loss to the game-over
// screen), frame by frame, with the pause button and with the back key. Every
// press either pauses the scene that is up (its menu over it, resume working)
// or, into the game-over screen, is not taken; the game never stays frozen and
// a pause menu never flashes up and vanishes. A button held across a hand-over
// counts from its press.
#include "FrameTestSupport.h"

#include "core/GameManager.h"
#include "core/ServiceIds.h"
#include "frame/PresentationLayer.h"
#include "screens/GameOver.h"

using namespace frametest;

namespace {

enum class Press { Button, BackKey };

const char* const kResume = "Menus/pauseMenu/resume%s.png";

std::string pressName(const ::testing::TestParamInfo<Press>& info) {
    return info.param == Press::Button ? "PauseButton" : "BackKey";
}

}  // namespace

class FrameHandOverPause : public FrameTest, public ::testing::WithParamInterface<Press> {
protected:
    // A new stage and game for each moment of the sweep.
    void freshRun() {
        TearDown();
        SetUp();
    }

    engine::Director& director() { return engine::Director::shared(); }

    // Runs `frames` frames, then the press lands between two frames (the
    // button's finger went down one frame earlier). The button is found when
    // the scene comes up: a hand-over purges the picture cache the finders use.
    void pressAfter(int frames) {
        if (GetParam() == Press::Button) {
            engine::MenuItemImage* pause = itemWithPicture(overlay(), "buttonPause.png");
            ASSERT_NE(pause, nullptr);
            const engine::Vec2 at = onScreen(pause);
            stage->advanceFrames(frames - 1);
            stage->touchDown(at);
            stage->advanceFrames(1);
            stage->touchUp(at);
        } else {
            stage->advanceFrames(frames);
            stage->pressBack();
        }
    }

    // Follows the game frame by frame for half a second after the press. A menu
    // that showed stays up over a frozen game, with an overlay that knows it is
    // paused; a frozen director always has such a menu. Returns whether the
    // pause was taken.
    bool followThePress() {
        bool menuSeen = child(2) != nullptr;
        for (int f = 0; f < 30; ++f) {
            stage->advanceFrames(1);
            SCOPED_TRACE(f);
            if (menuSeen) {
                EXPECT_NE(child(2), nullptr) << "the pause menu vanished";
                if (!child(2)) return false;
            }
            menuSeen |= child(2) != nullptr;
            if (director().isPaused()) {
                EXPECT_NE(child(2), nullptr) << "frozen without a pause menu";
                EXPECT_TRUE(overlay() && overlay()->isPaused()) << "frozen under an overlay that knows nothing of it";
            }
        }
        if (menuSeen) {
            EXPECT_TRUE(director().isPaused());
            EXPECT_TRUE(overlay()->isPaused());
        }
        return menuSeen;
    }

    void resume() {
        tapPauseMenuButton(kResume);
        EXPECT_EQ(child(2), nullptr);
        EXPECT_FALSE(director().isPaused());
        EXPECT_FALSE(overlay()->isPaused());
    }

    // A minigame of the game's own (after the card) comes up and its clock runs.
    void expectMinigameRunning() {
        auto ownMinigameUp = [this] {
            engine::Node* layer = child(0);
            return layer && overlay() && !dynamic_cast<PresentationLayer*>(layer) &&
                   !dynamic_cast<ProbeMinigame*>(layer);
        };
        for (int i = 0; i < 240 && !ownMinigameUp(); ++i) stage->advanceFrames(1);
        ASSERT_TRUE(ownMinigameUp()) << "no minigame followed";
        stage->advanceFrames(2);
        const int before = overlay()->getRemainingTime();
        stage->advanceSeconds(0.5);
        EXPECT_LT(overlay()->getRemainingTime(), before - 400) << "the minigame stands still";
    }

    bool presentationShowing() const { return dynamic_cast<PresentationLayer*>(child(0)) != nullptr; }
};

// The card ends 1.5 s (90 frames) after it came up; the freeze comes 6 frames
// after a press, so presses from frame 80 to 92 freeze before, in and after
// the hand-over frame.
TEST_P(FrameHandOverPause, CardIntoItsMinigame) {
    int onTheCard = 0, carriedOver = 0, inTheMinigame = 0;
    for (int at = 80; at <= 92; ++at) {
        SCOPED_TRACE("press after frame " + std::to_string(at));
        freshRun();
        startTitle(1);
        ASSERT_NO_FATAL_FAILURE(pressAfter(at));
        if (followThePress()) {
            if (presentationShowing()) ++onTheCard;
            else if (overlay()->getSecondsLabel()->getString() == " 8 ") ++carriedOver;  // waits from its start
            else ++inTheMinigame;
            resume();
        } else {
            ADD_FAILURE() << "the press was lost";  // even a finger that went down on the card's button
        }
        ASSERT_NO_FATAL_FAILURE(expectMinigameRunning());
    }
    EXPECT_GT(onTheCard, 0);
    EXPECT_GT(carriedOver, 0) << "the sweep reached the hand-over";
    EXPECT_GT(inTheMinigame, 0);
}

// The hand-over comes 2 s (120 frames) after the result.
TEST_P(FrameHandOverPause, EndTitleIntoTheNextCard) {
    int underTheTitle = 0, onTheNextCard = 0;
    for (int at = 110; at <= 122; ++at) {
        SCOPED_TRACE("press after frame " + std::to_string(at));
        freshRun();
        startProbe(2)->endMinigameShowTitle(true);
        ASSERT_NO_FATAL_FAILURE(pressAfter(at));
        if (followThePress()) {
            if (presentationShowing()) {
                ++onTheNextCard;
            } else {
                ++underTheTitle;
                EXPECT_EQ(overlay()->getResult(), 1);
            }
            resume();
        } else {
            ADD_FAILURE() << "the press was lost";
        }
        ASSERT_NO_FATAL_FAILURE(expectMinigameRunning());
        EXPECT_EQ(GameManager::singleton()->getLevel(), 1);
    }
    EXPECT_GT(underTheTitle, 0);
    EXPECT_GT(onTheNextCard, 0) << "the sweep reached the hand-over";
}

// After the last loss a late press is not taken; an earlier one pauses the
// end title. Either way the game-over screen comes, runs, and a paid revive
// continues the run.
TEST_P(FrameHandOverPause, LastLossIntoGameOverAndARevive) {
    int taken = 0, refused = 0;
    for (int at = 110; at <= 122; ++at) {
        SCOPED_TRACE("press after frame " + std::to_string(at));
        freshRun();
        GameManager* game = GameManager::singleton();
        game->setCoins(100);
        game->decLives();
        game->decLives();
        startProbe(2)->endMinigameShowTitle(false);
        ASSERT_NO_FATAL_FAILURE(pressAfter(at));
        if (followThePress()) {
            ++taken;
            resume();
        } else {
            ++refused;
        }
        for (int i = 0; i < 180 && overlay(); ++i) stage->advanceFrames(1);
        ASSERT_EQ(overlay(), nullptr) << "the game-over screen came";
        EXPECT_FALSE(director().isPaused());
        stage->advanceSeconds(0.5);
        tapItem(scene(), "Menus/gameOver/reviveEn.png");
        EXPECT_EQ(game->getCoins(), 50);
        stage->advanceSeconds(2.5);
        ASSERT_NE(overlay(), nullptr) << "the paid revive continues the run";
        EXPECT_EQ(game->getLives(), 3);
        ASSERT_NO_FATAL_FAILURE(expectMinigameRunning());
    }
    EXPECT_GT(taken, 0);
    EXPECT_GT(refused, 0) << "the sweep reached the hand-over";
}

INSTANTIATE_TEST_SUITE_P(FrameHandOverPause, FrameHandOverPause, ::testing::Values(Press::Button, Press::BackKey),
                         pressName);

// A pause carried over from the card freezes the minigame before its overlay
// has counted a frame: the clock shows the full 8.0 s, and a skip from that
// pause is worth what the clock shows (80 points) and is a quick win.
TEST_F(FrameTest, ASkipFromAPauseCarriedIntoTheMinigameScoresTheTimeTheClockShows) {
    GameManager* game = GameManager::singleton();
    game->setCoins(100);
    startTitle(1);
    stage->advanceFrames(88);  // the freeze falls 6 frames later, after the card's 90
    stage->pressBack();
    stage->advanceFrames(30);
    ASSERT_FALSE(dynamic_cast<PresentationLayer*>(child(0))) << "the pause went over to the minigame";
    ASSERT_TRUE(overlay()->isPaused());
    EXPECT_EQ(overlay()->getSecondsLabel()->getString(), " 8 ");
    EXPECT_EQ(overlay()->getTenthsLabel()->getString(), " .0 ");

    tapPauseMenuButton("Menus/pauseMenu/skipGame%s.png");
    EXPECT_EQ(overlay()->getResult(), 1);
    EXPECT_EQ(game->getScore(), 80);
    EXPECT_EQ(hostCallsWith(ACH_QUICK_WIN), 1);
}

// A finger that goes down on the card's pause button and lifts only after the
// minigame came up: the press decides, the minigame opens paused under its
// menu (one select sound, one "Press PAUSE"), and resuming plays it.
TEST_F(FrameTest, APauseButtonHeldAsTheCardGivesWayPausesTheMinigame) {
    startTitle(1);
    engine::MenuItemImage* pause = itemWithPicture(overlay(), "buttonPause.png");
    ASSERT_NE(pause, nullptr);
    const engine::Vec2 at = onScreen(pause);
    stage->advanceFrames(85);
    stage->touchDown(at);
    stage->advanceFrames(10);  // the card gives way at 90
    ASSERT_FALSE(dynamic_cast<PresentationLayer*>(child(0)));
    stage->touchUp(at);
    stage->advanceFrames(10);
    ASSERT_NE(child(2), nullptr) << "the pause menu is up";
    EXPECT_TRUE(overlay()->isPaused());
    EXPECT_TRUE(engine::Director::shared().isPaused());
    EXPECT_EQ(eventCount("Press PAUSE"), 1);
    EXPECT_EQ(soundsPlayed("Sounds/sfx-menu-select.mp3"), 1);

    tapPauseMenuButton("Menus/pauseMenu/resume%s.png");
    EXPECT_FALSE(overlay()->isPaused());
    const int before = overlay()->getRemainingTime();
    stage->advanceSeconds(0.5);
    EXPECT_LT(overlay()->getRemainingTime(), before - 400) << "the minigame runs";
}
