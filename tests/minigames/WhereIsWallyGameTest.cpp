// Find the face: the grid, jitter, z-order and panel arithmetic on their own;
// the crowd each seed draws (checked draw by draw against the uniform source,
// at every difficulty); the winning tap through real touches, also where
// another face covers the target; wrong taps, the blink and the 0.7 s block,
// a touch begun during the block, a second finger lifted during it; the
// time-out; the bot; and golden shots under the overlay.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BotDriver.h"
#include "GoldenImage.h"
#include "SceneFinders.h"
#include "StageTest.h"
#include "bot/Autoplay.h"
#include "core/GameManager.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "frame/CommonLayer.h"
#include "minigames/WhereIsWallyGame.h"

namespace {

// The tests count plays of these two effects to tell a counted tap from an ignored one, since an
// ignored tap leaves the result at 0 just as a wrong tap does.
const char* const kRight = "Sounds/sfx-menu-validate.mp3";
const char* const kWrong = "Sounds/error.mp3";
const char* const kPanel = "11WhereIsWallyGame/back.png";

const zqtest::GoldenImages kGolden(ZQ_MINIGAME_GOLDEN_DIR, ZQ_MINIGAME_OUTPUT_DIR, zqtest::kScreenTolerance);

// Faces are numbered 1 to 20, so faceOf(7) is "11WhereIsWallyGame/7.png".
std::string faceOf(int n) { return "11WhereIsWallyGame/" + std::to_string(n) + ".png"; }

// --- The rules on their own -------------------------------------------------

TEST(MinigameWallyRules, FacePositionAndDrawingOrder) {
    struct Row {
        int column, row, jx, jy;
        engine::Vec2 at;
        int z;
    };
    // The expected places follow x = 10 + 37 * column + jx and y = 20 + 40 * row + jy, and z is
    // 480 - y. Column 5, row 4 with jitter -3, 7 gives x = 10 + 185 - 3 = 192, y = 20 + 160 + 7 =
    // 187 and z = 293.
    const Row rows[] = {
        {0, 0, -10, -10, {0, 10}, 470},   // the lowest, leftmost corner a face can take
        {0, 0, 9, 9, {19, 29}, 451},
        {7, 6, 9, 9, {278, 269}, 211},    // the highest, rightmost
        {7, 6, -10, -10, {259, 250}, 230},
        {3, 2, 0, 0, {121, 100}, 380},
        {5, 4, -3, 7, {192, 187}, 293},
    };
    for (const Row& r : rows) {
        const engine::Vec2 at = WhereIsWallyGame::facePosition(r.column, r.row, r.jx, r.jy);
        EXPECT_EQ(at, r.at) << "cell " << r.column << "," << r.row;
        EXPECT_EQ(WhereIsWallyGame::faceZOrder(at.y), r.z);
    }
    // 480 - 100.5 is 379.5, and the conversion to int drops the fraction, so a change to rounding
    // would show here as 380.
    EXPECT_EQ(WhereIsWallyGame::faceZOrder(100.5f), 379) << "truncated, not rounded";
    EXPECT_GT(WhereIsWallyGame::faceZOrder(10), WhereIsWallyGame::faceZOrder(29)) << "lower faces lie over higher ones";
}

TEST(MinigameWallyRules, CaptionAndSampleAreCentredTogetherWithATenPointGap) {
    struct Row {
        float caption, sample, captionX, sampleX;
    };
    // Caption, gap and sample form one strip centred on x = 160. Widths 40 and 36 make a strip of
    // 86 that starts at 117, so the caption's centre is 137 and the sample's is 117 + 40 + 10 + 18
    // = 185. A wider caption leaves its own centre at 137 and pushes the sample right.
    const Row rows[] = {{40, 36, 137, 185}, {0, 0, 155, 165}, {100, 36, 137, 215}, {55.5f, 36, 137, 192.75f}};
    for (const Row& r : rows) {
        const WhereIsWallyGame::PanelXs xs = WhereIsWallyGame::panelXs(r.caption, r.sample);
        EXPECT_FLOAT_EQ(xs.caption, r.captionX) << r.caption << " + " << r.sample;
        EXPECT_FLOAT_EQ(xs.sample, r.sampleX);
        // Both x values are centres, so half of each width is taken off to measure the gap between
        // the facing edges: 185 - 18 - (137 + 20) = 10.
        EXPECT_FLOAT_EQ(xs.sample - r.sample / 2 - (xs.caption + r.caption / 2), 10);
    }
}

// --- On the stage -----------------------------------------------------------

class MinigameWally : public zqtest::StageTest {
protected:
    // The minigame scene as the game builds it, on stage, at `difficulty`;
    // with `seed` the crowd comes from that seed of the uniform source.
    void start(int difficulty = 0, long seed = -1) {
        GameManager* game = GameManager::singleton();
        // Levels are added to whatever the manager already holds, ten for each step of difficulty,
        // so a test that calls start() in a loop resets the manager first.
        for (int i = 0; i < 10 * difficulty; ++i) game->incLevel();
        ASSERT_EQ(game->getDifficulty(), difficulty);
        game->setCurrentGameId(11);
        // An empty scene runs first, so that executeGame() has a running scene to work from.
        engine::Director::shared().runWithScene(engine::Scene::create());
        stage->advanceFrames(1);
        // The source is seeded right before the game is built, so the first draw after the seed is
        // the game's own. A draw slipped in between would shift the whole crowd. A negative seed
        // leaves the source as it is.
        if (seed >= 0) engine::Random::uniform().seed(seed);
        game->executeGame();
        stage->advanceFrames(1);
        ASSERT_NE(wally(), nullptr);
    }
    // The cast gives null when the layer on stage is some other minigame, and start() checks for
    // that before a test uses the pointer.
    WhereIsWallyGame* wally() const { return dynamic_cast<WhereIsWallyGame*>(zqtest::BotDriver::minigameLayer()); }
    CommonLayer* overlay() const { return zqtest::BotDriver::overlay(); }

