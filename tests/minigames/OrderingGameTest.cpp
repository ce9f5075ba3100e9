// Ordering: the layouts and the sort on their own; the numbers each difficulty
// draws and where; taps in order through real touches (the win at the last
// one), a wrong tap's blink and 0.7 s lock, misses and taken numbers, the
// time-out; the bot; and golden shots under the overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "minigames/OrderingGame.h"

namespace {

const char* const kRight = "Sounds/sfx-menu-validate.mp3";
const char* const kWrong = "Sounds/error.mp3";

const zqtest::GoldenImages kGolden(ZQ_MINIGAME_GOLDEN_DIR, ZQ_MINIGAME_OUTPUT_DIR, zqtest::kScreenTolerance);

// Path of the picture for `n`, the key by which a sprite is checked against the number it stands
// for.
std::string pictureOf(int n) { return "10OrderingGame/" + std::to_string(n) + ".png"; }

// --- The rules on their own -------------------------------------------------

TEST(MinigameOrderingRules, LayoutOfEachDifficulty) {
    // The expected table, one row per difficulty. The numbers run from `lowest` up to `lowest +
    // rangeSize - 1`: 1 to 12, 4 to 13 and 8 to 15. The slots are compared index by index, so
    // their order counts as well as their places.
    struct Row {
        int difficulty, count, lowest, rangeSize;
        bool turned;
        std::vector<engine::Vec2> slots;
    };
    const Row rows[] = {
        {0, 5, 1, 12, false, {{80, 100}, {240, 100}, {160, 200}, {80, 300}, {240, 300}}},
        {1, 6, 4, 10, true, {{106, 100}, {106, 200}, {106, 300}, {212, 100}, {212, 200}, {212, 300}}},
        {2, 7, 8, 8, true, {{106, 100}, {212, 100}, {80, 200}, {160, 200}, {240, 200}, {106, 300}, {212, 300}}},
    };
    for (const Row& row : rows) {
        const OrderingGame::Layout& layout = OrderingGame::layoutFor(row.difficulty);
        EXPECT_EQ(layout.count, row.count) << "difficulty " << row.difficulty;
        EXPECT_EQ(layout.lowest, row.lowest);
        EXPECT_EQ(layout.rangeSize, row.rangeSize);
        EXPECT_EQ(layout.turned, row.turned);
        for (int i = 0; i < row.count; ++i) EXPECT_EQ(layout.slots[i], row.slots[i]) << "slot " << i;
    }
    // Compares addresses, not contents: layoutFor has to hand out a reference to one lasting
    // layout, and a copy with equal values would fail here.
    EXPECT_EQ(&OrderingGame::layoutFor(3), &OrderingGame::layoutFor(2)) << "any other difficulty plays as 2";
    EXPECT_EQ(&OrderingGame::layoutFor(-1), &OrderingGame::layoutFor(2));
}

TEST(MinigameOrderingRules, SelectionSortAscendingOverTheFirstEntriesOnly) {
    // The five zeros behind the numbers show that the count is respected: a sort over all ten
    // entries would bring them to the front.
    int values[10] = {11, 3, 12, 7, 9, 0, 0, 0, 0, 0};
    OrderingGame::sortAscending(values, 5);
    EXPECT_EQ(std::vector<int>(values, values + 10), (std::vector<int>{3, 7, 9, 11, 12, 0, 0, 0, 0, 0}));
    int one[1] = {4};
    OrderingGame::sortAscending(one, 1);
    EXPECT_EQ(one[0], 4);
    // Strictly falling input, so each entry except the middle one has to move.
    int falling[7] = {15, 14, 13, 12, 11, 10, 9};
    OrderingGame::sortAscending(falling, 7);
    EXPECT_TRUE(std::is_sorted(falling, falling + 7));
}

// --- On the stage -----------------------------------------------------------

class MinigameOrdering : public zqtest::StageTest {
protected:
    // The minigame scene as the game builds it, on stage, at `difficulty`;
    // with `seed` the numbers come from that seed of the uniform source.
    void start(int difficulty, long seed = -1) {
        // Ten incLevel calls make one step of difficulty, so difficulty 2 takes twenty; the ASSERT
        // below stops the helper if that relation ever changes.
        GameManager* game = GameManager::singleton();
        for (int i = 0; i < 10 * difficulty; ++i) game->incLevel();
        ASSERT_EQ(game->getDifficulty(), difficulty);
        game->setCurrentGameId(10);
        // An empty scene runs for a frame first, so that executeGame has a running scene to take
        // over from.
        engine::Director::shared().runWithScene(engine::Scene::create());
        stage->advanceFrames(1);
        // Seeded as late as possible, right before the game is built: a draw taken from the
        // uniform source in between would shift the numbers away from those the seed stands for. A
        // negative seed leaves the source as it is.
        if (seed >= 0) engine::Random::uniform().seed(seed);
        game->executeGame();
        stage->advanceFrames(1);
        ASSERT_NE(ordering(), nullptr);
    }
    // Looked up afresh on each call, and null when the layer on stage is of another type, which is
    // what the last ASSERT in start() relies on.
    OrderingGame* ordering() const { return dynamic_cast<OrderingGame*>(zqtest::BotDriver::minigameLayer()); }
    CommonLayer* overlay() const { return zqtest::BotDriver::overlay(); }

