// Cut the fruit: the angle, tilt, fall-time and throw-window rules on their
// own; on the stage the fruits per difficulty and their schedule, slicing
// through real swipes (a touch that never moves, hidden and sliced fruits,
// several fruits in one move), the win while halves still fall, the loss of
// one missed fruit, a pause that moves the pending throws, the trails; the
// bot; and golden shots under the overlay.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "BotDriver.h"
#include "GoldenImage.h"
#include "SceneFinders.h"
#include "StageTest.h"
#include "bot/Autoplay.h"
#include "core/GameManager.h"
#include "engine/Director.h"
#include "engine/MotionStreak.h"
#include "engine/Sprite.h"
#include "frame/CommonLayer.h"
#include "minigames/CutFruitGame.h"

namespace {

// Sound file whose play count the slicing tests read. A cut adds one to it, so it serves as a
// second witness beside getSlicedCount.
const char* const kCut = "Sounds/4_cut_fruit.mp3";

// Compares screenshots with stored pictures. The two directories come from macros set by the
// build, and the shared screen tolerance allows small drawing differences.
const zqtest::GoldenImages kGolden(ZQ_MINIGAME_GOLDEN_DIR, ZQ_MINIGAME_OUTPUT_DIR, zqtest::kScreenTolerance);

// --- The rules on their own -------------------------------------------------

TEST(MinigameCutFruitRules, AngleForVectorCountsWithThreePointOneFour) {
    // A vector without length has no direction, so the rule must answer 0 here and not something
    // undefined.
    EXPECT_FLOAT_EQ(CutFruitGame::angleForVector({0, 0}), 0);
    EXPECT_FLOAT_EQ(CutFruitGame::angleForVector({5, 0}), 0);
    // The conversion uses 3.14 for pi: a quarter turn of 1.570796 radians times 180 / 3.14 gives
    // 90.0456. The tolerance of 0.001 is far below the surplus of 0.0456, so a version using exact
    // pi would fail.
    EXPECT_NEAR(CutFruitGame::angleForVector({0, 5}), 90.0456, 1e-3);
    EXPECT_NEAR(CutFruitGame::angleForVector({-5, 0}), 180.0913, 1e-3);
    EXPECT_NEAR(CutFruitGame::angleForVector({0, -5}), 360 - 90.0456, 1e-3) << "negative angles come round";
}

TEST(MinigameCutFruitRules, HalvesTiltWithTheSwipe) {
    struct Row {
        engine::Vec2 swipe;
        float rotation;
    };
    for (const Row& row : {Row{{30, 0}, 0}, Row{{0, 30}, -90.0456f}, Row{{-30, 0}, -0.0913f},
                           Row{{0, -30}, -89.9544f}})
        EXPECT_NEAR(CutFruitGame::halvesRotation(row.swipe), row.rotation, 1e-3)
            << row.swipe.x << ", " << row.swipe.y;
}

TEST(MinigameCutFruitRules, FallTimeByHeight) {
    struct Row {
        float y, seconds;
    };
    // The rows stand on both sides of the steps at 100, 200 and 300: a height exactly on a step
    // already takes the longer time. Heights below the screen keep the shortest time, and from 300
    // up the time stays at 0.6 s.
    for (const Row& row : {Row{-20, 0.15f}, Row{99, 0.15f}, Row{100, 0.3f}, Row{199.5f, 0.3f}, Row{200, 0.45f},
                           Row{299, 0.45f}, Row{300, 0.6f}, Row{420, 0.6f}})
        EXPECT_FLOAT_EQ(CutFruitGame::fallTime(row.y), row.seconds) << "y = " << row.y;
}

TEST(MinigameCutFruitRules, ThrowWindowsAreSpacedAndCloseTwoSecondsBeforeTheLimit) {
    // 8 s, three fruits: windows of 1750 ms, 250 ms apart, the last closing at 6000 ms.
    const float gap = CutFruitGame::launchGap(1000, 7000, 3);
    // The span is shared out and the 250 ms spacing taken off each share: (7000 - 1000) / 3 - 250
    // = 1750.
    EXPECT_FLOAT_EQ(gap, 1750);
    // Windows count from the start of the game, not from the tick 1000. Window i opens at 250 + i
    // * (gap + 250), so the second opens at 2250 and the third closes at 4250 + 1750 = 6000.
    EXPECT_FLOAT_EQ(CutFruitGame::launchWindow(0, gap).lo, 250);
    EXPECT_FLOAT_EQ(CutFruitGame::launchWindow(0, gap).hi, 2000);
    EXPECT_FLOAT_EQ(CutFruitGame::launchWindow(1, gap).lo, 2250);
    EXPECT_FLOAT_EQ(CutFruitGame::launchWindow(2, gap).hi, 6000);
    // 4 s, eight fruits: no width at all, one throw every 250 ms.
    const float none = CutFruitGame::launchGap(1000, 3000, 8);
    // Here (3000 - 1000) / 8 - 250 is exactly 0. Both ends of a window then coincide and the throw
    // times are no longer random.
    EXPECT_FLOAT_EQ(none, 0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(CutFruitGame::launchWindow(i, none).lo, 250.0f * (i + 1));
        EXPECT_FLOAT_EQ(CutFruitGame::launchWindow(i, none).hi, 250.0f * (i + 1));
    }
}

TEST(MinigameCutFruitRules, RandfromStaysInItsThousandSteps) {
    // The function is random, so the range is tested over many draws. The largest step is 0.999 of
    // the span, 70 + 129.87 = 199.87, so the upper limit itself is not reached; the extra 0.001
    // covers float rounding.
    for (int i = 0; i < 2000; ++i) {
        const float v = CutFruitGame::randfrom(70, 200);
        ASSERT_GE(v, 70);
        ASSERT_LE(v, 70 + 0.999f * 130 + 1e-3f);
    }
}

// --- On the stage -------------------------------------------------------------

class MinigameCutFruit : public zqtest::StageTest {
protected:
    // The minigame scene as the game builds it, at `level`, on stage.
    void start(int level = 0) {
        GameManager* game = GameManager::singleton();
        // Levels are added to whatever the game already has. A test that calls start() more than
        // once must reset the game in between.
        for (int i = 0; i < level; ++i) game->incLevel();
        game->setCurrentGameId(4);
        // An empty scene runs first, so that executeGame() is called with a scene already on
        // stage.
        engine::Director::shared().runWithScene(engine::Scene::create());
        stage->advanceFrames(1);
        game->executeGame();
        stage->advanceFrames(1);
        // A failed ASSERT leaves start() but not the test that called it; the failure is still
        // recorded.
        ASSERT_NE(fruit(), nullptr);
        ASSERT_NE(overlay(), nullptr);
    }
    // Looked up anew at every call, because executeGame() changes the running scene and a kept
    // pointer would go stale.
    engine::Scene* scene() const { return engine::Director::shared().getRunningScene(); }
    // The scene holds its parts by tag: 0 is the minigame, 1 the overlay and, while paused, 2 the
    // pause menu. The cast gives null when another kind of node carries the tag.
    CutFruitGame* fruit() const { return dynamic_cast<CutFruitGame*>(scene()->getChildByTag(0)); }
    CommonLayer* overlay() const { return dynamic_cast<CommonLayer*>(scene()->getChildByTag(1)); }
    // The uncut picture of fruit i. Slicing hides it and shows two separate sprites for the
    // halves, so this one remains available to the checks.
    engine::Sprite* whole(int i) const { return fruit()->getFruit(i); }