    // Faces have their anchor at the lower left corner, so getPosition() is a corner. The middle,
    // where a tap is clearly on the face, has to come from the bounding box.
    engine::Vec2 targetCentre() const {
        const engine::Rect box = wally()->getTargetFace()->boundingBox();
        return {box.midX(), box.midY()};
    }
    // A face counts as blinking while it has a running action, even on frames when the blink shows
    // it. facesInSight() looks at visibility instead, so the two together tell a blink that has
    // ended from one that has left faces hidden.
    int facesBlinking() const {
        int n = 0;
        for (engine::Sprite* face : wally()->getCrowdFaces()) n += face->numberOfRunningActions() > 0 ? 1 : 0;
        return n;
    }
    int facesInSight() const {
        int n = 0;
        for (engine::Sprite* face : wally()->getCrowdFaces()) n += face->isVisible() ? 1 : 0;
        return n;
    }
};

// The parameters are the difficulty and the seed. The fixture's start() and helpers come from
// MinigameWally, and the second base only adds GetParam().
class MinigameWallyBySeed : public MinigameWally, public ::testing::WithParamInterface<std::tuple<int, long>> {};

// The whole set-up, draw by draw: target cell, target face, then per face its
// number (drawn again while it equals the target's), jx and jy, rows 6 to 0.
TEST_P(MinigameWallyBySeed, CrowdFollowsTheDrawsAndOnlyTheTargetShowsItsFace) {
    const auto [difficulty, seed] = GetParam();
    start(difficulty, seed);
    // A second generator with the same seed runs in step with the game's. The expected values are
    // drawn in the game's order, so one draw added, dropped or moved in the game makes the faces
    // after it differ.
    engine::Rand48 draws;
    draws.seed(seed);
    // The 56 cells are 7 rows of 8, numbered row * 8 + column: cell 10 is row 1, column 2.
    const int targetCell = static_cast<int>(draws.next() % 56);
    const int targetNumber = 1 + static_cast<int>(draws.next() % 20);
    WhereIsWallyGame* game = wally();
    EXPECT_EQ(game->getTargetCell(), targetCell);
    EXPECT_EQ(game->getTargetFaceNumber(), targetNumber);

    const std::vector<engine::Sprite*>& faces = game->getCrowdFaces();
    ASSERT_EQ(faces.size(), 56u);
    int index = 0;
    int targets = 0;
    // The crowd is stored from the top row down while cells are numbered from the bottom row up,
    // so the index is not the cell number. Index 0 is row 6, column 0, which is cell 48, and index
    // 55 is row 0, column 7, which is cell 7.
    for (int row = 6; row >= 0; --row) {
        for (int column = 0; column < 8; ++column, ++index) {
            // The target's cell takes its number without a draw, and its first draw is already the
            // jitter.
            int number = targetNumber;
            if (row * 8 + column != targetCell) {
                // A redraw uses up one more value from the source, so the number of draws per face
                // varies. With target 4, draws giving 4, 4, 9 cost three values and the face is 9.
                do number = 1 + static_cast<int>(draws.next() % 20);
                while (number == targetNumber);
            }
            // The remainder runs from 0 to 19, so the jitter runs from -10 to 9. Separate
            // statements fix that jx is drawn before jy, which two calls inside one argument list
            // would not.
            const int jx = static_cast<int>(draws.next() % 20) - 10;
            const int jy = static_cast<int>(draws.next() % 20) - 10;
            engine::Sprite* face = faces[index];
            SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
            EXPECT_EQ(game->getCrowdFaceNumbers()[index], number);
            EXPECT_TRUE(zqtest::shows(face, faceOf(number)));
            EXPECT_EQ(face->getAnchorPoint(), engine::Vec2(0, 0));
            const engine::Vec2 at = WhereIsWallyGame::facePosition(column, row, jx, jy);
            EXPECT_EQ(face->getPosition(), at);
            // Worked out here from the position instead of through faceZOrder(), so the rule is
            // checked against the sprite itself.
            EXPECT_EQ(face->getZOrder(), static_cast<int>(480 - at.y));
            EXPECT_EQ(face->getParent(), game);
            if (number == targetNumber) {
                ++targets;
                EXPECT_EQ(face, game->getTargetFace());
                // Row 6 has its base at y = 20 + 240 = 260, and the jitter of -10 to 9 gives 250
                // to 269. Row 0 has its base at 20, which gives 10 to 29. These two checks run
                // just for seeds that put the target in an outer row.
                if (row == 6) {
                    EXPECT_TRUE(at.y >= 250 && at.y <= 269) << at.y;
                }
                if (row == 0) {
                    EXPECT_TRUE(at.y >= 10 && at.y <= 29) << at.y;
                }
            }
            // Every face stays on the screen's width and under the panel.
            const engine::Rect box = face->boundingBox();
            EXPECT_GE(box.minX(), 0);
            // The last column can start as far right as 278, which leaves 42 points for the width
            // of a face. The top row can start at 269, which leaves 76 points below 345.
            EXPECT_LE(box.maxX(), 320);
            EXPECT_LE(box.maxY(), 345);
        }
    }
    EXPECT_EQ(targets, 1) << "no other face shows the target's picture";
    EXPECT_TRUE(game->isTouchAllowed());

    std::vector<engine::Sprite*> panels = zqtest::spritesShowing(game, kPanel);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->getPosition(), engine::Vec2(160, 380));
    EXPECT_EQ(panels[0]->getOpacity(), 128);
    EXPECT_EQ(panels[0]->getZOrder(), 5);
    ASSERT_EQ(zqtest::spritesShowing(game, "11WhereIsWallyGame/background.jpg").size(), 1u);

