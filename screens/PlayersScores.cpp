// The player's scores. Only minigames already played are shown, in id order
// from the top; the two places of a row are one left and one right, each
// nudged by a random amount, and a minigame alone on its row stands near the
// middle. The records are read once, when the screen is built.
#include "screens/PlayersScores.h"

#include <cstdio>
#include <string>

#include "core/GameManager.h"
#include "core/PicturesAhead.h"
#include "engine/Analytics.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Random.h"
#include "screens/MinigameShelf.h"
#include "screens/ScoresMenu.h"

namespace {

constexpr const char* kFont = "Fonts/ghoulish_fright_aoe.ttf";
constexpr engine::Color3B kTextColor{73, 56, 44};
constexpr float kUnitRightLimit = 316;  // 4 points inside the screen's right edge
constexpr float kHeadingSize = 28;      // "Arcade mode", "Your best"
constexpr float kArcadeBestSize = 50;
constexpr float kUnitSize = 36;         // "points"
constexpr float kMinigameBestSize = 36;

engine::Sprite* addSprite(engine::Layer* layer, const std::string& path, engine::Vec2 position, int z) {
    auto* sprite = engine::Sprite::create(path);
    sprite->setPosition(position);
    layer->addChild(sprite, z);
    return sprite;
}

engine::LabelTTF* addText(engine::Layer* layer, const std::string& text, float size, engine::Vec2 position,
                          engine::Vec2 anchor, int z) {
    auto* label = engine::LabelTTF::create(text, kFont, size);
    label->setColor(kTextColor);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    layer->addChild(label, z);
    return label;
}

std::string numberText(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

// A fresh uniform integer >= 0 for the arrangement; any source will do, the
// game's seeded one keeps a test run reproducible.
long randomValue() { return engine::Random::lrand48(); }

}  // namespace

engine::Scene* PlayersScores::scene() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(PlayersScores::create());
    return scene;
}

PlayersScores* PlayersScores::create() { return engine::createObject<PlayersScores>(); }

bool PlayersScores::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    setKeypadEnabled(true);

    background = addSprite(this, "Menus/collectionMenu/background.png", {160, 240}, 0);
    addArcadeRecord();
    addShelves();
    return true;
}

void PlayersScores::prefetchTexts() {
    GameManager* gm = GameManager::singleton();
    engine::Dictionary* texts = gm->getCurrentDictionary();
    engine::LabelTTF::prefetch(texts->stringForKey("arcadeModeScore1"), kFont, kHeadingSize);
    engine::LabelTTF::prefetch(texts->stringForKey("arcadeModeScore2"), kFont, kHeadingSize);
    engine::LabelTTF::prefetch(numberText(gm->getBestScoreArcadeMode()), kFont, kArcadeBestSize);
    engine::LabelTTF::prefetch(texts->stringForKey("points"), kFont, kUnitSize);
    for (int id = 1; id <= GameManager::kMinigameCount; ++id) {
        if (gm->hasEverBeenPlayed(id))
            engine::LabelTTF::prefetch(numberText(gm->getBestScoreInMinigame(id)), kFont, kMinigameBestSize);
    }
}

void PlayersScores::addArcadeRecord() {
    GameManager* gm = GameManager::singleton();
    engine::Dictionary* texts = gm->getCurrentDictionary();
    addSprite(this, "Menus/collectionMenu/shadow.png", {160, 426}, 1);
    addSprite(this, "Menus/collectionMenu/whiteLine.png", {160, 369}, 3);
    addSprite(this, "Menus/otherMenus/prizeCup.png", {60, 418}, 2)->setScale(1.18f);
    addText(this, texts->stringForKey("arcadeModeScore1"), kHeadingSize, {120, 455}, {0, 0.5f}, 2);
    addText(this, texts->stringForKey("arcadeModeScore2"), kHeadingSize, {120, 430}, {0, 0.5f}, 2);
    // Right-aligned on x = 205 and the unit left-aligned on 215, whatever the number of digits.
    addText(this, numberText(gm->getBestScoreArcadeMode()), kArcadeBestSize, {205, 388}, {1, 0.5f}, 2);
    auto* unit = addText(this, texts->stringForKey("points"), kUnitSize, {215, 384}, {0, 0.5f}, 2);
    // A long unit ("puntos") would run off the right edge of the screen: it is
    // narrowed to fit, its left edge staying at 215.
    const float width = unit->getContentSize().width;
    if (215 + width > kUnitRightLimit) unit->setScaleX((kUnitRightLimit - 215) / width);
}