    // Keeps two points away from the sides and the bottom. The upper bound of 425 leaves out the
    // strip at the top, where a touch does not reach the fruit layer.
    static bool reachable(engine::Vec2 p) { return p.x > 2 && p.x < 318 && p.y > 2 && p.y < 425; }
    // Waits until fruit i flies over the open part of the screen; false if it never does.
    bool waitUntilReachable(int i, double maxSeconds = 9) {
        // At 60 frames a second the default of 9 s is 540 frames, longer than a whole game, so a
        // fruit that never comes ends the wait instead of hanging the test.
        for (int frame = 0; frame < maxSeconds * 60; ++frame) {
            // Tested before the frame is advanced, so a fruit already in reach costs no time. The
            // other fruits keep flying during the wait, and one left alone too long can end its
            // flight and lose the game.
            if (fruit()->getFruitState(i) == CutFruitGame::kFlying && reachable(whole(i)->getPosition())) return true;
            stage->advanceFrames(1);
        }
        return false;
    }
    // A swipe from beside the fruit straight onto its centre, without a frame in between.
    void sliceNow(int i) {
        const engine::Vec2 at = whole(i)->getPosition();
        // Starts 25 points to the left, or to the right when the fruit is within 30 points of the
        // left edge. A fruit at x = 20 is approached from 45, not from -5.
        const engine::Vec2 from{at.x > 30 ? at.x - 25 : at.x + 25, at.y};
        stage->touchDown(from);
        // This move does the slicing; the touch down alone would not. Since no frame passes, the
        // fruit is still exactly at the position read above.
        stage->touchMove(at);
        stage->touchUp(at);
    }
};

TEST_F(MinigameCutFruit, FruitsByDifficultyHiddenUntilThrownInTheirWindows) {
    struct Row {
        int level;
        std::set<int> counts;
    };
    for (const Row& row : {Row{0, {3}}, Row{10, {5, 6}}, Row{20, {7, 8}}}) {
        // The higher levels allow two counts each, and the throw times are drawn at random, so
        // several rounds are played for each level.
        for (int round = 0; round < 6; ++round) {
            // Needed because start() adds levels: without the reset the second round at level 10
            // would already play at level 20.
            GameManager::singleton()->resetWholeGame();
            start(row.level);
            const int count = fruit()->getFruitCount();
            EXPECT_EQ(row.counts.count(count), 1u) << "level " << row.level << ": " << count << " fruits";
            const float t0 = CutFruitGame::getTimeTick();
            // Only the length of the span matters for the gap, so it may start at 0. The last 2000
            // ms of the game are kept free of throws.
            const float gap = CutFruitGame::launchGap(
                0, static_cast<float>(GameManager::singleton()->getMinigameTotalTime() - 2000), count);
            for (int i = 0; i < count; ++i) {
                ASSERT_NE(whole(i), nullptr);
                EXPECT_FALSE(whole(i)->isVisible()) << "fruit " << i << " waits hidden";
                // Fruits lie between the trails at 0 and the halves at 2.
                EXPECT_EQ(whole(i)->getZOrder(), 1);
                EXPECT_EQ(fruit()->getFruitState(i), CutFruitGame::kWaiting);
                const std::string& name = fruit()->getFruitName(i);
                EXPECT_TRUE(name == "kiwi" || name == "nectarine" || name == "pineapple") << name;
                // The picture number tells the part: 1 is the whole fruit, 2 the left half and 3
                // the right half.
                EXPECT_TRUE(zqtest::shows(whole(i), "4CutFruitGame/" + name + "1.png"));
                // Two frames have passed since the layer was made: its t0 lies 33 ms back.
                const CutFruitGame::Window window = CutFruitGame::launchWindow(i, gap);
                EXPECT_GE(fruit()->getLaunchTime(i), t0 - 40 + window.lo) << "fruit " << i;
                // The upper bound needs no allowance, since t0 was read after the layer had fixed
                // its own, earlier start.
                EXPECT_LE(fruit()->getLaunchTime(i), t0 + window.hi) << "fruit " << i;
            }
        }
    }
}

TEST_F(MinigameCutFruit, ThrownInIndexOrderAndShownOnItsWay) {
    start();
    const auto background = zqtest::spritesShowing(fruit(), "4CutFruitGame/background.jpg");
    ASSERT_EQ(background.size(), 1u);
    EXPECT_EQ(background[0]->getPosition(), (engine::Vec2{160, 240}));
    EXPECT_TRUE(fruit()->isTouchEnabled());
    int thrown = 0;
    // 390 frames are 6.5 s. The last window closes at 6 s, which leaves half a second for a late
    // fruit to come into reach and be sliced.
    for (int frame = 0; frame < 60 * 6 + 30; ++frame) {
        stage->advanceFrames(1);
        for (int i = 0; i < fruit()->getFruitCount(); ++i) {
            if (fruit()->getFruitState(i) == CutFruitGame::kWaiting) continue;
            // A launch time of 0 marks a fruit as thrown, so it is not launched a second time.
            EXPECT_FLOAT_EQ(fruit()->getLaunchTime(i), 0);
            EXPECT_EQ(whole(i)->isVisible(), fruit()->getFruitState(i) == CutFruitGame::kFlying);
            // thrown counts the fruits seen in the air so far. With one thrown, the next newcomer
            // must be fruit 1; if fruit 2 came first, i would be 2 against thrown = 1 and the
            // check would fail.
            if (i + 1 > thrown) {
                EXPECT_EQ(i, thrown) << "one fruit after the other";
                thrown = i + 1;
            }
        }
        // Keep it going: the thrown fruits are sliced once over the screen.
        for (int i = 0; i < thrown; ++i)
            if (fruit()->getFruitState(i) == CutFruitGame::kFlying && reachable(whole(i)->getPosition()))
                sliceNow(i);
    }
    EXPECT_EQ(thrown, 3);
    // The overlay reports 0 while the game runs, 1 for a win and 2 for a loss.
    EXPECT_EQ(overlay()->getResult(), 1);
}

TEST_F(MinigameCutFruit, OnlyMovesSliceAndAFruitIsSlicedOnce) {
    start();
    ASSERT_TRUE(waitUntilReachable(0));
    // Fruit 1 is still waiting, hidden: a move over where it stands does nothing to it.
    ASSERT_EQ(fruit()->getFruitState(1), CutFruitGame::kWaiting);
    // Begins five points above the hidden fruit and moves onto its centre, so what protects the
    // fruit is its waiting state and not a lack of movement.
    stage->touchDown(whole(1)->getPosition() + engine::Vec2{0, 5});
    stage->touchMove(whole(1)->getPosition());
    stage->touchUp(whole(1)->getPosition());
    EXPECT_EQ(fruit()->getFruitState(1), CutFruitGame::kWaiting);

    // A touch that begins on the fruit and lifts there without moving slices nothing.
    const engine::Vec2 at = whole(0)->getPosition();
    // No frame is advanced until the halves are left to fall further down, so the position stored
    // in at stays the fruit's true place for all the touches between.
    stage->touchDown(at);
    stage->touchUp(at);
    EXPECT_EQ(fruit()->getFruitState(0), CutFruitGame::kFlying);
    EXPECT_EQ(soundsPlayed(kCut), 0);

    // The same place reached by a move slices it.
    stage->touchDown(at + engine::Vec2{30, 0});
    stage->touchMove(at);
    // The touch stays down after the cut, so that the moves further below belong to the same
    // swipe.
    EXPECT_EQ(fruit()->getFruitState(0), CutFruitGame::kSliced);
    EXPECT_FALSE(whole(0)->isVisible());
    EXPECT_EQ(fruit()->getSlicedCount(), 1);
    EXPECT_EQ(soundsPlayed(kCut), 1);
    // The swipe went straight left: the halves stand at the fruit's sides, tilted −0.09°.
    const auto left = zqtest::spritesShowing(fruit(), "4CutFruitGame/" + fruit()->getFruitName(0) + "2.png");
    const auto right = zqtest::spritesShowing(fruit(), "4CutFruitGame/" + fruit()->getFruitName(0) + "3.png");
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(left[0]->getZOrder(), 2);
    EXPECT_EQ(right[0]->getZOrder(), 2);
    // The swipe vector is (-30, 0), whose angle is 180.0913, and 180 minus that is -0.0913.
    EXPECT_NEAR(left[0]->getRotation(), -0.0913f, 1e-3);

    // Moving over it again, hidden, does nothing more.
    stage->touchMove(at + engine::Vec2{1, 0});
    stage->touchMove(at);
    stage->touchUp(at);
    EXPECT_EQ(fruit()->getSlicedCount(), 1);
    EXPECT_EQ(soundsPlayed(kCut), 1);

    // The halves fall out below the screen and stay there.
    stage->advanceSeconds(0.7);
    // 0.7 s is longer than the longest fall of 0.6 s, so the end values can be read exactly
    // whatever the height of the cut.
    EXPECT_FLOAT_EQ(left[0]->getPositionY(), -60);
    // The halves start 40 points to either side and drift ten further out on their way down.
    EXPECT_FLOAT_EQ(left[0]->getPositionX(), at.x - 50);
    EXPECT_FLOAT_EQ(right[0]->getPositionX(), at.x + 50);
    EXPECT_FLOAT_EQ(left[0]->getRotation(), 170);
    EXPECT_FLOAT_EQ(right[0]->getRotation(), 10);
    // Landed halves are not removed from the layer. Later searches by picture can therefore still
    // find them.
    EXPECT_EQ(left[0]->getParent(), fruit());
}

TEST_F(MinigameCutFruit, HalvesStartFortyPointsAsideAndFallByTheHeight) {
    start();
    ASSERT_TRUE(waitUntilReachable(0));
    // Held still at chosen heights, so the fall time can be read off the halves.
    struct Row {
        float y, seconds;
    };
    const Row rows[] = {{99, 0.15f}, {100, 0.3f}, {300, 0.6f}};
    for (int k = 0; k < 3; ++k) {
        const int i = k;
        // Fruit 0 was already awaited above; the later ones are fetched one at a time, after the
        // previous halves have landed.
        if (k > 0) {
            ASSERT_TRUE(waitUntilReachable(i));
        }
        // The flight must be stopped first, or its actions would move the fruit away from the
        // chosen height. A stopped flight also never reaches its end, so it cannot count as a
        // miss.
        whole(i)->stopAllActions();
        whole(i)->setPosition(160, rows[k].y);
        sliceNow(i);
        const auto halves = zqtest::spritesShowing(fruit(), "4CutFruitGame/" + fruit()->getFruitName(i) + "2.png");
        ASSERT_FALSE(halves.empty());
        // Fruits of the same kind share their pictures, and halves that have landed stay on the
        // layer. The last sprite found is taken as the newest.
        engine::Sprite* left = halves.back();
        EXPECT_FLOAT_EQ(left->getPositionX(), 120) << "y = " << rows[k].y;
        EXPECT_FLOAT_EQ(left->getPositionY(), rows[k].y);
        // Adding 0.5 before the cast rounds to the nearest frame, as 0.15 s may come out just
        // below 9. The three heights give 9, 18 and 36 frames.
        const int frames = static_cast<int>(rows[k].seconds * 60 + 0.5f);
        // Stops one frame short, so that the two checks pin the fall to an exact number of frames
        // and not merely to an upper limit.
        stage->advanceFrames(frames - 1);
        EXPECT_GT(left->getPositionY(), -60) << "still falling, y = " << rows[k].y;
        stage->advanceFrames(1);
        EXPECT_FLOAT_EQ(left->getPositionY(), -60) << "down after " << rows[k].seconds << " s";
    }
    // Three stopped fruits never end their flights; the three were sliced: won.
    stage->advanceFrames(1);
    EXPECT_EQ(overlay()->getResult(), 1);
}

TEST_F(MinigameCutFruit, OneMoveSlicesEveryFruitUnderIt) {
    start(10);
    ASSERT_TRUE(waitUntilReachable(1));
    // Fruit 0 was thrown earlier and must still be in the air, as a sliced or waiting fruit would
    // not take part in the cut.
    ASSERT_EQ(fruit()->getFruitState(0), CutFruitGame::kFlying);
    for (int i : {0, 1}) {
        whole(i)->stopAllActions();
        // Places the fruits at x = 150 and x = 160. The move below ends at 155, five points from
        // both centres.
        whole(i)->setPosition(150 + 10 * i, 200);
    }
    stage->touchDown({100, 200});
    stage->touchMove({155, 200});
    // Both fall to a single touchMove, so the layer must go on testing after its first hit. The
    // cut sound is likewise played once per fruit.
    EXPECT_EQ(fruit()->getSlicedCount(), 2);
    EXPECT_EQ(soundsPlayed(kCut), 2);
}

TEST_F(MinigameCutFruit, SlicingAllWinsWhileTheHalvesStillFall) {
    start();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(waitUntilReachable(i));
        // Stopping each flight keeps it from ending unsliced while the test waits for the next
        // fruit.
        whole(i)->stopAllActions();
        whole(i)->setPosition(160, 380);  // 0.6 s of falling halves
        sliceNow(i);
    }
    // One frame is enough for the win to be reported, while these halves need 36 to come down.
    stage->advanceFrames(1);
    EXPECT_EQ(overlay()->getResult(), 1);
    const auto halves = zqtest::spritesShowing(fruit(), "4CutFruitGame/" + fruit()->getFruitName(2) + "3.png");
    ASSERT_FALSE(halves.empty());
    EXPECT_GT(halves.back()->getPositionY(), 0) << "the last halves are still on their way down";
    // Winning switches touch off, so no further swipes are taken while the halves finish falling.
    EXPECT_FALSE(fruit()->isTouchEnabled());
}