    engine::LabelTTF* caption = zqtest::findLabel(game, "Find:");
    ASSERT_NE(caption, nullptr);
    // Two sprites carry the target's picture, the face in the crowd and the sample on the panel.
    // The sample is found by leaving out the crowd's one, which works because no other face has
    // that number.
    engine::Sprite* sample = nullptr;
    for (engine::Sprite* s : zqtest::spritesShowing(game, faceOf(targetNumber)))
        if (s != game->getTargetFace()) sample = s;
    ASSERT_NE(sample, nullptr);
    // The measured widths are fed in, so the expected places hold whatever size the font gives the
    // caption.
    const WhereIsWallyGame::PanelXs xs =
        WhereIsWallyGame::panelXs(caption->getContentSize().width, sample->getContentSize().width);
    EXPECT_EQ(caption->getPosition(), engine::Vec2(xs.caption, 380));
    EXPECT_EQ(sample->getPosition(), engine::Vec2(xs.sample, 380));
    EXPECT_EQ(caption->getZOrder(), 6);
    EXPECT_EQ(sample->getZOrder(), 6);
}

// Seed 42 runs at all three difficulties against the same sequence of draws, so a crowd that came
// to depend on the difficulty would fail here.
INSTANTIATE_TEST_SUITE_P(MinigameWally, MinigameWallyBySeed,
                         ::testing::Values(std::tuple{0, 1L}, std::tuple{0, 42L}, std::tuple{1, 42L},
                                           std::tuple{2, 42L}, std::tuple{2, 31337L}));

