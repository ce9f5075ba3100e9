// Calculator: the sums of each kind and how they are drawn, the typed text
// read as a number; on the stage, the keypad and display as laid out, typing
// that wins without equals, leading zeros, the empty display reading 0, the
// ignored fourth digit, erase, equals on a wrong number, the time-out and
// keys pressed after the verdict; the bot; and golden shots under the overlay.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "BotDriver.h"
#include "GoldenImage.h"
#include "SceneFinders.h"
#include "StageTest.h"
#include "bot/Autoplay.h"
#include "core/GameManager.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Random.h"
#include "frame/CommonLayer.h"
#include "minigames/CalculatorGame.h"

namespace {

// Checks the calculator minigame first as plain arithmetic and then as a running scene worked by
// taps on its keys. The scene draws its sum from the shared uniform random source, so a stage test
// searches for a seed that yields the sum it wants, and the fixture sets that seed again right
// before the game is launched. From there, taps go through the keypad menu into the typed text and
// its label, and the verdict is read from the overlay. Button and error sounds are counted to tell
// a key that did nothing from one that was not hit.
const char* const kButton = "Sounds/6_calculator_button.mp3";
const char* const kError = "Sounds/6_error_no.mp3";

const zqtest::GoldenImages kGolden(ZQ_MINIGAME_GOLDEN_DIR, ZQ_MINIGAME_OUTPUT_DIR, zqtest::kScreenTolerance);

using Problem = CalculatorGame::Problem;

// --- The rules on their own -------------------------------------------------

TEST(MinigameCalculatorRules, EachKindWritesItsSumAndKeepsTheResultAtZeroOrAbove) {
    // Operands in the order they are drawn, before any swap; third stays 0 for the kinds that use
    // two.
    struct Row {
        int kind, first, second, third;
        const char* question;
        int result;
    };
    // The three-operand rows follow the swap test x - y < z. Without a swap x >= y + z, so x + y -
    // z cannot be negative; with one, z > x - y, so z + y - x is above 0. For 9, 2, 4 the test 7 <
    // 4 is false and the sum stays 9 + 2 - 4 = 7.
    const Row rows[] = {
        {0, 23, 49, 0, " 23 + 49", 72},
        {0, 0, 0, 0, " 0 + 0", 0},
        {1, 40, 12, 0, " 40 - 12", 28},
        {1, 3, 10, 0, " 10 - 3", 7},  // b > a: swapped
        {1, 7, 7, 0, " 7 - 7", 0},
        {2, 9, 2, 4, " 9 + 2 - 4", 7},
        {2, 3, 1, 5, " 5 + 1 - 3", 3},  // 3 - 1 < 5: x and z swapped
        {2, 0, 0, 0, " 0 + 0 - 0", 0},
        {2, 4, 0, 4, " 4 + 0 - 4", 0},  // 4 - 0 < 4 is false: as drawn
        {3, 10, 10, 0, " 10 * 10", 100},
        {3, 1, 7, 0, " 1 * 7", 7},
        {4, 99, 99, 0, " 99 + 99", 198},
        {4, 10, 10, 0, " 10 + 10", 20},
        {5, 10, 57, 0, " 57 - 10", 47},
        {5, 99, 0, 0, " 99 - 0", 99},
    };
    for (const Row& row : rows) {
        const Problem p = CalculatorGame::problemOf(row.kind, row.first, row.second, row.third);
        EXPECT_EQ(p.kind, row.kind);
        EXPECT_EQ(p.question, row.question) << "kind " << row.kind;
        EXPECT_EQ(p.result, row.result) << p.question;
    }
}

// Repeats the draw by hand on a second generator with the same seed, then compares both the
// problem and the generator state. Changing the order, number or range of draws in the game breaks
// this test, and also changes which sum a given seed stands for.
TEST(MinigameCalculatorRules, DrawsTheKindThenTheOperandsInOrderFromTheUniformSource) {
    for (long seed : {1L, 42L, 2024L, 99999L}) {
        for (int difficulty : {0, 2}) {
            engine::Rand48 mirror;
            mirror.seed(seed);
            // The kind takes the first draw: one of 4 and 5 at difficulty 2, otherwise one of 0 to
            // 3.
            int kind = difficulty == 2 ? 4 + static_cast<int>(mirror.next() % 2) : static_cast<int>(mirror.next() % 4);
            // Indexed by kind. The upper bounds are exclusive because of the modulo below: {10,
            // 100} gives 10 to 99, and {1, 11} gives 1 to 10.
            const struct {
                int lo[3], hi[3], count;
            } ranges[6] = {{{0, 0}, {50, 50}, 2},           {{0, 0}, {50, 50}, 2},   {{0, 0, 0}, {10, 10, 10}, 3},
                           {{1, 1}, {11, 11}, 2},           {{10, 10}, {100, 100}, 2}, {{10, 0}, {100, 100}, 2}};
            // Operands that the kind does not draw stay 0, which is what problemOf gets as its
            // third argument for the two-operand kinds.
            int operands[3] = {0, 0, 0};
            for (int i = 0; i < ranges[kind].count; ++i)
                operands[i] = ranges[kind].lo[i] + static_cast<int>(mirror.next() % (ranges[kind].hi[i] - ranges[kind].lo[i]));
            const Problem expected = CalculatorGame::problemOf(kind, operands[0], operands[1], operands[2]);

            engine::Random::uniform().seed(seed);
            const Problem drawn = CalculatorGame::drawProblem(difficulty);
            EXPECT_EQ(drawn.kind, expected.kind) << "seed " << seed;
            EXPECT_EQ(drawn.question, expected.question);
            EXPECT_EQ(drawn.result, expected.result);
            // Equal results could hide an extra draw at the end; equal states cannot, as each draw
            // moves the generator on.
            EXPECT_EQ(engine::Random::uniform().state(), mirror.state()) << "no draw more, none less";
        }
    }
}

// Samples many sums per difficulty from a fixed seed, so a failure can be repeated. The source is
// seeded once and runs on through all three difficulties.
TEST(MinigameCalculatorRules, DifficultiesZeroAndOneGiveKindsZeroToThreeTwoGivesFourAndFive) {
    engine::Random::uniform().seed(7);
    for (int difficulty : {0, 1, 2}) {
        std::set<int> kinds;
        for (int i = 0; i < 3000; ++i) {
            const Problem p = CalculatorGame::drawProblem(difficulty);
            kinds.insert(p.kind);
            ASSERT_GE(p.result, 0) << p.question;
            ASSERT_LE(p.result, 198) << p.question;
            // A result with more digits than the display accepts could not be typed, so the round
            // could not be won. The largest, 99 + 99 = 198, needs three.
            ASSERT_LE(std::to_string(p.result).size(), static_cast<std::size_t>(CalculatorGame::kMaxDigits));
            ASSERT_EQ(p.question.front(), ' ') << "the text starts with a blank";
        }
        // Comparing whole sets fails both on a kind that should not appear and on one that was not
        // drawn in 3000 tries.
        EXPECT_EQ(kinds, difficulty == 2 ? (std::set<int>{4, 5}) : (std::set<int>{0, 1, 2, 3}))
            << "difficulty " << difficulty;
    }
}

// Leading zeros do not switch to octal and empty text gives 0. The stage tests below rely on both:
// "07" wins a sum of 7, and equals on an empty display wins a sum of 0.
TEST(MinigameCalculatorRules, TypedTextReadsAsTheCLibraryReadsIt) {
    const struct {
        const char* typed;
        int value;
    } rows[] = {{"", 0}, {"0", 0}, {"00", 0}, {"7", 7}, {"07", 7}, {"007", 7}, {"120", 120}, {"198", 198}, {"999", 999}};
    for (const auto& row : rows) EXPECT_EQ(CalculatorGame::typedValue(row.typed), row.value) << '"' << row.typed << '"';
}

// --- On the stage -----------------------------------------------------------

class MinigameCalculator : public zqtest::StageTest {
protected:
    // The minigame scene as the game builds it, on stage, at `difficulty`;
    // with `seed` the sum comes from that seed of the uniform source.
    void start(int difficulty, long seed = -1) {
        GameManager* game = GameManager::singleton();
        // Level-ups add to the level already reached, so this expects a fresh game manager; the
        // assertion below stops the test if the wanted difficulty did not come out.
        for (int i = 0; i < 10 * difficulty; ++i) game->incLevel();
        ASSERT_EQ(game->getDifficulty(), difficulty);
        game->setCurrentGameId(6);
        engine::Director::shared().runWithScene(engine::Scene::create());
        stage->advanceFrames(1);
        // Seeded as late as possible, since any draw between here and the game's own would shift
        // the sum. A negative seed leaves the source as it is.
        if (seed >= 0) engine::Random::uniform().seed(seed);
        game->executeGame();
        stage->advanceFrames(1);
        // A fatal assertion in a helper leaves just the helper, so callers that go on to use the
        // layer wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(calculator(), nullptr);
    }
    // Starts at difficulty 0 on a sum with this text.
    void startOn(const std::string& question) {
        // The text must match exactly, including its leading blank: " 5 + 7", not "5 + 7".
        const long seed = seedFor(0, [&](const Problem& p) { return p.question == question; });
        ASSERT_GE(seed, 0) << "no seed draws" << question;
        ASSERT_NO_FATAL_FAILURE(start(0, seed));
        // Finding the text on the layer proves that the scene drew the same sum as the search did
        // from this seed.
        ASSERT_TRUE(zqtest::findLabel(calculator(), question)) << question;
    }
    // Starts at difficulty 0 on some sum whose result is `result`.
    void startOnResult(int result) {
        // Matches on the result alone, so the sum may be of any kind that difficulty 0 draws.
        const long seed = seedFor(0, [&](const Problem& p) { return p.result == result; });
        ASSERT_GE(seed, 0) << "no seed draws a sum of " << result;
        ASSERT_NO_FATAL_FAILURE(start(0, seed));
        ASSERT_EQ(calculator()->getCorrectResult(), result);
    }
    CalculatorGame* calculator() const { return dynamic_cast<CalculatorGame*>(zqtest::BotDriver::minigameLayer()); }
    CommonLayer* overlay() const { return zqtest::BotDriver::overlay(); }

