// The overlay: clock and time-out, the end of a minigame (title, reward,
// hearts, hand-over), pause and resume, touches kept from the minigame.
#include "FrameTestSupport.h"

#include "core/GameManager.h"
#include "core/ServiceIds.h"
#include "frame/PauseLayer.h"

using namespace frametest;

namespace {
// Played once with the win reward, so a count of 1 also shows that the reward was given once.
const char* const kCoinSound = "Sounds/collectcoin.mp3";
const char* const kLoseSound = "Sounds/error.mp3";
}  // namespace

// One row of the time-out table: the game started as a probe, and the verdict the overlay must
// reach by itself when the clock runs out.
struct TimeOutCase {
    int gameId;
    int expectedResult;  // 1 won, 2 lost
};

class FrameOverlayTimeOut : public FrameTest, public ::testing::WithParamInterface<TimeOutCase> {};

// The probe reports nothing here, so the verdict comes from the clock alone. Result 0 means still
// undecided, and it must stay 0 while time is left.
TEST_P(FrameOverlayTimeOut, ClockRunsFromEightToZeroThenDecidesByResisting) {
    CommonLayer* frame = startProbe(GetParam().gameId);
    EXPECT_EQ(frame->getSecondsLabel()->getString(), " 8 ");
    EXPECT_EQ(frame->getTenthsLabel()->getString(), " .0 ");
    // 8 - 3.3 leaves 4.7 s, and the seconds label shows the whole part, 4, without rounding up.
    stage->advanceSeconds(3.3);
    EXPECT_EQ(frame->getSecondsLabel()->getString(), " 4 ");
    EXPECT_EQ(frame->getResult(), 0);
    // 3.3 + 4.8 = 8.1 s, just past the full 8 s, so both labels must stop at zero and not go
    // negative.
    stage->advanceSeconds(4.8);
    EXPECT_EQ(frame->getSecondsLabel()->getString(), " 0 ");
    EXPECT_EQ(frame->getTenthsLabel()->getString(), " .0 ");
    EXPECT_EQ(frame->getResult(), GetParam().expectedResult);
}

// Games 3, 5 and 12 are won by lasting until the clock ends. Games 1, 2, 4 and 11 are lost that
// way.
INSTANTIATE_TEST_SUITE_P(FrameOverlay, FrameOverlayTimeOut,
                         ::testing::Values(TimeOutCase{1, 2}, TimeOutCase{2, 2}, TimeOutCase{3, 1}, TimeOutCase{4, 2},
                                           TimeOutCase{5, 1}, TimeOutCase{11, 2}, TimeOutCase{12, 1}));

// A minigame may go on reporting its result in every frame. The first report must settle the
// verdict, the title, the sound and the coin, and the later ones must change nothing.
TEST_F(FrameTest, OverlayResultReportedEveryFrameEndsOnce) {
    GameManager* game = GameManager::singleton();
    game->setCoins(10);
    CommonLayer* frame = startProbe(2);
    probe()->reportEveryFrame = 1;
    stage->advanceSeconds(1.5);
    EXPECT_EQ(frame->getResult(), 1);
    probe()->reportEveryFrame = 2;  // a later, different report changes nothing
    stage->advanceFrames(10);
    EXPECT_EQ(frame->getResult(), 1);
    EXPECT_EQ(countLabels(frame, " You win! "), 1);
    EXPECT_EQ(soundsPlayed(kCoinSound), 1);
    EXPECT_EQ(soundsPlayed(kLoseSound), 0);
    // 10 coins plus the single coin of a win. A reward paid for each report would give far more.
    EXPECT_EQ(game->getCoins(), 11);
    EXPECT_EQ(frame->getCoinsLabel()->getString(), " 11 ");
    EXPECT_FALSE(probe()->isTouchEnabled()) << "the minigame's input goes off at the end";
    EXPECT_GT(probe()->updates, 60) << "but the minigame keeps updating";

    // The hand-over comes 2 s after the end, once: the level rises by one.
    EXPECT_EQ(game->getLevel(), 0);
    // The 1.5 s and the ten frames above have used up most of the 2 s wait, so the level is still
    // 0 before this step and 1 after it.
    stage->advanceSeconds(0.55);
    EXPECT_EQ(game->getLevel(), 1);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_TRUE(overlay()->isPresentationMode()) << "the next title scene is up";
    // A second hand-over would raise the level again within this extra half second.
    stage->advanceSeconds(0.5);
    EXPECT_EQ(game->getLevel(), 1);
}