TEST_F(MinigameCutFruit, OneMissedFruitLosesWhenItsFlightEndsEvenIfTheOthersAreSliced) {
    start();
    ASSERT_TRUE(waitUntilReachable(0));
    // Fruit 0 flies on, unsliced; fruits 1 and 2 are sliced as they come.
    int endFrame = -1;
    // Runs for at most 7 s and stops as soon as a result appears, so the remaining time read below
    // is that of the loss.
    for (int frame = 0; frame < 60 * 7 && overlay()->getResult() == 0; ++frame) {
        stage->advanceFrames(1);
        // Notes the first frame in which fruit 0 has no action left, which is how the end of its
        // flight shows from outside.
        if (whole(0)->numberOfRunningActions() == 0 && endFrame < 0) endFrame = frame;
        for (int i : {1, 2})
            if (fruit()->getFruitState(i) == CutFruitGame::kFlying && reachable(whole(i)->getPosition()))
                sliceNow(i);
    }
    EXPECT_EQ(overlay()->getResult(), 2);
    EXPECT_GE(endFrame, 0);
    // The state does not change when a flight ends. A missed fruit is told from one in the air by
    // its actions having run out.
    EXPECT_EQ(fruit()->getFruitState(0), CutFruitGame::kFlying) << "it stays where its path ended";
    EXPECT_TRUE(whole(0)->isVisible());
    EXPECT_LT(overlay()->getRemainingTime(), 8000);
    EXPECT_GT(overlay()->getRemainingTime(), 1000) << "lost at the end of the flight, not at the time-out";
}