    // The first seed whose sum at `difficulty` passes `wanted`, or -1.
    static long seedFor(int difficulty, const std::function<bool(const Problem&)>& wanted) {
        // Reseeds the shared source on each try and leaves it just past the matching draw, so
        // start() has to seed it again to get the same sum. Callers must check for -1 first,
        // because start() takes a negative seed as "do not seed".
        for (long seed = 0; seed < 400000; ++seed) {
            engine::Random::uniform().seed(seed);
            if (wanted(CalculatorGame::drawProblem(difficulty))) return seed;
        }
        return -1;
    }

    engine::MenuItemImage* key(const std::string& name) const {
        return zqtest::itemWithPicture(calculator(), "6CalculatorGame/" + name + ".png");
    }
    // Presses the keys in `keys`: digits, 'C' for erase, '=' for equals.
    void press(const std::string& keys) {
        // Goes through real taps at the key's place on screen, so hit testing and the menu are
        // covered as well. The keys go in one after another, and a verdict part way does not stop
        // the rest.
        for (char k : keys) {
            const std::string name = k == 'C' ? "erase" : k == '=' ? "equals" : std::string(1, k);
            engine::MenuItemImage* item = key(name);
            ASSERT_NE(item, nullptr) << name;
            stage->tap(zqtest::onScreen(item), 1);
        }
    }
    std::string shown() const { return calculator()->getAnswerLabel()->getString(); }
};

TEST_F(MinigameCalculator, KeypadAndDisplayAsLaidOut) {
    start(1);
    CalculatorGame* game = calculator();
    ASSERT_EQ(zqtest::spritesShowing(game, "6CalculatorGame/background.jpg").size(), 1u);
    EXPECT_EQ(zqtest::spritesShowing(game, "6CalculatorGame/background.jpg")[0]->getPosition(), engine::Vec2(160, 240));

    const struct {
        const char* name;
        engine::Vec2 at;
        // The digit the key stands for; -1 marks erase and equals, whose tags are not checked.
        int tag;
    } keys[] = {{"1", {78, 285}, 1},    {"2", {168, 285}, 2}, {"3", {257, 285}, 3}, {"4", {78, 208}, 4},
                {"5", {168, 208}, 5},   {"6", {257, 208}, 6}, {"7", {78, 131}, 7},  {"8", {168, 131}, 8},
                {"9", {257, 131}, 9},   {"0", {168, 54}, 0},  {"erase", {78, 54}, -1}, {"equals", {257, 54}, -1}};
    engine::Node* keypad = nullptr;
    for (const auto& k : keys) {
        engine::MenuItemImage* item = key(k.name);
        ASSERT_NE(item, nullptr) << k.name;
        EXPECT_EQ(item->getPosition(), k.at) << k.name;
        EXPECT_EQ(zqtest::onScreen(item), k.at) << "the menu lies at (0, 0)";
        if (k.tag >= 0) {
            EXPECT_EQ(item->getTag(), k.tag);
        }
        // The picture names differ in case: "1pressed.png" for a digit, but "erasePressed.png" and
        // "equalsPressed.png".
        const std::string pressed =
            std::string("6CalculatorGame/") + k.name + (k.tag >= 0 ? "pressed" : "Pressed") + ".png";
        EXPECT_TRUE(zqtest::shows(item->pressedImage(), pressed)) << pressed;
        if (!keypad) keypad = item->getParent();
        EXPECT_EQ(item->getParent(), keypad) << "one menu holds every key";
    }
    EXPECT_EQ(keypad->getZOrder(), 1);
    EXPECT_EQ(keypad->getChildren().size(), 12u);

    auto labels = zqtest::findAll<engine::LabelTTF>(game);
    ASSERT_EQ(labels.size(), 2u);
    engine::LabelTTF* answer = game->getAnswerLabel();
    // Told apart by the answer label's pointer, so the test does not depend on the order in which
    // the labels are found.
    engine::LabelTTF* question = labels[0] == answer ? labels[1] : labels[0];
    EXPECT_EQ(answer->getString(), "");
    EXPECT_EQ(answer->getPosition(), engine::Vec2(252, 387));
    EXPECT_EQ(question->getPosition(), engine::Vec2(92, 387));
    for (engine::LabelTTF* label : {question, answer}) {
        EXPECT_EQ(label->getFontName(), "Fonts/DroidSans.ttf");
        EXPECT_EQ(label->getFontSize(), 26);
        EXPECT_EQ(label->getColor(), (engine::Color3B{145, 113, 89}));
        EXPECT_EQ(label->getZOrder(), 2);
    }
    // No seed is given, so the sum is not known here; an operator sign is enough to recognise the
    // question.
    EXPECT_NE(question->getString().find_first_of("+-*"), std::string::npos) << question->getString();
}

TEST_F(MinigameCalculator, TypingTheResultWinsWithoutEquals) {
    ASSERT_NO_FATAL_FAILURE(startOn(" 5 + 7"));
    ASSERT_EQ(calculator()->getCorrectResult(), 12);
    // Each digit compares the whole typed number with the result: 1 is not 12, so play goes on
    // until the 2 arrives.
    press("1");
    EXPECT_EQ(shown(), "1");
    EXPECT_EQ(overlay()->getResult(), 0);
    press("2");
    EXPECT_EQ(shown(), "12");
    EXPECT_EQ(overlay()->getResult(), 1);
    EXPECT_EQ(soundsPlayed(kButton), 2);
    EXPECT_EQ(soundsPlayed(kError), 0);
}

TEST_F(MinigameCalculator, ResultZeroWinsOnEqualsWithNothingTyped) {
    ASSERT_NO_FATAL_FAILURE(startOn(" 7 - 7"));
    press("=");
    EXPECT_EQ(overlay()->getResult(), 1) << "the empty display reads 0";
    EXPECT_EQ(soundsPlayed(kButton), 1);
    EXPECT_EQ(soundsPlayed(kError), 0);
}

TEST_F(MinigameCalculator, ResultZeroWinsOnTheFirstZero) {
    ASSERT_NO_FATAL_FAILURE(startOn(" 7 - 7"));
    press("0");
    EXPECT_EQ(shown(), "0");
    EXPECT_EQ(overlay()->getResult(), 1);
}

TEST_F(MinigameCalculator, LeadingZeroCountsForNothing) {
    ASSERT_NO_FATAL_FAILURE(startOnResult(7));
    press("0");
    EXPECT_EQ(overlay()->getResult(), 0);
    press("7");
    EXPECT_EQ(shown(), "07");
    EXPECT_EQ(overlay()->getResult(), 1) << "\"07\" reads as 7";
}

TEST_F(MinigameCalculator, SumOfThreeIsShownSwappedAndWonOnItsResult) {
    // Drawn as x = 3, y = 1, z = 5; since 3 - 1 < 5, x and z change places.
    ASSERT_NO_FATAL_FAILURE(startOn(" 5 + 1 - 3"));
    // The search goes by the text alone, and a draw of 5, 1, 3 writes the same one, since 5 - 1 <
    // 3 is false. The result is 3 either way.
    EXPECT_EQ(calculator()->getCorrectResult(), 3);
    press("3");
    EXPECT_EQ(overlay()->getResult(), 1);
}

TEST_F(MinigameCalculator, FourthDigitIsIgnoredButClicksEraseTakesTheLastBack) {
    ASSERT_NO_FATAL_FAILURE(startOn(" 5 + 7"));
    // None of 5, 55 and 555 equals 12, so the display fills up without a verdict.
    press("555");
    EXPECT_EQ(shown(), "555");
    press("1");
    EXPECT_EQ(shown(), "555") << "three digits at most";
    EXPECT_EQ(calculator()->getTypedText(), "555");
    EXPECT_EQ(soundsPlayed(kButton), 4) << "the ignored digit clicks too";
    // Taps on the casing and the display touch no key.
    for (engine::Vec2 at : {engine::Vec2{123, 246}, engine::Vec2{160, 387}, engine::Vec2{10, 10}}) stage->tap(at, 1);
    EXPECT_EQ(shown(), "555");
    EXPECT_EQ(soundsPlayed(kButton), 4);

    press("C");
    EXPECT_EQ(shown(), "55");
    press("CC");
    EXPECT_EQ(shown(), "");
    press("C");
    EXPECT_EQ(shown(), "") << "erase on an empty display changes nothing";
    EXPECT_EQ(calculator()->getTypedText(), "");
    // Four clicks for the digits, including the ignored one, and four for the erases.
    EXPECT_EQ(soundsPlayed(kButton), 8) << "and still clicks";
    EXPECT_EQ(overlay()->getResult(), 0);
    press("12");
    EXPECT_EQ(overlay()->getResult(), 1);
}

TEST_F(MinigameCalculator, EqualsOnAWrongNumberClicksBuzzesAndLoses) {
    ASSERT_NO_FATAL_FAILURE(startOn(" 5 + 7"));
    // Neither 1 nor 13 is the result, and a wrong number alone does not lose; it takes equals to
    // judge it.
    press("13");
    EXPECT_EQ(overlay()->getResult(), 0);
    press("=");
    EXPECT_EQ(overlay()->getResult(), 2);
    EXPECT_EQ(soundsPlayed(kButton), 3);
    EXPECT_EQ(soundsPlayed(kError), 1);
    EXPECT_FALSE(calculator()->isTouchEnabled());
}

// The keys are a menu of their own: the verdict does not switch them off. A
// key after it clicks and types; its report (a win here, a loss on equals)
// changes nothing.
TEST_F(MinigameCalculator, KeysStayOnAfterTheVerdictAndTheirReportsAreIgnored) {
    ASSERT_NO_FATAL_FAILURE(startOn(" 5 + 7"));
    press("9=");
    ASSERT_EQ(overlay()->getResult(), 2);
    EXPECT_FALSE(calculator()->isTouchEnabled()) << "the layer's own touch is off";
    press("C12");
    EXPECT_EQ(calculator()->getTypedText(), "12") << "the keys still type";
    EXPECT_EQ(overlay()->getResult(), 2) << "the right number after the verdict wins nothing";
    // Two clicks for "9=" before the verdict and three for "C12" after it.
    EXPECT_EQ(soundsPlayed(kButton), 2 + 3);
    // Makes the text 123, so equals is wrong again: it buzzes a second time, but the verdict
    // stays.
    press("3=");
    EXPECT_EQ(soundsPlayed(kError), 2);
    EXPECT_EQ(overlay()->getResult(), 2);
    // Long enough for the overlay to hand the round over. A win counted late would show in the
    // level, a second loss in the lives.
    stage->advanceSeconds(2.1);
    EXPECT_EQ(GameManager::singleton()->getLevel(), 0) << "one hand-over, for the loss";
    EXPECT_EQ(GameManager::singleton()->getLives(), 2);
}

// A key held across the time-out is still a key: its release types.
TEST_F(MinigameCalculator, KeyHeldAcrossTheTimeOutStillTypes) {
    ASSERT_NO_FATAL_FAILURE(startOn(" 5 + 7"));
    engine::MenuItemImage* one = key("1");
    ASSERT_NE(one, nullptr);
    stage->touchDown(zqtest::onScreen(one));
    // Runs past the time limit while the finger is still down; the click and the digit come with
    // the release.
    stage->advanceSeconds(8.1);
    ASSERT_EQ(overlay()->getResult(), 2);
    stage->touchUp(zqtest::onScreen(one));
    stage->advanceFrames(1);
    EXPECT_EQ(calculator()->getTypedText(), "1");
    EXPECT_EQ(soundsPlayed(kButton), 1);
    EXPECT_EQ(overlay()->getResult(), 2);
}

// A key the finger rests on until the system cancels the touch types nothing
// and does not click; the next tap types.
TEST_F(MinigameCalculator, AKeyTouchedThenCancelledTypesNothing) {
    ASSERT_NO_FATAL_FAILURE(startOn(" 5 + 7"));
    engine::MenuItemImage* one = key("1");
    ASSERT_NE(one, nullptr);
    stage->touchDown(zqtest::onScreen(one));
    stage->advanceFrames(5);
    stage->touchCancel();
    stage->advanceFrames(1);
    EXPECT_EQ(calculator()->getTypedText(), "");
    EXPECT_EQ(soundsPlayed(kButton), 0);
    // The cancel must also drop the pressed look, or the key would stay drawn as held down.
    EXPECT_FALSE(one->isSelected());
    press("1");
    EXPECT_EQ(calculator()->getTypedText(), "1");
}

TEST_F(MinigameCalculator, TimeRunningOutLoses) {
    start(0);
    // Together with the next step this brackets the limit at difficulty 0: still open at 7.9
    // seconds, lost by 8.1.
    stage->advanceSeconds(7.9);
    EXPECT_EQ(overlay()->getResult(), 0);
    stage->advanceSeconds(0.2);
    EXPECT_EQ(overlay()->getResult(), 2);
    EXPECT_EQ(soundsPlayed(kError), 0) << "the buzz is for a wrong equals only";
}

TEST_F(MinigameCalculator, EffectsOffStillPlays) {
    GameManager::singleton()->setSoundEffectsEnabled(false);
    ASSERT_NO_FATAL_FAILURE(startOn(" 5 + 7"));
    // The wrong 3 is erased first, so both erase and the win are covered with the sounds off.
    press("3C12");
    EXPECT_EQ(overlay()->getResult(), 1);
    EXPECT_EQ(soundsPlayed(kButton) + soundsPlayed(kError), 0);
}

TEST_F(MinigameCalculator, HardestDifficultyAsksTwoDigitSumsAndDifferences) {
    // A result of 100 or more must be a sum, as the largest difference is 99 - 0 = 99.
    const long seed = seedFor(2, [](const Problem& p) { return p.result >= 100; });
    ASSERT_GE(seed, 0);
    start(2, seed);
    const std::string answer = std::to_string(calculator()->getCorrectResult());
    ASSERT_EQ(answer.size(), 3u);
    // The first two digits of a three-digit result are a smaller number, such as 19 of 198, so
    // they cannot win early.
    press(answer.substr(0, 2));
    EXPECT_EQ(overlay()->getResult(), 0);
    press(answer.substr(2));
    EXPECT_EQ(overlay()->getResult(), 1);
}

// --- The bot ----------------------------------------------------------------

class MinigameCalculatorBot : public zqtest::SeededBotTest {};

TEST_F(MinigameCalculatorBot, WinsAtDifficultyZeroAndTwo) {
    for (int level : {0, 10}) {
        bot::Autoplay player;
        zqtest::BotDriver driver(*stage, player);
        EXPECT_EQ(driver.playMinigame(6, "CalculatorGame", level), 1) << "level " << level;
        EXPECT_EQ(GameManager::singleton()->getDifficulty(), level == 0 ? 0 : 2);
        // No buzz means the bot did not press equals on a wrong number on its way to the win.
        EXPECT_EQ(soundsPlayed(kError), 0);
    }
}

TEST_F(MinigameCalculatorBot, DoingNothingLoses) {
    EXPECT_EQ(zqtest::playWithoutTouching(*stage, 6, "CalculatorGame", 0), 2);
}

// --- What the player sees ---------------------------------------------------

class MinigameCalculatorScreens : public MinigameCalculator {
protected:
    // Fixes the language, coins and score so that the screenshots come out the same on each run.
    // The base set-up goes first so that it cannot overwrite them.
    void SetUp() override {
        MinigameCalculator::SetUp();
        GameManager* game = GameManager::singleton();
        game->setOptionsLanguage(1);
        game->setCoins(120);
        game->setScore(85);
    }
};

TEST_F(MinigameCalculatorScreens, StartAndWinUnderTheOverlay) {
    const long seed = seedFor(1, [](const Problem& p) { return p.question == " 7 + 8 - 6"; });
    ASSERT_GE(seed, 0);
    ASSERT_NO_FATAL_FAILURE(start(1, seed));
    // The result is 7 + 8 - 6 = 9, so a 1 puts a digit on the display for the first shot without
    // ending the round.
    press("1");
    stage->advanceSeconds(0.5);
    kGolden.expectScreenshotMatches(*stage, "calculator_start_En");
    // The 1 has to be erased first, or the display would read 19 instead of 9.
    press("C9");
    ASSERT_EQ(overlay()->getResult(), 1);
    stage->advanceSeconds(0.6);
    kGolden.expectScreenshotMatches(*stage, "calculator_won_En");
}

}  // namespace