TEST_F(MinigameWally, TapOnTheTargetWinsAtOnce) {
    start(0, 5);
    const engine::Vec2 at = targetCentre();
    // Down and up are sent apart to check the result between them: 0 is undecided, 1 won and 2
    // lost.
    stage->touchDown(at);
    EXPECT_EQ(overlay()->getResult(), 0) << "the tap counts when the finger lifts";
    stage->touchUp(at);
    EXPECT_EQ(overlay()->getResult(), 1) << "before any further frame";
    EXPECT_EQ(soundsPlayed(kRight), 1);
    EXPECT_EQ(soundsPlayed(kWrong), 0);
    EXPECT_EQ(facesBlinking(), 0);
    EXPECT_FALSE(wally()->isTouchEnabled());
}

// Where a face drawn over the target covers part of it, a tap there still wins.
TEST_F(MinigameWally, TapOnTheTargetUnderAnotherFaceStillWins) {
    // Whether some face overlaps the target depends on the seed, so seeds are tried until one
    // gives a usable overlap, and the test returns after that one tap. If the layout changes so
    // that none does, the test fails instead of passing without a check.
    for (long seed = 1; seed < 40; ++seed) {
        GameManager::singleton()->resetForTests();
        start(0, seed);
        engine::Sprite* target = wally()->getTargetFace();
        const engine::Rect box = target->boundingBox();
        for (engine::Sprite* face : wally()->getCrowdFaces()) {
            // Faces with the same z as the target are skipped as well, because equal z does not
            // prove that the face lies over it.
            if (face == target || face->getZOrder() <= target->getZOrder()) continue;
            const engine::Rect over = face->boundingBox();
            const float x0 = std::max(box.minX(), over.minX()), x1 = std::min(box.maxX(), over.maxX());
            const float y0 = std::max(box.minY(), over.minY()), y1 = std::min(box.maxY(), over.maxY());
            // An overlap under 4 points either way, or none at all (a negative width or height),
            // is skipped, so the tap lands at least 2 points inside both boxes. Spans 50 to 90 and
            // 80 to 120 overlap from 80 to 90, and the tap goes to 85.
            if (x1 - x0 < 4 || y1 - y0 < 4) continue;
            const engine::Vec2 at{(x0 + x1) / 2, (y0 + y1) / 2};
            ASSERT_TRUE(over.containsPoint(at));
            stage->tap(at, 1);
            EXPECT_EQ(overlay()->getResult(), 1) << "seed " << seed;
            EXPECT_EQ(soundsPlayed(kWrong), 0);
            return;
        }
    }
    FAIL() << "no seed put a face over the target";
}

TEST_F(MinigameWally, WrongTapsOnThePanelOrTheGroundBlinkTheCrowdAndBlockForPointSevenSeconds) {
    const engine::Vec2 misses[] = {{160, 380}, {160, 330}, {300, 420}};
    for (engine::Vec2 miss : misses) {
        GameManager::singleton()->resetForTests();
        start(0, 9);
        SCOPED_TRACE(std::to_string(miss.x) + "," + std::to_string(miss.y));
        stage->tap(miss, 1);
        EXPECT_FALSE(wally()->isTouchAllowed());
        EXPECT_EQ(facesBlinking(), 56) << "the whole crowd, the target included";
        EXPECT_EQ(overlay()->getResult(), 0) << "a wrong tap does not lose";

        bool hiddenOnce = false;
        // A blink shows and hides the faces in turn, so a single frame may catch them in sight.
        // Twelve frames are watched, and one with a face hidden is enough.
        for (int frame = 0; frame < 12; ++frame) {
            stage->advanceFrames(1);
            hiddenOnce |= facesInSight() < 56;
        }
        EXPECT_TRUE(hiddenOnce);
        stage->tap(targetCentre(), 1);
        EXPECT_EQ(overlay()->getResult(), 0) << "a tap on the target is declined while blocked";

        // Together with the frames already run, this half second outlasts the 0.7 s block. It
        // would not if the declined tap above had started a new one.
        stage->advanceSeconds(0.5);
        EXPECT_TRUE(wally()->isTouchAllowed());
        EXPECT_EQ(facesBlinking(), 0);
        EXPECT_EQ(facesInSight(), 56) << "the blink leaves every face in sight";
        stage->tap(targetCentre(), 1);
        EXPECT_EQ(overlay()->getResult(), 1);
    }
    // One wrong tap in each of the three passes. The count carries on across the resets, and the
    // declined taps on the target added nothing to it.
    EXPECT_EQ(soundsPlayed(kWrong), 3);
}