    // The slot showing `n`, or -1.
    int slotOf(int n) const {
        // Searches only the slots in play, because the others hold 0. Visibility is not looked at,
        // so a number already taken is still found; the tests use this to look at its sprite
        // afterwards.
        for (int i = 0; i < ordering()->getNumbersCount(); ++i)
            if (ordering()->getNumberValue(i) == n) return i;
        return -1;
    }
    void tapNumber(int n) {
        // Goes through a real touch at the sprite's position and does not ask whether the sprite
        // is visible or the game is locked, so it also serves for taps that must be ignored.
        const int slot = slotOf(n);
        ASSERT_GE(slot, 0) << n << " is not shown";
        stage->tap(ordering()->getNumberSprite(slot)->getPosition(), 1);
    }
    std::vector<int> shown() const {
        // Values come in slot order, not sorted. A picture that a blink hides at this moment is
        // left out just like a taken one, so the size can dip during a blink.
        std::vector<int> values;
        for (int i = 0; i < ordering()->getNumbersCount(); ++i)
            if (ordering()->getNumberSprite(i)->isVisible()) values.push_back(ordering()->getNumberValue(i));
        return values;
    }

    // A seed whose first draws at difficulty 0 give exactly `wanted` (in some order).
    static long seedDrawing(const std::set<int>& wanted) {
        // Replays the game's draw for each seed until one fits. Five numbers out of 12 make 792
        // sets, so a fit is expected about once in 792 seeds, far within the limit. `wanted` must
        // hold at most 12 numbers from 1 to 12, or the inner loop could not end or match. -1 means
        // no seed was found.
        for (long seed = 0; seed < 200000; ++seed) {
            engine::Rand48 source;
            source.seed(seed);
            // A repeated number leaves the set as it is and another is drawn: 3, 7, 3, 9 counts as
            // three numbers. The fit holds only while the game draws in the same way, with the
            // same range.
            std::set<int> drawn;
            while (drawn.size() < wanted.size()) drawn.insert(1 + static_cast<int>(source.next() % 12));
            if (drawn == wanted) return seed;
        }
        return -1;
    }
};

// WithParamInterface rather than TestWithParam, since the fixture already derives from the test
// base class and must not do so twice.
class MinigameOrderingByDifficulty : public MinigameOrdering, public ::testing::WithParamInterface<int> {};

TEST_P(MinigameOrderingByDifficulty, DrawsDifferentNumbersAtTheSlotsAndIsWonAtTheLastRightTap) {
    const int difficulty = GetParam();
    start(difficulty);
    const OrderingGame::Layout& layout = OrderingGame::layoutFor(difficulty);
    OrderingGame* game = ordering();
    ASSERT_EQ(game->getNumbersCount(), layout.count);
    // The set does two jobs: its size reveals duplicates, and its ascending order is the expected
    // order of the taps further down.
    std::set<int> values;
    for (int i = 0; i < OrderingGame::kSlots; ++i) {
        if (i >= layout.count) {
            EXPECT_EQ(game->getNumberValue(i), 0) << "slot " << i << " is not in play";
            EXPECT_EQ(game->getNumberSprite(i), nullptr);
            continue;
        }
        const int n = game->getNumberValue(i);
        EXPECT_GE(n, layout.lowest);
        EXPECT_LT(n, layout.lowest + layout.rangeSize);
        values.insert(n);
        engine::Sprite* picture = game->getNumberSprite(i);
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(zqtest::shows(picture, pictureOf(n))) << "slot " << i << " shows " << n;
        EXPECT_EQ(picture->getPosition(), layout.slots[i]);
        EXPECT_EQ(picture->getZOrder(), 0);
        // Exact comparison is fine here, as quarter turns are whole numbers that a float holds
        // exactly.
        const float turn = picture->getRotation();
        if (layout.turned) {
            EXPECT_TRUE(turn == 0 || turn == 90 || turn == 180 || turn == 270) << turn;
        } else {
            EXPECT_EQ(turn, 0);
        }
    }
    EXPECT_EQ(static_cast<int>(values.size()), layout.count) << "the numbers are all different";
    for (int i = 0; i < layout.count; ++i) EXPECT_EQ(game->getSortedValue(i), *std::next(values.begin(), i));
    ASSERT_EQ(zqtest::spritesShowing(game, "10OrderingGame/background.jpg").size(), 1u);

    // Tap each in order, off its centre but inside its bounding box (turned
    // pictures are hit by their box too): the win comes with the last one.
    int taken = 0;
    for (int n : values) {
        EXPECT_EQ(overlay()->getResult(), 0) << "not won after " << taken;
        engine::Sprite* picture = game->getNumberSprite(slotOf(n));
        const engine::Rect box = picture->boundingBox();
        // Only the press is sent before the checks, with no frame in between: a number has to be
        // taken on touch down, not on release.
        stage->touchDown({box.maxX() - 2, box.minY() + 2});
        EXPECT_FALSE(picture->isVisible()) << n << " is taken away";
        EXPECT_EQ(game->getNextInOrder(), ++taken);
        stage->advanceFrames(1);
        stage->touchUp({box.maxX() - 2, box.minY() + 2});
    }
    EXPECT_EQ(overlay()->getResult(), 1);
    EXPECT_EQ(soundsPlayed(kRight), layout.count);
    EXPECT_EQ(soundsPlayed(kWrong), 0);
}

INSTANTIATE_TEST_SUITE_P(MinigameOrdering, MinigameOrderingByDifficulty, ::testing::Values(0, 1, 2));

TEST_F(MinigameOrdering, WinIsReportedAtTheMomentOfTheLastTap) {
    start(0);
    // Four of the five numbers, in order, which leaves the game one tap short of the win.
    for (int i = 0; i < 4; ++i) tapNumber(ordering()->getSortedValue(i));
    ASSERT_EQ(overlay()->getResult(), 0);
    const int last = ordering()->getSortedValue(4);
    stage->touchDown(ordering()->getNumberSprite(slotOf(last))->getPosition());
    EXPECT_EQ(overlay()->getResult(), 1) << "before any further frame";
    EXPECT_FALSE(ordering()->isTouchEnabled());
}

TEST_F(MinigameOrdering, WrongTapBlinksTheRestAndLocksEveryTapForPointSevenSeconds) {
    // Known numbers are needed here, so that 7 is surely a wrong first tap and 3 the right one.
    const long seed = seedDrawing({3, 7, 9, 11, 12});
    ASSERT_GE(seed, 0);
    start(0, seed);
    std::vector<int> values = shown();
    std::sort(values.begin(), values.end());
    ASSERT_EQ(values, (std::vector<int>{3, 7, 9, 11, 12}));

    tapNumber(7);
    EXPECT_TRUE(ordering()->isPenalized());
    EXPECT_EQ(soundsPlayed(kWrong), 1);
    EXPECT_EQ(ordering()->getNextInOrder(), 0);
    // One action each, the blink, on all five pictures, the wrongly tapped 7 included.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ordering()->getNumberSprite(i)->numberOfRunningActions(), 1u) << i;

    // The pictures go out of sight and back while they blink; 3 cannot be taken meanwhile.
    bool hiddenOnce = false;
    // The frames are sampled one by one, because a single look could fall on a moment when all the
    // pictures are in sight.
    for (int frame = 0; frame < 12; ++frame) {
        stage->advanceFrames(1);
        hiddenOnce |= shown().size() < 5;
    }
    EXPECT_TRUE(hiddenOnce);
    // About 0.4 s after the wrong tap, still inside the 0.7 s lock. With 3 in sight again, only
    // the lock can be the reason that its tap does nothing.
    stage->advanceSeconds(0.2);  // the pictures are all in sight again here
    tapNumber(3);
    EXPECT_EQ(ordering()->getNextInOrder(), 0) << "every tap is ignored while locked";
    EXPECT_EQ(soundsPlayed(kRight), 0);
    EXPECT_EQ(soundsPlayed(kWrong), 1);

    // Brings the time since the wrong tap to about 0.9 s, past the end of the lock.
    stage->advanceSeconds(0.5);
    EXPECT_FALSE(ordering()->isPenalized());
    EXPECT_FALSE(ordering()->isScheduled(engine::scheduleSelector(&OrderingGame::removePenalization)))
        << "the lock is lifted once";
    EXPECT_EQ(shown().size(), 5u) << "the blink leaves every picture in sight";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ordering()->getNumberSprite(i)->numberOfRunningActions(), 0u);
    for (int n : {3, 7, 9, 11}) {
        tapNumber(n);
        EXPECT_FALSE(ordering()->isPenalized()) << "3 is still expected first, then 7, ...";
    }
    EXPECT_EQ(overlay()->getResult(), 0);
    tapNumber(12);
    EXPECT_EQ(overlay()->getResult(), 1);
}

