// Space: the hit geometry, the meteor count and delays on their own; the
// scene, the schedule of meteors per difficulty, the fall and the scrolling
// starfield; the drag through real touches; hits and the time-out; the bot;
// and golden shots under the overlay.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "BotDriver.h"
#include "GoldenImage.h"
#include "SceneFinders.h"
#include "StageTest.h"
#include "bot/Autoplay.h"
#include "core/GameManager.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "frame/CommonLayer.h"
#include "minigames/SpaceGame.h"

namespace {

// Checks the falling-meteor minigame at two depths: the static rules get plain numbers, while the
// fixture builds the real scene and steps it frame by frame at 60 frames a second. After start(),
// the layer sits under tag 0 and the overlay under tag 1; the tests act on the first through
// touches or launches and read the verdict from the second, where 0 is undecided, 1 won and 2
// lost. Tests that need control of the meteors call startQuiet(), then launch() by hand. Nothing
// moves until the stage advances, so the order of launch, placement and advance decides what each
// check sees.
const char* const kLaunch = "Sounds/5_new_meteor.mp3";
const char* const kImpact = "Sounds/5_impact.mp3";
const char* const kRocket = "5SpaceGame/rocket.png";
const char* const kRocket2 = "5SpaceGame/rocket2.png";

const zqtest::GoldenImages kGolden(ZQ_MINIGAME_GOLDEN_DIR, ZQ_MINIGAME_OUTPUT_DIR, zqtest::kScreenTolerance);

// --- The rules on their own -------------------------------------------------

TEST(MinigameSpaceRules, ClosestPointOnASegment) {
    using space::closestPointOnSegment;
    const engine::Vec2 a{0, 0}, b{10, 0};
    EXPECT_EQ(closestPointOnSegment(a, b, {-3, 4}), a) << "before the start";
    EXPECT_EQ(closestPointOnSegment(a, b, {0, 4}), a) << "t = 0 gives the start";
    EXPECT_EQ(closestPointOnSegment(a, b, {14, -2}), b) << "past the end";
    EXPECT_EQ(closestPointOnSegment(a, b, {10, 7}), b) << "t = L gives the end";
    EXPECT_EQ(closestPointOnSegment(a, b, {4, 5}), (engine::Vec2{4, 0}));
    // The projection runs along the unit direction (0.6, 0.8): 8 x 0.6 + 4 x 0.8 = 8 of the 10
    // points of length, which gives (4.8, 6.4). The square root and division cost exactness, hence
    // the tolerance.
    const engine::Vec2 on = closestPointOnSegment({0, 0}, {6, 8}, {8, 4});  // slanted, length 10
    EXPECT_NEAR(on.x, 4.8, 1e-5);
    EXPECT_NEAR(on.y, 6.4, 1e-5);
    EXPECT_FLOAT_EQ(space::lengthOfVector({3, 4}), 5);
    EXPECT_FLOAT_EQ(space::dotProduct({2, 3}, {4, -5}), -7);
}

TEST(MinigameSpaceRules, SegmentAndCircleTouchOnlyStrictlyInsideTheRadius) {
    EXPECT_FALSE(space::collisionSegmentCircle({0, 0}, {10, 0}, {5, 13}, 13)) << "exactly the radius";
    EXPECT_TRUE(space::collisionSegmentCircle({0, 0}, {10, 0}, {5, 12.99f}, 13));
    // The nearest point is the start (0, 0), at sqrt(5² + 12²) = 13, so the strict comparison
    // fails. Measured to the endless line the distance would be only 12 and would count as a hit,
    // so this row also proves the clamping to the segment.
    EXPECT_FALSE(space::collisionSegmentCircle({0, 0}, {10, 0}, {-5, 12}, 13)) << "13 from the end point";
    EXPECT_TRUE(space::collisionSegmentCircle({0, 0}, {10, 0}, {-5, 11.9f}, 13));
}

TEST(MinigameSpaceRules, MeteorDiscAgainstTheRocketTriangle) {
    // The rocket's box at (160, 100), 40 x 64: apex (160, 132), base corners (140, 76) and (180, 76).
    const engine::Rect rocket(140, 68, 40, 64);
    // Takes the meteor's centre and answers its 28 x 28 box. The rows show that the disc is
    // smaller than the box: its radius is 13, not 14.
    auto meteorAt = [](float x, float y) { return engine::Rect(x - 14, y - 14, 28, 28); };
    struct Row {
        float x, y;
        bool hit;
        const char* what;
    };
    // Each row sets the centre's distance to the nearest edge against 13. The base lies at y = 76,
    // so 63 is exactly 13 below it and misses. (130, 80) is about 10.8 from the left edge and
    // hits. (160, 90) is 14 above the base and about 14.1 from the slanted sides, so it misses
    // although it lies inside.
    const Row rows[] = {
        {160, 140, true, "falling onto the nose"},
        {160, 145, false, "exactly 13 above the apex"},
        {160, 144.9f, true, "just under 13 above the apex"},
        {160, 63, false, "exactly 13 under the base"},
        {160, 63.5f, true, "just under 13 under the base"},
        {132, 140, false, "boxes overlap at the top left corner only"},
        {190, 60, false, "boxes overlap at the bottom right corner only"},
        {130, 80, true, "beside the left fin"},
        {160, 90, false, "wholly inside the triangle, reaching no edge"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(space::meteorTouchesRocket(meteorAt(row.x, row.y), rocket), row.hit) << row.what;
        // The row's text steers this check: only misses with "corner" in their description are
        // tested for overlapping boxes. Rewording such a row drops the check without any failure.
        if (!row.hit && std::string(row.what).find("corner") != std::string::npos) {
            EXPECT_TRUE(meteorAt(row.x, row.y).intersectsRect(rocket)) << "the case needs overlapping boxes";
        }
    }
}

TEST(MinigameSpaceRules, MeteorsByDifficultyAndTheirDelays) {
    EXPECT_EQ(SpaceGame::meteorCountFor(0), 8);
    EXPECT_EQ(SpaceGame::meteorCountFor(1), 12);
    EXPECT_EQ(SpaceGame::meteorCountFor(2), 16);
    struct Row {
        long random;
        double totalMs;
        int delayMs;
    };
    // The expected delay is random % (totalMs - 1000) + 500, which keeps half a second free at
    // both ends. With 8000 ms the divisor is 7000: 6999 gives 7499, the latest moment, and 7000
    // wraps round to 500, the earliest.
    for (const Row& row : {Row{0, 8000, 500}, Row{6999, 8000, 7499}, Row{7000, 8000, 500}, Row{2999, 4000, 3499},
                           Row{3000, 4000, 500}, Row{1234567, 7500, 1234567 % 6500 + 500}})
        EXPECT_EQ(SpaceGame::meteorDelayMs(row.random, row.totalMs), row.delayMs) << row.random << ", " << row.totalMs;
}

// --- On the stage -------------------------------------------------------------

class MinigameSpace : public zqtest::StageTest {
protected:
    // The minigame scene as the game builds it, at `level`, on stage.
    void start(int level = 0) {
        GameManager* game = GameManager::singleton();
        for (int i = 0; i < level; ++i) game->incLevel();
        game->setCurrentGameId(5);
        // An empty scene runs first, then executeGame() brings in the minigame's. The frame after
        // each step lets the change take effect; scene() looks up the running scene anew on each
        // call, so the finders below must come after the second frame.
        engine::Director::shared().runWithScene(engine::Scene::create());
        stage->advanceFrames(1);
        game->executeGame();
        stage->advanceFrames(1);
        ASSERT_NE(space(), nullptr);
        ASSERT_NE(overlay(), nullptr);
    }
    // As start(), with no scheduled meteors: the test launches them itself.
    void startQuiet(int level = 0) {
        start(level);
        // This takes away the pending launches only: the starfield goes on scrolling and the time
        // limit goes on running. The single frame spent in start() is shorter than the earliest
        // delay of 0.5 s, so no meteor has left yet.
        space()->stopAllActions();
    }
    engine::Scene* scene() const { return engine::Director::shared().getRunningScene(); }
    SpaceGame* space() const { return dynamic_cast<SpaceGame*>(scene()->getChildByTag(0)); }
    CommonLayer* overlay() const { return dynamic_cast<CommonLayer*>(scene()->getChildByTag(1)); }
    engine::Sprite* rocket() const { return space()->getRocket(); }
    // Launches the next meteor (at a random x) and answers its sprite.
    engine::Sprite* launch() {
        // The sprite must be fetched before the launch, because the launch moves getNextMeteor()
        // on to the following one.
        engine::Sprite* meteor = space()->getMeteor(space()->getNextMeteor());
        space()->meteorLaunch(0);
        return meteor;
    }
};

TEST_F(MinigameSpace, StarfieldRocketAndTwentyHiddenMeteors) {
    start();
    EXPECT_TRUE(space()->isTouchEnabled());
    const auto backgrounds = zqtest::spritesShowing(space(), "5SpaceGame/background.jpg");
    ASSERT_EQ(backgrounds.size(), 2u);
    EXPECT_EQ(space()->getBackground(0)->getZOrder(), 0);
    EXPECT_EQ(space()->getBackground(1)->getZOrder(), 0);
    EXPECT_FLOAT_EQ(space()->getBackground(1)->getPositionY() - space()->getBackground(0)->getPositionY(), 480)
        << "stacked directly above each other";
    // Half a point of slack, because the frame run in start() has already scrolled the picture by
    // 15 / 60 = 0.25.
    EXPECT_NEAR(space()->getBackground(0)->getPositionY(), 240, 0.5);
    EXPECT_EQ(rocket()->getPosition(), (engine::Vec2{160, 100}));
    EXPECT_EQ(rocket()->getZOrder(), 1);
    for (int i = 0; i < SpaceGame::kPoolSize; ++i) {
        EXPECT_FALSE(space()->getMeteor(i)->isVisible()) << i;
        EXPECT_EQ(space()->getMeteor(i)->getZOrder(), 1) << i;
        EXPECT_EQ(space()->getMeteor(i)->getParent(), space()) << i;
    }
    EXPECT_EQ(space()->getNextMeteor(), 0);
    EXPECT_FALSE(space()->isDragging());

    // The flame flickers: two pictures, 0.2 s each.
    std::set<std::string> shown;
    // Thirty frames are 0.5 s, longer than one full cycle of 0.4 s, so both pictures must turn up
    // wherever the cycle stands. Any other picture would add "?" to the set and fail the
    // comparison.
    for (int frame = 0; frame < 30; ++frame) {
        stage->advanceFrames(1);
        shown.insert(zqtest::shows(rocket(), kRocket) ? kRocket : zqtest::shows(rocket(), kRocket2) ? kRocket2 : "?");
    }
    EXPECT_EQ(shown, (std::set<std::string>{kRocket, kRocket2}));
}

class MinigameSpaceByDifficulty : public MinigameSpace, public ::testing::WithParamInterface<int> {};

TEST_P(MinigameSpaceByDifficulty, MeteorsFallFromTheTopAtScheduledMomentsWithoutReusingASprite) {
    start(10 * GetParam());
    ASSERT_EQ(GameManager::singleton()->getDifficulty(), GetParam());
    const int count = SpaceGame::meteorCountFor(GetParam());
    EXPECT_EQ(space()->getMeteorCount(), count);
    // No hit can end the game early from here, so the loop below runs into the time-out.
    rocket()->setPosition(160, -300);  // out of every meteor's way
    const double limitMs = GameManager::singleton()->getMinigameTotalTime();
    int launched = 0, firstFrame = -1, lastFrame = -1;
    // Until the time-out, and on for as long as the scene stays after it.
    int endFrame = 0;
    // The further 110 frames would expose a launch that comes after the verdict, which the counts
    // below would then catch.
    for (int frame = 1; endFrame == 0 || frame < endFrame + 110; ++frame) {
        stage->advanceFrames(1);
        if (endFrame == 0 && overlay()->getResult() != 0) endFrame = frame;
        // A loop and not a single test, since two delays may fall into the same frame.
        for (; launched < space()->getNextMeteor(); ++launched) {
            engine::Sprite* meteor = space()->getMeteor(launched);
            EXPECT_TRUE(meteor->isVisible());
            EXPECT_GE(meteor->getPositionX(), 10);
            EXPECT_LE(meteor->getPositionX(), 309);
            // The meteor has already fallen for part of a frame when it is first seen. At the
            // fastest, 480 points in 2.2 s, that is about 3.6 points a frame, just within the 4
            // allowed.
            EXPECT_GT(meteor->getPositionY(), 480 - 4) << "starts at the top edge";
            if (firstFrame < 0) firstFrame = frame;
            lastFrame = frame;
        }
    }
    EXPECT_EQ(launched, count);
    EXPECT_EQ(space()->getNextMeteor(), count) << "no sprite used twice";
    EXPECT_EQ(soundsPlayed(kLaunch), count);
    EXPECT_GE(firstFrame, 30) << "none before 0.5 s";
    // 0.06 frames pass in a millisecond. For a limit of 8000 ms the last launch may come at frame
    // 7500 x 0.06 = 450, plus 2 for rounding to whole frames.
    EXPECT_LE(lastFrame, (limitMs - 500) * 0.06 + 2) << "none after 0.5 s before the limit";
    EXPECT_EQ(overlay()->getResult(), 1) << "unhit at the time-out: won";
    EXPECT_NEAR(endFrame, limitMs * 0.06, 2);
}

INSTANTIATE_TEST_SUITE_P(MinigameSpace, MinigameSpaceByDifficulty, ::testing::Values(0, 1, 2));

TEST_F(MinigameSpace, AMeteorFallsAtConstantSpeedForAtLeastTwoPointTwoSeconds) {
    startQuiet();
    rocket()->setPosition(160, -300);
    for (int n = 0; n < 4; ++n) {  // one after the other, within the scene's life
        engine::Sprite* meteor = space()->getMeteor(space()->getNextMeteor());
        space()->meteorLaunch(0);
        std::vector<float> ys{meteor->getPositionY()};
        int frames = 0;
        // The cap of 200 frames keeps a meteor that never vanishes from hanging the test.
        while (meteor->isVisible() && frames < 200) {
            stage->advanceFrames(1);
            ys.push_back(meteor->getPositionY());
            ++frames;
        }
        EXPECT_GE(frames, 132) << "at least 2.2 s";
        EXPECT_LE(frames, 150) << "under 2.5 s";
        EXPECT_FLOAT_EQ(ys.back(), 0) << "vanishes at the bottom edge";
        const float step = ys[1] - ys[2];
        // The last step is left out because it ends at 0 and may be shorter than a full one. With
        // 135 frames there are 136 heights, and the last pair compared is 133 and 134. Adding 2 to
        // i, and not subtracting it from the unsigned size, avoids a wrap-around for a short list.
        for (std::size_t i = 2; i + 2 < ys.size(); ++i) EXPECT_NEAR(ys[i] - ys[i + 1], step, 0.01) << "frame " << i;
    }
}

TEST_F(MinigameSpace, StarfieldScrollsAndAHalfBelowTheScreenGoesBackOnTop) {
    startQuiet();
    engine::Sprite* first = space()->getBackground(0);
    engine::Sprite* second = space()->getBackground(1);
    const float y0 = first->getPositionY();
    stage->advanceSeconds(2.0);
    EXPECT_NEAR(y0 - first->getPositionY(), 30, 0.5) << "15 points a second";
    EXPECT_FLOAT_EQ(second->getPositionY() - first->getPositionY(), 480);

    // Just above the limit: one more frame takes it past, and it is put at 720,
    // although the other half is then not quite 480 below.
    first->setPosition(160, -239.9f);
    second->setPosition(160, 240.1f);
    stage->advanceFrames(1);
    EXPECT_EQ(first->getPosition(), (engine::Vec2{160, 720}));
    EXPECT_NEAR(second->getPositionY(), 240.1f - 0.25f, 0.01);
    // At exactly -240 the sprite moves to -240.25 and is put on top within the same frame, so the
    // move comes before the comparison with the limit.
    first->setPosition(160, -240);
    stage->advanceFrames(1);
    EXPECT_EQ(first->getPosition(), (engine::Vec2{160, 720})) << "-240 moves on below the limit too";
}

TEST_F(MinigameSpace, TheRocketFollowsOnlyAFingerThatStartedOnIt) {
    startQuiet();
    // Begun beside the rocket: sliding over it and away moves nothing.
    stage->touchDown({100, 100});
    stage->advanceFrames(1);
    for (engine::Vec2 at : {engine::Vec2{150, 100}, engine::Vec2{160, 100}, engine::Vec2{220, 200}}) {
        stage->touchMove(at);
        stage->advanceFrames(1);
    }
    EXPECT_EQ(rocket()->getPosition(), (engine::Vec2{160, 100}));
    EXPECT_FALSE(space()->isDragging());
    stage->touchUp({220, 200});

    // Begun near the rocket's corner: the first move puts its centre under the finger.
    stage->touchDown({178, 130});
    stage->advanceFrames(1);
    EXPECT_TRUE(space()->isDragging());
    EXPECT_EQ(rocket()->getPosition(), (engine::Vec2{160, 100})) << "a touch alone moves nothing";
    stage->touchMove({60, 210});
    stage->advanceFrames(1);
    EXPECT_EQ(rocket()->getPosition(), (engine::Vec2{60, 210}));
    // No frame is advanced before the check, so a move shifts the rocket as soon as it is
    // delivered.
    stage->touchMove({61, 205});
    EXPECT_EQ(rocket()->getPosition(), (engine::Vec2{61, 205}));
    stage->touchUp({61, 205});
    EXPECT_FALSE(space()->isDragging());

    // After the finger lifted, a new touch beside it drags nothing.
    stage->touchDown({150, 300});
    stage->touchMove({30, 30});
    stage->touchUp({30, 30});
    EXPECT_EQ(rocket()->getPosition(), (engine::Vec2{61, 205}));
}

TEST_F(MinigameSpace, ACancelledDragEndsAsALiftedFingerDoes) {
    startQuiet();
    stage->touchDown({160, 100});
    ASSERT_TRUE(space()->isDragging());
    // The same finger going down again gives up the first touch: it is cancelled.
    stage->touchDown({300, 300});
    EXPECT_FALSE(space()->isDragging());
    stage->touchMove({250, 250});
    EXPECT_EQ(rocket()->getPosition(), (engine::Vec2{160, 100}));
    stage->touchUp({250, 250});
}

TEST_F(MinigameSpace, AMeteorOnTheRocketLosesAtOnce) {
    startQuiet();
    engine::Sprite* meteor = launch();
    // The apex is at 132, so the disc reaches it when the meteor's centre drops below 145, after
    // about 335 of the 480 points. Even a slow fall of 150 frames gets there by about frame 105,
    // under the 120 checked below.
    rocket()->setPositionX(meteor->getPositionX());  // left in its path
    int frames = 0;
    while (overlay()->getResult() == 0 && frames < 180) {
        stage->advanceFrames(1);
        ++frames;
    }
    ASSERT_EQ(overlay()->getResult(), 2);
    EXPECT_LT(frames, 120) << "lost at the hit, long before the time-out";
    EXPECT_FALSE(meteor->isVisible()) << "the meteor that hit is gone";
    EXPECT_EQ(soundsPlayed(kImpact), 1);
    EXPECT_FALSE(space()->isTouchEnabled()) << "the overlay took the touches away";
    bool blinked = false;
    for (int frame = 0; frame < 40; ++frame) {
        stage->advanceFrames(1);
        blinked |= !rocket()->isVisible();
    }
    EXPECT_TRUE(blinked);
    EXPECT_TRUE(rocket()->isVisible()) << "shown again after 0.7 s";
    // The drag is over too: the finger no longer reaches the layer.
    const engine::Vec2 at = rocket()->getPosition();
    // The touch goes down right on the rocket, where it would start a drag if the layer still took
    // touches. That makes the unchanged position below meaningful.
    stage->touchDown(at);
    stage->touchMove({40, 40});
    stage->touchUp({40, 40});
    EXPECT_EQ(rocket()->getPosition(), at);
    EXPECT_EQ(overlay()->getResult(), 2);
}

TEST_F(MinigameSpace, TwoMeteorsInOneFrameEachHitButOneVerdict) {
    startQuiet();
    engine::Sprite* a = launch();
    engine::Sprite* b = launch();
    // With their falls stopped, the meteors stay where they are put next, and the hit check of the
    // coming frame sees both at once. It still runs, as it does not depend on the meteors' own
    // actions.
    b->stopAllActions();
    a->stopAllActions();
    a->setPosition(160, 140);  // 8 over the apex
    b->setPosition(170, 120);  // on the right edge
    stage->advanceFrames(1);
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    // Each meteor gets its own impact, but the overlay takes the verdict once: two sounds, one
    // label.
    EXPECT_EQ(soundsPlayed(kImpact), 2);
    EXPECT_EQ(overlay()->getResult(), 2);
    EXPECT_EQ(zqtest::countLabels(overlay(), " You lose! "), 1);
}

TEST_F(MinigameSpace, DodgedMeteorsAndTheTimeOutWin) {
    startQuiet();
    for (int i = 0; i < 3; ++i) {
        // Each meteor is dodged by dragging the rocket to the far side of the screen.
        const float x = launch()->getPositionX();
        // The rocket ends up at least 110 points to the side: a meteor at 159 sends it to 270, one
        // at 160 sends it to 50. Contact needs less than half the rocket's width plus the radius,
        // 20 + 13 = 33.
        const engine::Vec2 to{x < 160 ? 270.f : 50.f, 100};
        stage->touchDown(rocket()->getPosition());
        stage->touchMove(to);
        stage->touchUp(to);
        // Longer than the slowest fall, so this meteor is gone before the rocket crosses the
        // screen for the next one.
        stage->advanceSeconds(2.5);
    }
    // Three rounds of 2.5 s and this 0.8 s make 8.3 s, which carries the game past its time limit.
    stage->advanceSeconds(0.8);
    EXPECT_EQ(overlay()->getResult(), 1);
    EXPECT_EQ(soundsPlayed(kImpact), 0);
    EXPECT_EQ(GameManager::singleton()->getScore(), 10) << "a resisting win at difficulty 0";
}

// --- The bot -----------------------------------------------------------------

const std::uint64_t kSeeds[] = {2024, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

class MinigameSpaceBot : public zqtest::SeededBotTest {};

TEST_F(MinigameSpaceBot, DodgesToWinAtDifficultyZeroAndTwo) {
    // Twenty showers of meteors at each difficulty, the seed set before each.
    int drags = 0;
    for (std::uint64_t seed : kSeeds) {
        for (int level : {0, 10}) {
            // Seeding inside the inner loop starts both levels from the same random state, so a
            // failing pair of level and seed can be replayed alone.
            engine::Random::seed(seed);
            bot::Autoplay player;
            zqtest::BotDriver driver(*stage, player);
            EXPECT_EQ(driver.playMinigame(5, "SpaceGame", level), 1) << "level " << level << ", seed " << seed;
            auto* layer = dynamic_cast<SpaceGame*>(zqtest::BotDriver::minigameLayer());
            ASSERT_NE(layer, nullptr);
            EXPECT_EQ(layer->getMeteorCount(), level == 0 ? 8 : 16);
            drags += player.tapsMade();
            // Without the reset, the level and score of this run would carry over into the next
            // one.
            GameManager::singleton()->resetWholeGame();
        }
    }
    // There are 20 x 2 = 40 runs, so the bot must average more than one drag a run.
    EXPECT_GT(drags, 40) << "the rocket had to move";
}

TEST_F(MinigameSpaceBot, SittingStillAtDifficultyTwoIsHit) {
    bot::Options idle;
    // The driver still brings the minigame on and waits for the verdict, but the bot leaves the
    // rocket alone; the tap count of 0 below confirms it.
    idle.playMinigames = false;
    bot::Autoplay player(idle);
    zqtest::BotDriver driver(*stage, player);
    // Sixteen meteors over the screen's width: one falls on a rocket that stays put.
    EXPECT_EQ(driver.playMinigame(5, "SpaceGame", 10), 2);
    EXPECT_EQ(player.tapsMade(), 0);
    EXPECT_GE(soundsPlayed(kImpact), 1);
}

// --- Golden shots ----------------------------------------------------------------

TEST_F(MinigameSpace, LooksAsBeforeUnderTheOverlay) {
    GameManager* game = GameManager::singleton();
    // Language, coins and score are fixed before the scene is built, so that what the overlay
    // shows does not vary between runs.
    game->setOptionsLanguage(1);
    game->setCoins(120);
    game->setScore(85);
    startQuiet(7);
    // The four launches spread over 1.8 s, less than the shortest fall of 2.2 s, so the first
    // meteor is still on screen in the shot and the four hang at different heights. Their x
    // positions are random draws, so an extra draw before this point would change the picture.
    for (int i = 0; i < 4; ++i) {
        launch();
        stage->advanceSeconds(0.45);
    }
    stage->touchDown({160, 100});
    stage->touchMove({150, 110});
    stage->touchUp({150, 110});
    stage->advanceFrames(2);
    kGolden.expectScreenshotMatches(*stage, "space_play_En");
    // The play goes on to the time-out, with a cap of 480 frames against an endless loop. A meteor
    // that met the rocket at its new place would give 2 and stop the test before the second shot.
    for (int frame = 0; frame < 60 * 8 && overlay()->getResult() == 0; ++frame) stage->advanceFrames(1);
    ASSERT_EQ(overlay()->getResult(), 1);
    stage->advanceSeconds(0.5);
    kGolden.expectScreenshotMatches(*stage, "space_won_En");
}

}  // namespace