TEST_F(MinigameCutFruit, APauseMovesThePendingThrowsAndLeavesTheFlyingFruitAlone) {
    start();
    ASSERT_TRUE(waitUntilReachable(0));
    ASSERT_EQ(fruit()->getFruitState(1), CutFruitGame::kWaiting);
    // Launch times are absolute ticks. If they stayed as they were, both throws could be overdue
    // after a 5 s pause.
    const float pending = fruit()->getLaunchTime(1);
    const float pending2 = fruit()->getLaunchTime(2);
    stage->pressBack();
    stage->advanceSeconds(0.1);
    ASSERT_TRUE(overlay()->isPaused());
    stage->advanceSeconds(5.0);
    // Resumes through the real menu item. The language mark is filled into the picture name, so
    // the right button is found in any language.
    tapItem(scene()->getChildByTag(2), zqtest::withLanguage("Menus/pauseMenu/resume%s.png"));
    ASSERT_FALSE(overlay()->isPaused());
    // Both pending throws must move by the length of the pause, which keeps the distance between
    // them; 60 ms are allowed for the frames around pausing and resuming.
    EXPECT_NEAR(fruit()->getLaunchTime(1) - pending, 5000, 60);
    EXPECT_NEAR(fruit()->getLaunchTime(2) - pending2, 5000, 60);
    EXPECT_FLOAT_EQ(fruit()->getLaunchTime(0), 0) << "a thrown fruit is not thrown again";
    EXPECT_EQ(fruit()->getFruitState(0), CutFruitGame::kFlying);
}