// Checks the two ways to earn points on a win: the time left when the game ends early, and a bonus
// for lasting until the end.
TEST_F(FrameTest, OverlayPointsForTimeLeftAndForResisting) {
    GameManager* game = GameManager::singleton();
    game->setCoins(0);
    {
        CommonLayer* frame = startProbe(1);
        // 3.75 s left as of the last frame: 37 tenths of a second.
        stage->clock().setMs(frame->getEndTime() - 3750 - engine::testing::HeadlessStage::kFrameMs);
        // This frame adds the kFrameMs subtracted above, so the remaining time lands on exactly
        // 3750 ms. The score is then 3750 / 100 = 37, with the half tenth dropped.
        stage->advanceFrames(1);
        ASSERT_EQ(frame->getRemainingTime(), 3750);
        frame->endMinigameShowTitle(true);
        EXPECT_EQ(game->getScore(), 37);
        EXPECT_NE(findLabel(frame, " +37 PTS "), nullptr);
        // The score changes at once in GameManager, but the label follows at a later refresh,
        // hence the few frames before reading it.
        stage->advanceFrames(4);
        EXPECT_EQ(frame->getScoreLabel()->getString(), " Score 37 ") << "the new total shows from the first refresh";
        EXPECT_EQ(game->getCoins(), 1);
    }
    game->resetForTests();
    // Starting from 100 tells the total from the bonus: 100 + 30 = 130.
    game->setScore(100);
    for (int i = 0; i < 20; ++i) game->incLevel();  // arcade level 20: difficulty 2
    {
        CommonLayer* frame = startProbe(3);
        stage->advanceSeconds(7.1);  // 7 s at level 20
        EXPECT_EQ(frame->getResult(), 1);
        EXPECT_EQ(game->getScore(), 130);
        EXPECT_NE(findLabel(frame, " +30 PTS "), nullptr);
        EXPECT_EQ(game->getCoins(), 2);
        stage->advanceSeconds(0.5);
        EXPECT_EQ(frame->getScoreLabel()->getString(), " Score 130 ");
    }
}

// The host's record of calls is not emptied between the three parts, so the expected count stays
// at the 1 from the first part. A 2 would mean a further unlock.
TEST_F(FrameTest, OverlayQuickWinOnlyWithinTheFirstSecond) {
    CommonLayer* frame = startProbe(2);
    stage->advanceSeconds(0.9);
    frame->endMinigameShowTitle(true);
    EXPECT_EQ(hostCallsWith(ACH_QUICK_WIN), 1);

    GameManager::singleton()->resetForTests();
    frame = startProbe(2);
    stage->advanceSeconds(1.2);
    frame->endMinigameShowTitle(true);
    EXPECT_EQ(hostCallsWith(ACH_QUICK_WIN), 1) << "a win after the first second unlocks nothing";

    GameManager::singleton()->resetForTests();
    frame = startProbe(2);
    // Half a second is well inside the quick-win limit, so losing is the only reason for no unlock
    // here.
    stage->advanceSeconds(0.5);
    frame->endMinigameShowTitle(false);
    EXPECT_EQ(hostCallsWith(ACH_QUICK_WIN), 1) << "nor does a quick loss";
}

// A starting number of lives, with the heart that a loss removes. That index is lives - 1, as
// hearts are counted from 0.
struct HeartsCase {
    int lives;
    int hidden;  // index of the heart that goes
};

class FrameOverlayHearts : public FrameTest, public ::testing::WithParamInterface<HeartsCase> {};

TEST_P(FrameOverlayHearts, LossHidesTheLastHeartAndBlinksTheOthers) {
    GameManager* game = GameManager::singleton();
    while (game->getLives() > GetParam().lives) game->decLives();
    // With no coins at the start, the later check for 0 shows that a loss pays nothing.
    game->setCoins(0);
    CommonLayer* frame = startProbe(2);
    // Hearts exist just for the lives left: with 1 life, getHeart(0) is set while getHeart(1) and
    // getHeart(2) are null.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame->getHeart(i) != nullptr, i < GetParam().lives) << i;
    frame->endMinigameShowTitle(false);
    EXPECT_EQ(soundsPlayed(kLoseSound), 1);
    EXPECT_NE(findLabel(frame, " You lose! "), nullptr);
    EXPECT_EQ(game->getCoins(), 0);
    // The lost heart is hidden at once and has no action running, since a blink on it could make
    // it visible again. Each remaining heart runs exactly one action.
    for (int i = 0; i < GetParam().lives; ++i) {
        engine::Sprite* heart = frame->getHeart(i);
        if (i == GetParam().hidden) {
            EXPECT_FALSE(heart->isVisible());
            EXPECT_EQ(heart->numberOfRunningActions(), 0u);
        } else {
            EXPECT_EQ(heart->numberOfRunningActions(), 1u) << "heart " << i << " blinks";
        }
    }
    // A blink switches visibility on and off, so this waits until it is over and checks that no
    // heart was left hidden. With one life there is no other heart and the loop does not run.
    stage->advanceSeconds(0.9);
    for (int i = 0; i < GetParam().hidden; ++i) EXPECT_TRUE(frame->getHeart(i)->isVisible()) << "after the blink";
}