std::vector<int> PlayersScores::drawRowSizes(int games) {
    std::vector<int> sizes;
    for (int total = 0; total < games;) {
        int size = static_cast<int>(randomValue() % 4) + 1;
        if (size > 2) size = 2;  // one alone a quarter of the time, two the rest
        sizes.push_back(size);
        total += size;
    }
    return sizes;
}

void PlayersScores::addShelves() {
    GameManager* gm = GameManager::singleton();
    const std::vector<int> sizes = drawRowSizes(gm->howManyGamesUnlocked());
    rowCount = static_cast<int>(sizes.size());

    for (int row = 0; row < rowCount; ++row) {
        auto* board = addSprite(this, "Menus/collectionMenu/shelf.png", {160, kFirstRowY - kRowStep * row},
                                5 * row + 8);
        board->setAnchorPoint({0.5f, 1});
    }

    int placed = 0;
    for (int id = 1; id <= 12; ++id) {
        if (!gm->hasEverBeenPlayed(id)) continue;
        // The row is the first whose running total of places passes `placed`; the
        // rows hold at least as many places as there are minigames played.
        int row = 0;
        for (int sum = sizes[0]; sum <= placed;) sum += sizes[++row];
        const int size = sizes[row];
        float x;
        if (size == 1) {
            x = 130 + static_cast<float>(randomValue() % 60);
        } else if (placed % size == 0) {
            x = 60 + static_cast<float>(randomValue() % 40);
        } else {
            x = 200 + static_cast<float>(randomValue() % 40);
        }
        const float y = kFirstRowY - kRowStep * row;

        auto* thumbnail = addSprite(this, pictures::thumbnailOf(id), {x, y}, 5 * row + 5);
        fitShelfThumbnail(thumbnail);
        thumbnail->setAnchorPoint({0.5f, 0});
        auto* frame = addSprite(this, "Menus/collectionMenu/frame.png", {x, y - 2}, 5 * row + 6);
        frame->setAnchorPoint({0.5f, 0});
        addText(this, numberText(gm->getBestScoreInMinigame(id)), kMinigameBestSize, {x + 35, y - 10}, {0, 0},
                5 * row + 7);
        ++placed;
    }

    scrollOffset = 0;
    scrollLimit = kRowStep * static_cast<float>(rowCount) - 320;
}

void PlayersScores::registerWithTouchDispatcher() {
    engine::Director::shared().touchDispatcher().addTargetedDelegate(this, -127, true);
}

bool PlayersScores::touchBegan(engine::Touch* touch) {
    lastTouch = touch->getLocation();
    return true;
}

void PlayersScores::touchMoved(engine::Touch* touch) {
    const engine::Vec2 location = touch->getLocation();
    const float dy = location.y - lastTouch.y;
    const float next = scrollOffset + dy;
    if (next > 0 && next < scrollLimit) {
        scrollOffset = next;
        setPositionY(getPositionY() + dy);
        background->setPositionY(background->getPositionY() - dy);
    }
    lastTouch = location;
}

// No tap action on this screen.
void PlayersScores::touchEnded(engine::Touch*) {}

void PlayersScores::keyBackClicked() {
    GameManager::singleton()->playSoundEffect("Sounds/sfx-menu-back.mp3", false);
    engine::Director::shared().replaceScene(ScoresMenu::scene());
    engine::Analytics::shared().logEvent("Close with Android's back button");
}