TEST_F(MinigameCutFruit, EachTouchLeavesItsTrailAndStartsANewOne) {
    start();
    // Trails are made on touch down, so none exists before the first one.
    EXPECT_EQ(fruit()->getStreak(), nullptr);
    stage->touchDown({60, 100});
    engine::MotionStreak* first = fruit()->getStreak();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPosition(), (engine::Vec2{60, 100}));
    EXPECT_EQ(first->getZOrder(), 0);
    stage->touchMove({90, 120});
    stage->advanceFrames(1);
    EXPECT_EQ(first->getPosition(), (engine::Vec2{90, 120}));
    EXPECT_EQ(fruit()->getTouchCurrent(), (engine::Vec2{90, 120}));
    stage->touchUp({90, 120});
    stage->touchDown({200, 300});
    engine::MotionStreak* second = fruit()->getStreak();
    // The first trail is still a child of the layer and so still alive, which means its address
    // cannot have been reused for the second.
    ASSERT_NE(second, first);
    EXPECT_EQ(second->getPosition(), (engine::Vec2{200, 300}));
    EXPECT_EQ(first->getParent(), fruit()) << "the old trail stays to fade";
    // The new touch moves just its own trail; the old one remains where the first touch was
    // lifted.
    EXPECT_EQ(first->getPosition(), (engine::Vec2{90, 120}));
    EXPECT_EQ(fruit()->getTouchStart(), (engine::Vec2{200, 300}));
    stage->touchUp({200, 300});
}