TEST_F(MinigameWally, ASecondWrongTapAfterThePenaltyStartsAFullNewOne) {
    start(0, 11);
    stage->tap({160, 330}, 1);
    stage->advanceSeconds(0.75);
    ASSERT_TRUE(wally()->isTouchAllowed());
    stage->tap({160, 330}, 1);
    EXPECT_FALSE(wally()->isTouchAllowed());
    EXPECT_EQ(facesBlinking(), 56);
    // 0.62 s after the second tap is still inside its 0.7 s, and the further 0.1 s makes 0.72 and
    // ends it.
    stage->advanceSeconds(0.62);
    EXPECT_FALSE(wally()->isTouchAllowed()) << "0.7 s from the second tap, not from the first";
    stage->advanceSeconds(0.1);
    EXPECT_TRUE(wally()->isTouchAllowed());
    EXPECT_EQ(soundsPlayed(kWrong), 2);
}

TEST_F(MinigameWally, ATouchBegunDuringThePenaltyIsIgnoredEvenIfItEndsAfterIt) {
    start(0, 13);
    stage->tap({160, 330}, 1);
    ASSERT_FALSE(wally()->isTouchAllowed());
    const engine::Vec2 at = targetCentre();
    // The finger goes down during the block and lifts at 0.8 s, when touches are allowed again. A
    // check made just at the lift would let this win, so the state at touch-down must count too.
    stage->touchDown(at);
    stage->advanceSeconds(0.8);
    ASSERT_TRUE(wally()->isTouchAllowed());
    stage->touchUp(at);
    EXPECT_EQ(overlay()->getResult(), 0);
    EXPECT_EQ(soundsPlayed(kRight), 0);
    stage->tap(at, 1);
    EXPECT_EQ(overlay()->getResult(), 1) << "a fresh touch counts again";
}

// Two fingers down before a wrong tap: the second one lifting during the
// penalty is blocked too, whether on the target or wrong again. (A second
// blink started on faces caught out of sight would leave them hidden.)
TEST_F(MinigameWally, ASecondFingerLiftedDuringThePenaltyIsBlocked) {
    for (bool onTarget : {true, false}) {
        GameManager::singleton()->resetForTests();
        start(0, 17);
        SCOPED_TRACE(onTarget ? "on the target" : "wrong again");
        // The passes share one count of sounds, so the second pass compares with the count at its
        // own start.
        const int wrongBefore = soundsPlayed(kWrong);
        const engine::Vec2 second = onTarget ? targetCentre() : engine::Vec2{60, 330};
        // Both fingers go down while touches are allowed, so a check at touch-down lets both
        // through. It is the check at the lift that must stop the second one.
        stage->touchDown({160, 330}, 0);
        stage->touchDown(second, 1);
        stage->touchUp({160, 330}, 0);
        ASSERT_FALSE(wally()->isTouchAllowed());
        while (facesInSight() == 56) stage->advanceFrames(1);
        // The loop above stops on a frame with faces hidden, which is the moment when a second
        // blink would do the harm described. All 56 must be back in sight after the block.
        stage->touchUp(second, 1);
        EXPECT_EQ(overlay()->getResult(), 0);
        stage->advanceSeconds(0.8);
        EXPECT_TRUE(wally()->isTouchAllowed());
        EXPECT_EQ(facesInSight(), 56);
        EXPECT_EQ(soundsPlayed(kWrong), wrongBefore + 1);
        EXPECT_EQ(soundsPlayed(kRight), 0);
    }
}