TEST_F(MinigameOrdering, SecondWrongTapBlinksOnlyTheNumbersLeft) {
    start(0);
    tapNumber(ordering()->getSortedValue(0));
    tapNumber(ordering()->getSortedValue(1));
    // With two numbers taken, index 2 is expected next, so index 4 is a wrong tap.
    tapNumber(ordering()->getSortedValue(4));
    ASSERT_TRUE(ordering()->isPenalized());
    EXPECT_EQ(ordering()->getNumberSprite(slotOf(ordering()->getSortedValue(0)))->numberOfRunningActions(), 0u);
    EXPECT_EQ(ordering()->getNumberSprite(slotOf(ordering()->getSortedValue(2)))->numberOfRunningActions(), 1u);
    stage->advanceSeconds(0.8);
    EXPECT_EQ(shown().size(), 3u) << "taken numbers stay away after the blink";
}

TEST_F(MinigameOrdering, TapsBetweenPicturesOrOnATakenOneChangeNothing) {
    start(0);
    const int first = ordering()->getSortedValue(0);
    const engine::Vec2 firstAt = ordering()->getNumberSprite(slotOf(first))->getPosition();
    // Points away from the five slots of difficulty 0: {160, 100}, for example, lies 80 points
    // from both lower pictures.
    const engine::Vec2 misses[] = {{160, 100}, {80, 200}, {240, 200}, {160, 300}, {10, 20}};
    for (engine::Vec2 at : misses) stage->tap(at, 1);
    EXPECT_EQ(ordering()->getNextInOrder(), 0);
    EXPECT_FALSE(ordering()->isPenalized());
    tapNumber(first);
    stage->tap(firstAt, 1);  // where the taken number was
    EXPECT_EQ(ordering()->getNextInOrder(), 1);
    // The second number is expected by now, so if the hidden picture still took touches, this tap
    // would count as wrong and start the lock.
    EXPECT_FALSE(ordering()->isPenalized()) << "a taken number can no longer be tapped, not even wrongly";
    EXPECT_EQ(soundsPlayed(kRight), 1);
    EXPECT_EQ(soundsPlayed(kWrong), 0);
}

