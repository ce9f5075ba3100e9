// Calculator: a small sum stands on the calculator's display and the player
// types its result on the keypad below (1 2 3 / 4 5 6 / 7 8 9 / erase 0 =).
// Won the moment the typed digits spell the result, with or without equals;
// equals on a wrong number loses at once; so does the time running out.
#include "minigames/CalculatorGame.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/GameManager.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "frame/CommonLayer.h"

namespace {
constexpr int kOverlayTag = 1;
const char* const kButtonSound = "Sounds/6_calculator_button.mp3";
const char* const kErrorSound = "Sounds/6_error_no.mp3";
const char* const kFont = "Fonts/DroidSans.ttf";
constexpr float kFontSize = 26;
constexpr engine::Color3B kDisplayInk{145, 113, 89};
// Rows run from the top of the keypad down, 1 2 3 first; the erase, 0 and equals keys share the
// columns but sit on the separate bottom row.
constexpr float kKeyColumns[3] = {78, 168, 257};
constexpr float kKeyRows[3] = {285, 208, 131};
constexpr float kBottomRow = 54;

// A uniform integer in [lo, hi).
int uniformIn(int lo, int hi) { return lo + static_cast<int>(engine::Random::lrand48() % (hi - lo)); }

// The fixed buffer is ample for the two-digit operands drawn here; snprintf cuts longer text
// rather than writing past the end.
std::string format(const char* pattern, int a, int b) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}
std::string format(const char* pattern, int a, int b, int c) {
    char text[40];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}
}  // namespace

// The keypad has no minus key, so operands are reordered where needed to keep the result from
// going negative. The question text is built after the reordering, so the display and the stored
// result always agree.
CalculatorGame::Problem CalculatorGame::problemOf(int kind, int first, int second, int third) {
    int a = first, b = second;
    switch (kind) {
        case 0:
        case 4:
            return {kind, format(" %d + %d", a, b), a + b};
        case 1:
        case 5:
            // Drawn as 12 and 80, the sum is shown as 80 - 12 with result 68; equal operands stay
            // as they are and give 0.
            if (b > a) std::swap(a, b);
            return {kind, format(" %d - %d", a, b), a - b};
        case 2: {
            int x = first, y = second, z = third;
            // Swapping exactly when x - y < z makes the new result z + y - x, which is then above
            // zero: 3, 4, 9 becomes 9 + 4 - 3 = 10. Without the swap x is at least y + z, so x + y
            // - z cannot be negative either.
            if (x - y < z) std::swap(x, z);
            return {kind, format(" %d + %d - %d", x, y, z), x + y - z};
        }
        // Kind 3 lands here, as would any kind outside 0 to 5.
        default:
            return {kind, format(" %d * %d", a, b), a * b};
    }
}

CalculatorGame::Problem CalculatorGame::drawProblem(int difficulty) {
    // Kinds 4 and 5 are the addition and subtraction of kinds 0 and 1 again, only with operands
    // from wider ranges.
    const int kind = difficulty >= 2 ? 4 + uniformIn(0, 2) : uniformIn(0, 4);
    // Operands are drawn one at a time, in the order they are written.
    switch (kind) {
        case 0:
        case 1: {
            const int a = uniformIn(0, 50);
            const int b = uniformIn(0, 50);
            return problemOf(kind, a, b);
        }
        case 2: {
            const int x = uniformIn(0, 10);
            const int y = uniformIn(0, 10);
            const int z = uniformIn(0, 10);
            return problemOf(kind, x, y, z);
        }
        // Factors run from 1 to 10, so a product is never 0 and reaches 100 at most, within the
        // digit limit.
        case 3: {
            const int a = uniformIn(1, 11);
            const int b = uniformIn(1, 11);
            return problemOf(kind, a, b);
        }
        // Both operands have two digits; 99 + 99 = 198 is the largest result of any kind and sets
        // kMaxDigits. Widening a range here means checking that limit too.
        case 4: {
            const int a = uniformIn(10, 100);
            const int b = uniformIn(10, 100);
            return problemOf(kind, a, b);
        }
        // The second operand may be the larger one, since problemOf puts the two in order.
        default: {
            const int a = uniformIn(10, 100);
            const int b = uniformIn(0, 100);
            return problemOf(kind, a, b);
        }
    }
}

int CalculatorGame::typedValue(const std::string& typed) { return std::atoi(typed.c_str()); }

CalculatorGame* CalculatorGame::create() { return engine::createObject<CalculatorGame>(); }