INSTANTIATE_TEST_SUITE_P(FrameOverlay, FrameOverlayHearts, ::testing::Values(HeartsCase{3, 2}, HeartsCase{1, 0}));

TEST_F(FrameTest, OverlayDisplayShowsTheRunAndFitsTheStrip) {
    GameManager* game = GameManager::singleton();
    game->setCoins(1234);
    game->setScore(56);
    game->incLevel();
    CommonLayer* frame = startProbe(1);
    EXPECT_EQ(frame->getCoinsLabel()->getString(), " 1234 ");
    EXPECT_EQ(frame->getScoreLabel()->getString(), " Score 56 ");
    EXPECT_NE(findLabel(frame, " Level 1 "), nullptr);
    // The time shrinks as the level rises: a start at level 0 reads 8.0, while this one at level 1
    // already reads 7.9.
    EXPECT_EQ(frame->getSecondsLabel()->getString(), " 7 ");
    EXPECT_EQ(frame->getTenthsLabel()->getString(), " .9 ");
    EXPECT_EQ(frame->getCoinsLabel()->getColor(), (engine::Color3B{130, 54, 140}));
    EXPECT_TRUE(shows(frame->getHeart(0), "1FliesGame/heart_1.png"));
    EXPECT_TRUE(shows(frame->getHeart(2), "1FliesGame/heart_3.png"));
    // Spread in equal gaps: left to right, nothing overlapping, inside the screen.
    engine::MenuItemImage* pause = itemWithPicture(frame, "buttonPause.png");
    ASSERT_NE(pause, nullptr);
    const float coinsRight = frame->getCoinsLabel()->boundingBox().maxX();
    const float scoreLeft = frame->getScoreLabel()->boundingBox().minX();
    const float heartsLeft = frame->getHeart(0)->boundingBox().minX();
    const float heartsRight = frame->getHeart(2)->boundingBox().maxX();
    const float clockLeft = frame->getSecondsLabel()->boundingBox().minX();
    // The pause button's edges are worked out from its centre on the screen and half its width, to
    // compare them with the bounding boxes of the labels and hearts.
    const float pauseLeft = onScreen(pause).x - pause->getContentSize().width / 2;
    const float pauseRight = onScreen(pause).x + pause->getContentSize().width / 2;
    EXPECT_LT(coinsRight, scoreLeft);
    EXPECT_LT(scoreLeft, heartsLeft);
    EXPECT_LT(heartsRight, clockLeft);
    EXPECT_LT(clockLeft, pauseLeft);
    // The screen is 320 points wide; the extra half point allows for rounding.
    EXPECT_LE(pauseRight, 320.5f);
    // The gap between score and hearts must equal the gap between hearts and clock.
    EXPECT_NEAR(heartsLeft - frame->getScoreLabel()->boundingBox().maxX(), clockLeft - heartsRight, 0.01);
}

TEST_F(FrameTest, OverlayKeepsTheStripAndPausedTouchesFromTheMinigame) {
    startProbe(2);
    // The limit is tried from both sides: y = 440 and y = 431 are kept by the display, while y =
    // 429 reaches the minigame.
    stage->tap({60, 440});
    stage->tap({200, 431});
    EXPECT_EQ(probe()->touches, 0) << "touches above y = 430 belong to the display";
    stage->tap({60, 429});
    EXPECT_EQ(probe()->touches, 1);

    tapPauseButton();
    stage->advanceSeconds(0.2);
    ASSERT_TRUE(overlay()->isPaused());
    // Both points lie below y = 430, so they would count as touches if the minigame were not
    // paused.
    stage->tap({20, 20});
    stage->tap({300, 300});
    EXPECT_EQ(probe()->touches, 1) << "no touch reaches a paused minigame";
    EXPECT_EQ(eventCount("Press PAUSE"), 1) << "the blocker also covers the pause button";
}