TEST_F(MinigameCutFruit, TouchesOnTheStripNeverReachTheFruit) {
    start();
    stage->touchDown({100, 440});
    // The move comes down into the open part of the screen, yet nothing happens: where a touch
    // begins decides whether the layer gets it.
    stage->touchMove({100, 300});
    stage->touchUp({100, 300});
    EXPECT_EQ(fruit()->getStreak(), nullptr);
}

// --- The bot -----------------------------------------------------------------

class MinigameCutFruitBot : public zqtest::StageTest, public ::testing::WithParamInterface<std::uint64_t> {
protected:
    engine::testing::StageOptions stageOptions() const override {
        engine::testing::StageOptions options;
        // The seed is handed over with the stage options, so every parameter value plays its own
        // repeatable series of throws.
        options.seed = GetParam();
        return options;
    }
};

INSTANTIATE_TEST_SUITE_P(MinigameCutFruit, MinigameCutFruitBot, ::testing::Values(2024u, 7u, 31337u, 5u));

TEST_P(MinigameCutFruitBot, WinsAtDifficultyZeroAndTwo) {
    for (int level : {0, 10}) {
        bot::Autoplay player;
        // A fresh player for each level, so that tapsMade() starts from zero and can be compared
        // with this game's fruits alone.
        zqtest::BotDriver driver(*stage, player);
        EXPECT_EQ(driver.playMinigame(4, "CutFruitGame", level), 1) << "level " << level;
        auto* layer = dynamic_cast<CutFruitGame*>(zqtest::BotDriver::minigameLayer());
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getSlicedCount(), layer->getFruitCount());
        EXPECT_EQ(player.tapsMade(), layer->getFruitCount()) << "one swipe a fruit";
        // Clears the levels and the score before the next pass of the loop.
        GameManager::singleton()->resetWholeGame();
    }
}