TEST_F(MinigameOrdering, WrongTapsNeverLoseOnlyTheTimeDoes) {
    start(2);
    // The last of seven in order, so it stays a wrong tap for as long as nothing has been taken.
    const int largest = ordering()->getSortedValue(6);
    const engine::Vec2 at = ordering()->getNumberSprite(slotOf(largest))->getPosition();
    for (int i = 0; i < 9; ++i) {
        stage->tap(at, 1);
        EXPECT_EQ(overlay()->getResult(), 0);
        // Slightly longer than the 0.7 s lock, so that each of the nine taps lands unlocked and
        // sounds its own error. The waits add up to 6.75 s, still before the time-out; the 1.5 s
        // after the loop go past it.
        stage->advanceSeconds(0.75);
    }
    EXPECT_EQ(soundsPlayed(kWrong), 9);
    stage->advanceSeconds(1.5);
    EXPECT_EQ(overlay()->getResult(), 2);
    EXPECT_FALSE(ordering()->isTouchEnabled());
}

TEST_F(MinigameOrdering, EffectsOffStillPlays) {
    GameManager::singleton()->setSoundEffectsEnabled(false);
    start(1);
    // A wrong tap first, then all six in order, so that both kinds of tap are covered by the
    // silence checked at the end.
    tapNumber(ordering()->getSortedValue(1));
    EXPECT_TRUE(ordering()->isPenalized());
    stage->advanceSeconds(0.8);
    for (int i = 0; i < 6; ++i) tapNumber(ordering()->getSortedValue(i));
    EXPECT_EQ(overlay()->getResult(), 1);
    EXPECT_EQ(soundsPlayed(kRight) + soundsPlayed(kWrong), 0);
}