TEST_F(MinigameWally, WrongTapsNeverLoseOnlyTheTimeDoes) {
    start(2, 21);
    // Each wait of 0.75 s outlasts the 0.7 s block, so all nine taps count and play the sound.
    // They take about 6.75 s, still within the time at difficulty 2, and the extra second below
    // runs it out.
    for (int i = 0; i < 9; ++i) {
        stage->tap({160, 380}, 1);
        EXPECT_EQ(overlay()->getResult(), 0);
        stage->advanceSeconds(0.75);
    }
    EXPECT_EQ(soundsPlayed(kWrong), 9);
    stage->advanceSeconds(1.0);
    EXPECT_EQ(overlay()->getResult(), 2);
    EXPECT_FALSE(wally()->isTouchEnabled());
    stage->tap(targetCentre(), 1);
    EXPECT_EQ(overlay()->getResult(), 2) << "the verdict stands";
    EXPECT_EQ(soundsPlayed(kRight), 0);
}

TEST_F(MinigameWally, EffectsOffStillPlays) {
    // The penalty and the win must not hang on a sound being played, so the same play is run with
    // effects off, and neither sound may be recorded.
    GameManager::singleton()->setSoundEffectsEnabled(false);
    start(1, 23);
    stage->tap({160, 330}, 1);
    EXPECT_FALSE(wally()->isTouchAllowed());
    stage->advanceSeconds(0.8);
    stage->tap(targetCentre(), 1);
    EXPECT_EQ(overlay()->getResult(), 1);
    EXPECT_EQ(soundsPlayed(kRight) + soundsPlayed(kWrong), 0);
}

TEST_F(MinigameWally, SpanishCaption) {
    // The language is chosen before start(), because the caption is made when the scene is built.
    GameManager::singleton()->setOptionsLanguage(2);
    start(0, 3);
    EXPECT_NE(zqtest::findLabel(wally(), "Busca:"), nullptr);
}

// --- The bot ----------------------------------------------------------------

class MinigameWallyBot : public zqtest::SeededBotTest {};

TEST_F(MinigameWallyBot, WinsAtDifficultyZeroAndTwo) {
    for (int level : {0, 10}) {
        bot::Autoplay player;
        zqtest::BotDriver driver(*stage, player);
        EXPECT_EQ(driver.playMinigame(11, "WhereIsWallyGame", level), 1) << "level " << level;
        EXPECT_EQ(GameManager::singleton()->getDifficulty(), level == 0 ? 0 : 2);
        // The bot must find the target with its first counted tap, since a win after a wrong tap
        // would still give result 1.
        EXPECT_EQ(soundsPlayed(kWrong), 0);
    }
}

TEST_F(MinigameWallyBot, DoingNothingLoses) {
    EXPECT_EQ(zqtest::playWithoutTouching(*stage, 11, "WhereIsWallyGame", 0), 2);
}

// --- What the player sees ---------------------------------------------------

class MinigameWallyScreens : public MinigameWally {
protected:
    // The base fixture is set up first, then language, coins and score are pinned, so that the
    // shots do not depend on default values.
    void SetUp() override {
        MinigameWally::SetUp();
        GameManager* game = GameManager::singleton();
        game->setOptionsLanguage(1);
        game->setCoins(120);
        game->setScore(85);
    }
};

TEST_F(MinigameWallyScreens, StartAndWinUnderTheOverlay) {
    // The seed fixes the crowd, without which the shots could not match from run to run. The waits
    // before each shot are part of the picture too, and changing them can change the overlay's
    // state.
    start(0, 77);
    stage->advanceSeconds(0.5);
    kGolden.expectScreenshotMatches(*stage, "wally_start_En");
    stage->tap(targetCentre(), 1);
    stage->advanceSeconds(0.6);
    kGolden.expectScreenshotMatches(*stage, "wally_won_En");
}

TEST_F(MinigameWallyScreens, LostUnderTheOverlay) {
    start(0, 78);
    // 8.6 s without a touch is past the time-out at difficulty 0, so the shot shows the lost
    // state.
    stage->advanceSeconds(8.6);
    kGolden.expectScreenshotMatches(*stage, "wally_lost_En");
}

}  // namespace
