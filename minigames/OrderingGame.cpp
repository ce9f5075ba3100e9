// Ordering: five to seven different numbers lie on the table; tap them from
// the smallest to the largest. Each right tap takes its number away, and the
// last one wins at once. A wrong tap never loses by itself: the remaining
// numbers blink and every tap is ignored for 0.7 s. If the time runs out
// first, the overlay ends the minigame as lost.
#include "minigames/OrderingGame.h"

#include <cstdio>
#include <utility>

#include "core/GameManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "frame/CommonLayer.h"

namespace {
constexpr int kOverlayTag = 1;
constexpr unsigned kPenaltyBlinks = 3;

const OrderingGame::Layout kLayouts[3] = {
    {5, 1, 12, false, {{{80, 100}, {240, 100}, {160, 200}, {80, 300}, {240, 300}}}},
    {6, 4, 10, true, {{{106, 100}, {106, 200}, {106, 300}, {212, 100}, {212, 200}, {212, 300}}}},
    {7, 8, 8, true, {{{106, 100}, {212, 100}, {80, 200}, {160, 200}, {240, 200}, {106, 300}, {212, 300}}}},
};
}  // namespace

const OrderingGame::Layout& OrderingGame::layoutFor(int difficulty) {
    if (difficulty == 0 || difficulty == 1) return kLayouts[difficulty];
    return kLayouts[2];
}

void OrderingGame::sortAscending(int* values, int count) {
    for (int i = 0; i < count; ++i) {
        int smallest = i;
        for (int j = i + 1; j < count; ++j)
            if (values[j] < values[smallest]) smallest = j;
        std::swap(values[i], values[smallest]);
    }
}

OrderingGame* OrderingGame::create() { return engine::createObject<OrderingGame>(); }

bool OrderingGame::init() {
    if (!engine::Layer::init()) return false;
    setTouchEnabled(true);
    engine::Sprite* background = engine::Sprite::create("10OrderingGame/background.jpg");
    background->setPosition(160, 240);
    background->setVisible(true);
    addChild(background, 0);

    numberValues.fill(0);
    const Layout& layout = layoutFor(GameManager::singleton()->getDifficulty());
    // The count is set before drawing, so the duplicate test looks at every
    // slot in play; the ones not yet filled hold 0, which is never drawn.
    numbersCount = layout.count;
    for (int i = 0; i < numbersCount; ++i) {
        int n = 0;
        do {
            n = layout.lowest + static_cast<int>(engine::Random::lrand48() % layout.rangeSize);
        } while (arrayContainsElement(n));
        numberValues[i] = n;
        char path[32];
        std::snprintf(path, sizeof path, "10OrderingGame/%d.png", n);
        engine::Sprite* picture = engine::Sprite::create(path);
        picture->setPosition(layout.slots[i]);
        if (layout.turned) picture->setRotation(static_cast<float>(engine::Random::lrand48() % 4) * 90);
        addChild(picture, 0);
        numberSprites[i] = picture;
    }
    createOrderedArray();
    nextInOrder = 0;
    penalized = false;
    return true;
}

bool OrderingGame::arrayContainsElement(int value) const {
    for (int i = 0; i < numbersCount; ++i)
        if (numberValues[i] == value) return true;
    return false;
}

void OrderingGame::createOrderedArray() {
    for (int i = 0; i < numbersCount; ++i) sortedValues[i] = numberValues[i];
    sortAscending(sortedValues.data(), numbersCount);
}

void OrderingGame::removePenalization(float) {
    penalized = false;
    unschedule(&OrderingGame::removePenalization);
}

void OrderingGame::registerWithTouchDispatcher() {
    engine::Director::shared().touchDispatcher().addTargetedDelegate(this, -127, true);
}

bool OrderingGame::touchBegan(engine::Touch* touch) {
    if (penalized) return true;
    const engine::Vec2 at = touch->getLocation();
    int slot = -1;
    for (int i = 0; i < numbersCount && slot < 0; ++i) {
        engine::Sprite* picture = numberSprites[i];
        if (picture && picture->isVisible() && picture->boundingBox().containsPoint(at)) slot = i;
    }
    if (slot < 0) return true;

    if (numberValues[slot] == sortedValues[nextInOrder]) {
        GameManager::singleton()->playSoundEffect("Sounds/sfx-menu-validate.mp3", false);
        numberSprites[slot]->setVisible(false);
        nextInOrder += 1;
        if (nextInOrder == numbersCount) {
            engine::Scene* scene = engine::Director::shared().getRunningScene();
            if (auto* overlay = scene ? dynamic_cast<CommonLayer*>(scene->getChildByTag(kOverlayTag)) : nullptr)
                overlay->endMinigameShowTitle(true);
        }
        return true;
    }

    GameManager::singleton()->playSoundEffect("Sounds/error.mp3", false);
    for (int i = 0; i < numbersCount; ++i)
        if (numberSprites[i] && numberSprites[i]->isVisible())
            numberSprites[i]->runAction(engine::Blink::create(kPenaltySeconds, kPenaltyBlinks));
    penalized = true;
    schedule(&OrderingGame::removePenalization, kPenaltySeconds);
    return true;
}