TEST_P(MinigameCutFruitBot, DoingNothingLosesToTheFirstMissedFruit) {
    bot::Options idle;
    // The player still runs but leaves minigames alone; the tap count of 0 below confirms it.
    idle.playMinigames = false;
    bot::Autoplay player(idle);
    zqtest::BotDriver driver(*stage, player);
    EXPECT_EQ(driver.playMinigame(4, "CutFruitGame"), 2);
    EXPECT_EQ(player.tapsMade(), 0);
    EXPECT_GT(zqtest::BotDriver::overlay()->getRemainingTime(), 0) << "lost to a fruit, before the time-out";
}

// --- Golden shots ----------------------------------------------------------------

TEST_F(MinigameCutFruit, LooksAsBeforeUnderTheOverlay) {
    GameManager* game = GameManager::singleton();
    game->setOptionsLanguage(1);
    game->setCoins(120);
    game->setScore(85);
    // These seven levels are the whole level, as start() is called with its default of 0 and adds
    // none.
    for (int i = 0; i < 7; ++i) game->incLevel();
    start();
    // The first fruit held mid-screen, the second in flight held where it shows whole.
    ASSERT_TRUE(waitUntilReachable(0));
    whole(0)->stopAllActions();
    whole(0)->setPosition(110, 300);
    ASSERT_TRUE(waitUntilReachable(1));
    whole(1)->stopAllActions();
    whole(1)->setPosition(230, 170);
    // The first is sliced with a swipe down and to the right; its halves are on their way down.
    stage->touchDown({70, 340});
    // The second of the three points is the centre of fruit 0, while fruit 1 at (230, 170) lies
    // well off the path. A frame after each move lets the trail grow step by step.
    for (engine::Vec2 at : {engine::Vec2{90, 320}, engine::Vec2{110, 300}, engine::Vec2{130, 280}}) {
        stage->touchMove(at);
        stage->advanceFrames(1);
    }
    // From a height of 300 the halves fall for 36 frames, so they are still in view after these
    // few. The touch is not lifted until the shot is taken.
    stage->advanceFrames(3);
    kGolden.expectScreenshotMatches(*stage, "cutfruit_play_En");
    stage->touchUp({130, 280});
    sliceNow(1);
    // Uses the real count and not a fixed three, because every fruit must be sliced for the won
    // picture.
    for (int i = 2; i < fruit()->getFruitCount(); ++i) {
        ASSERT_TRUE(waitUntilReachable(i));
        sliceNow(i);
    }
    stage->advanceFrames(1);
    ASSERT_EQ(overlay()->getResult(), 1);
    stage->advanceSeconds(0.3);
    kGolden.expectScreenshotMatches(*stage, "cutfruit_won_En");
}

}  // namespace