// Follows one pause from the press to the resume. The menu opens at once, the freeze comes 0.1 s
// later, and resuming pushes the end time back by the span spent frozen.
TEST_F(FrameTest, OverlayPauseFreezesAfterTheMenuIsDrawnAndResumeMovesTheEnd) {
    CommonLayer* frame = startProbe(2);
    stage->advanceSeconds(1);
    tapPauseButton();
    // The pause menu is the scene's third child while it is open, so child(2) is null whenever no
    // menu is there.
    ASSERT_NE(dynamic_cast<PauseLayer*>(child(2)), nullptr);
    EXPECT_EQ(child(2)->getZOrder(), 8);
    EXPECT_EQ(soundsPlayed("Sounds/sfx-menu-select.mp3"), 1);
    EXPECT_EQ(eventCount("Press PAUSE"), 1);
    EXPECT_FALSE(frame->isPaused()) << "the freeze waits 0.1 s";
    EXPECT_FALSE(engine::Director::shared().isPaused());
    stage->advanceSeconds(0.15);
    EXPECT_TRUE(frame->isPaused());
    EXPECT_TRUE(engine::Director::shared().isPaused());
    // The probe may run without music; then there is nothing to pause and the second half of the
    // check holds.
    EXPECT_TRUE(stage->audio().musicPaused() || !stage->audio().isBackgroundMusicPlaying());

    // Values taken while frozen, to compare after the long wait and after the resume.
    const int remaining = frame->getRemainingTime();
    const int updates = probe()->updates;
    const double end = frame->getEndTime();
    stage->pressBack();  // pausing again does nothing
    stage->pressMenu();
    EXPECT_EQ(eventCount("Press PAUSE"), 1);
    stage->advanceSeconds(30);
    EXPECT_EQ(probe()->updates, updates);
    EXPECT_EQ(frame->getResult(), 0);
    ASSERT_NE(child(2), nullptr) << "the back key does not close the pause menu";

    tapPauseMenuButton("Menus/pauseMenu/resume%s.png");
    EXPECT_EQ(child(2), nullptr);
    EXPECT_FALSE(frame->isPaused());
    EXPECT_FALSE(engine::Director::shared().isPaused());
    // The freeze began shortly before the end time was noted, so the paused span is a little over
    // 30 s. The 100 ms margin covers that and the frames used by the tap.
    EXPECT_NEAR(frame->getEndTime() - end, 30000, 100);
    stage->advanceFrames(1);
    EXPECT_NEAR(frame->getRemainingTime(), remaining, 50) << "the paused span does not count";
}

// Between the press and the freeze isPaused() is still false, so the second press has to be
// refused on other grounds. Otherwise two menus would lie on each other.
TEST_F(FrameTest, OverlayTwoPressesBeforeTheFreezeOpenOneMenu) {
    CommonLayer* frame = startProbe(2);
    stage->pressBack();
    stage->pressMenu();
    stage->advanceSeconds(0.2);
    int menus = 0;
    for (engine::Node* node : scene()->getChildren()) menus += dynamic_cast<PauseLayer*>(node) != nullptr;
    EXPECT_EQ(menus, 1);
    tapPauseMenuButton("Menus/pauseMenu/resume%s.png");
    EXPECT_EQ(child(2), nullptr);
    // Long enough for a leftover freeze from either press to fire, if one were still waiting.
    stage->advanceSeconds(0.5);
    EXPECT_FALSE(frame->isPaused());
}

// A button of the pause menu pressed in the 0.1 s before the freeze: the menu
// is gone, so the delayed freeze must not come and leave the game stuck with
// no menu to resume it.
class FrameOverlayPressBeforeTheFreeze : public FrameTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FrameOverlayPressBeforeTheFreeze, LeavesTheGameRunning) {
    GameManager* game = GameManager::singleton();
    // Enough for the skip button's price of 25, so that case presses an enabled button.
    game->setCoins(100);
    CommonLayer* frame = startProbe(2);
    tapPauseButton();
    tapPauseMenuButton(GetParam());
    ASSERT_EQ(child(2), nullptr);
    ASSERT_FALSE(frame->isPaused()) << "still inside the 0.1 s";
    stage->advanceSeconds(0.5);
    EXPECT_FALSE(frame->isPaused());
    EXPECT_FALSE(engine::Director::shared().isPaused());
    const int updates = probe()->updates;
    // The minigame gets one update a frame, so five frames must give exactly five more.
    stage->advanceFrames(5);
    EXPECT_EQ(probe()->updates, updates + 5);
}

INSTANTIATE_TEST_SUITE_P(FrameOverlay, FrameOverlayPressBeforeTheFreeze,
                         ::testing::Values("Menus/pauseMenu/resume%s.png", "Menus/pauseMenu/skipGame%s.png"));

// The tick is the clock's whole milliseconds in 32 bits: past 2^32 ms it wraps.
TEST(FrameOverlayTick, WrapsAtThirtyTwoBits) {
    engine::ManualClock clock;
    engine::Clock::setShared(&clock);
    clock.setMs(1234.9);
    EXPECT_EQ(CommonLayer::getTimeTick(), 1234.0f);
    // 2^32 + 5.5 ms gives 5: the fraction is dropped and the whole part starts again from 0.
    clock.setMs(4294967296.0 + 5.5);
    EXPECT_EQ(CommonLayer::getTimeTick(), 5.0f);
    // The clock is a local of this test, so the shared pointer must let go of it before it is
    // destroyed.
    engine::Clock::setShared(nullptr);
}
