// Find the face: a crowd of 56 small faces fills the lower part of the screen
// and the panel at the top says "Find:" beside one face. Exactly one face of
// the crowd is that one, and no other face looks like it: tap it to win at
// once. A wrong tap never loses by itself; the whole crowd blinks and every
// finger is ignored for 0.7 s. If the time runs out first, the overlay ends
// the minigame as lost. The difficulty changes nothing here.
#include "minigames/WhereIsWallyGame.h"

#include <cmath>
#include <cstdio>

#include "core/GameManager.h"
#include "engine/Actions.h"
#include "engine/Dictionary.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "frame/CommonLayer.h"

namespace {
constexpr int kOverlayTag = 1;
constexpr unsigned kPenaltyBlinks = 3;
constexpr float kPanelY = 380;
constexpr float kPanelGap = 10;
constexpr float kScreenWidth = 320;

int drawBelow(int n) { return static_cast<int>(engine::Random::lrand48() % n); }

engine::Sprite* facePicture(int number) {
    char path[40];
    std::snprintf(path, sizeof path, "11WhereIsWallyGame/%d.png", number);
    return engine::Sprite::create(path);
}
}  // namespace

engine::Vec2 WhereIsWallyGame::facePosition(int column, int row, int jx, int jy) {
    return {static_cast<float>(column * 37 + 10 + jx), static_cast<float>(row * 40 + 20 + jy)};
}

int WhereIsWallyGame::faceZOrder(float y) { return static_cast<int>(std::trunc(480 - y)); }

WhereIsWallyGame::PanelXs WhereIsWallyGame::panelXs(float captionWidth, float sampleWidth) {
    const float total = captionWidth + sampleWidth + kPanelGap;
    const float left = (kScreenWidth - total) / 2;
    return {left + captionWidth / 2, left + captionWidth + kPanelGap + sampleWidth / 2};
}

WhereIsWallyGame* WhereIsWallyGame::create() { return engine::createObject<WhereIsWallyGame>(); }

bool WhereIsWallyGame::init() {
    if (!engine::Layer::init()) return false;
    setTouchEnabled(true);
    engine::Sprite* background = engine::Sprite::create("11WhereIsWallyGame/background.jpg");
    background->setPosition(160, 240);
    addChild(background, 0);

    targetCell = drawBelow(kCells);
    targetFaceNumber = 1 + drawBelow(kFaceCount);

    engine::Sprite* panel = engine::Sprite::create("11WhereIsWallyGame/back.png");
    panel->setPosition(160, kPanelY);
    panel->setOpacity(128);
    addChild(panel, 5);

    engine::LabelTTF* caption = engine::LabelTTF::create(
        GameManager::singleton()->getCurrentDictionary()->stringForKey("find"), "Fonts/DroidSans.ttf", 18);
    engine::Sprite* sample = facePicture(targetFaceNumber);
    addChild(caption, 6);
    addChild(sample, 6);
    const PanelXs xs = panelXs(caption->getContentSize().width, sample->getContentSize().width);
    caption->setPosition(xs.caption, kPanelY);
    sample->setPosition(xs.sample, kPanelY);

    crowdFaces.clear();
    crowdFaceNumbers.clear();
    for (int row = kRows - 1; row >= 0; --row) {
        for (int column = 0; column < kColumns; ++column) {
            int number = targetFaceNumber;
            if (row * kColumns + column != targetCell) {
                // Only the target shows the target's face; the others may repeat.
                do {
                    number = 1 + drawBelow(kFaceCount);
                } while (number == targetFaceNumber);
            }
            engine::Sprite* face = facePicture(number);
            if (number == targetFaceNumber) targetFace = face;
            const int jx = drawBelow(20) - 10;
            const int jy = drawBelow(20) - 10;
            const engine::Vec2 at = facePosition(column, row, jx, jy);
            face->setAnchorPoint({0, 0});
            face->setPosition(at);
            addChild(face, faceZOrder(at.y));
            crowdFaces.push_back(face);
            crowdFaceNumbers.push_back(number);
        }
    }
    touchAllowed = true;
    return true;
}

void WhereIsWallyGame::removePenalization(float) {
    touchAllowed = true;
    unschedule(&WhereIsWallyGame::removePenalization);
}

void WhereIsWallyGame::registerWithTouchDispatcher() {
    engine::Director::shared().touchDispatcher().addTargetedDelegate(this, -127, true);
}

bool WhereIsWallyGame::touchBegan(engine::Touch*) {
    // Declined during a penalty, so its end never comes here, even after the penalty.
    return touchAllowed;
}

void WhereIsWallyGame::touchEnded(engine::Touch* touch) {
    // A second finger that went down before a wrong tap may lift during its
    // penalty: the penalty blocks it too. Otherwise a second blink would start
    // on faces caught out of sight and leave them hidden for good.
    if (!touchAllowed) return;
    const engine::Vec2 at = touch->getLocation();
    // Only the target's own box counts; faces drawn over it do not hide it.
    if (targetFace && targetFace->boundingBox().containsPoint(at)) {
        GameManager::singleton()->playSoundEffect("Sounds/sfx-menu-validate.mp3", false);
        engine::Scene* scene = engine::Director::shared().getRunningScene();
        if (auto* overlay = scene ? dynamic_cast<CommonLayer*>(scene->getChildByTag(kOverlayTag)) : nullptr)
            overlay->endMinigameShowTitle(true);
        return;
    }
    GameManager::singleton()->playSoundEffect("Sounds/error.mp3", false);
    for (engine::Sprite* face : crowdFaces) face->runAction(engine::Blink::create(kPenaltySeconds, kPenaltyBlinks));
    touchAllowed = false;
    schedule(&WhereIsWallyGame::removePenalization, kPenaltySeconds);
}