// --- The bot ----------------------------------------------------------------

class MinigameOrderingBot : public zqtest::SeededBotTest {};

TEST_F(MinigameOrderingBot, WinsAtDifficultyZeroAndTwo) {
    for (int level : {0, 10}) {
        bot::Autoplay player;
        zqtest::BotDriver driver(*stage, player);
        EXPECT_EQ(driver.playMinigame(10, "OrderingGame", level), 1) << "level " << level;
        EXPECT_EQ(GameManager::singleton()->getDifficulty(), level == 0 ? 0 : 2);
        // Winning is not enough: a wrong tap that the bot recovered from in time would show up
        // here.
        EXPECT_EQ(soundsPlayed(kWrong), 0);
    }
}

TEST_F(MinigameOrderingBot, DoingNothingLoses) {
    EXPECT_EQ(zqtest::playWithoutTouching(*stage, 10, "OrderingGame", 0), 2);
}

// --- What the player sees ---------------------------------------------------

class MinigameOrderingScreens : public MinigameOrdering {
protected:
    // Language, coins and score are fixed before the scene is built, so that whatever it draws
    // from them is the same in each run.
    void SetUp() override {
        MinigameOrdering::SetUp();
        GameManager* game = GameManager::singleton();
        game->setOptionsLanguage(1);
        game->setCoins(120);
        game->setScore(85);
    }
};

TEST_F(MinigameOrderingScreens, StartAndWinUnderTheOverlay) {
    // The fixed seed keeps the numbers the same from run to run; without it the screenshots could
    // not match stored pictures.
    start(2, 77);
    stage->advanceSeconds(0.5);
    kGolden.expectScreenshotMatches(*stage, "ordering_start_En");
    // Tapped without a mistake, as a wrong tap would lock the game and the taps after it would be
    // ignored.
    for (int i = 0; i < 7; ++i) tapNumber(ordering()->getSortedValue(i));
    stage->advanceSeconds(0.6);
    kGolden.expectScreenshotMatches(*stage, "ordering_won_En");
}

}  // namespace