bool CalculatorGame::init() {
    if (!engine::Layer::init()) return false;
    scheduleUpdate();
    setTouchEnabled(true);
    GameManager* game = GameManager::singleton();
    const std::string directory = game->getAssetsDirectory();

    engine::Sprite* background = engine::Sprite::create("6CalculatorGame/background.jpg");
    background->setPosition(160, 240);
    addChild(background, 0);

    std::vector<engine::MenuItemImage*> keys;
    for (int n = 0; n <= 9; ++n) {
        char normal[64], pressed[64];
        std::snprintf(normal, sizeof normal, "%s/%d.png", directory.c_str(), n);
        std::snprintf(pressed, sizeof pressed, "%s/%dpressed.png", directory.c_str(), n);
        engine::MenuItemImage* key =
            engine::MenuItemImage::create(normal, pressed, this, &CalculatorGame::numberPressed);
        if (n == 0) {
            key->setPosition(kKeyColumns[1], kBottomRow);
        } else {
            // Digits fill the grid row by row from 1: for 6, 5 % 3 = 2 and 5 / 3 = 1 give the
            // right column of the middle row, (257, 208).
            key->setPosition(kKeyColumns[(n - 1) % 3], kKeyRows[(n - 1) / 3]);
        }
        key->setTag(n);  // the digit the key types
        keys.push_back(key);
    }
    engine::MenuItemImage* erase = engine::MenuItemImage::create(
        "6CalculatorGame/erase.png", "6CalculatorGame/erasePressed.png", this, &CalculatorGame::erasePressed);
    erase->setPosition(kKeyColumns[0], kBottomRow);
    keys.push_back(erase);
    engine::MenuItemImage* equals = engine::MenuItemImage::create(
        "6CalculatorGame/equals.png", "6CalculatorGame/equalsPressed.png", this, &CalculatorGame::equalsPressed);
    equals->setPosition(kKeyColumns[2], kBottomRow);
    keys.push_back(equals);
    engine::Menu* keypad = engine::Menu::create(keys);
    // With the menu at the origin, the key positions above can be read as positions on the layer.
    keypad->setPosition(0, 0);
    addChild(keypad, 1);

    const Problem problem = drawProblem(game->getDifficulty());
    correctResult = problem.result;
    engine::LabelTTF* question = engine::LabelTTF::create(problem.question, kFont, kFontSize);
    question->setColor(kDisplayInk);
    question->setPosition(92, 387);
    addChild(question, 2);

    // The key handlers write to this label without testing it for null, so it has to exist before
    // a key can be pressed.
    answerLabel = engine::LabelTTF::create("", kFont, kFontSize);
    answerLabel->setColor(kDisplayInk);
    answerLabel->setPosition(252, 387);
    addChild(answerLabel, 2);
    return true;
}

// Nothing advances per frame: the key handlers alone check the answer and report it.
void CalculatorGame::update(float) {}

void CalculatorGame::registerWithTouchDispatcher() {
    engine::Director::shared().touchDispatcher().addTargetedDelegate(this, -127, true);
}

// Every touch the keypad does not take is claimed here and ignored.
bool CalculatorGame::touchBegan(engine::Touch*) { return true; }
void CalculatorGame::touchMoved(engine::Touch*) {}
void CalculatorGame::touchEnded(engine::Touch*) {}

// The cast and the tag lookup rely on this handler being attached only to digit keys, each tagged
// 0 to 9 in init.
void CalculatorGame::numberPressed(engine::Ref* sender) {
    const int digit = static_cast<engine::Node*>(sender)->getTag();
    if (static_cast<int>(typedText.size()) < kMaxDigits) {
        typedText += static_cast<char>('0' + digit);
        answerLabel->setString(typedText);
    }
    // The click sounds and the check runs even for an ignored fourth digit.
    GameManager::singleton()->playSoundEffect(kButtonSound, false);
    // The check follows each digit, so a result of 6 wins on the first 6, before a second digit
    // can be typed.
    if (checkResult()) reportResult(true);
}

void CalculatorGame::erasePressed(engine::Ref*) {
    GameManager::singleton()->playSoundEffect(kButtonSound, false);
    // Calling pop_back on an empty string is undefined behaviour, so erasing an empty display
    // stops after the click.
    if (typedText.empty()) return;
    typedText.pop_back();
    answerLabel->setString(typedText);
}

void CalculatorGame::equalsPressed(engine::Ref*) {
    GameManager::singleton()->playSoundEffect(kButtonSound, false);
    // A non-empty matching text has already won as it was typed, so equals brings a first win only
    // for a result of 0 with nothing typed.
    if (checkResult()) {
        reportResult(true);
        return;
    }
    GameManager::singleton()->playSoundEffect(kErrorSound, false);
    reportResult(false);
}

// Numbers are compared, not text: 07 matches 7, and an empty display counts as 0.
bool CalculatorGame::checkResult() const { return correctResult == typedValue(typedText); }

void CalculatorGame::reportResult(bool won) {
    // The overlay keeps only its first verdict; the keypad stays on after it
    // (a key still clicks and types), and later reports change nothing.
    engine::Scene* scene = engine::Director::shared().getRunningScene();
    // Without a running scene, or without a CommonLayer under the tag, the verdict is dropped
    // silently.
    if (auto* overlay = scene ? dynamic_cast<CommonLayer*>(scene->getChildByTag(kOverlayTag)) : nullptr)
        overlay->endMinigameShowTitle(won);
}
