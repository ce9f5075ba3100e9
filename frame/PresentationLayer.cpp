// The card that introduces the coming minigame: its picture for 1.5 s under
// the overlay, then the minigame scene.
#include "frame/PresentationLayer.h"

#include <string>

#include "core/GameManager.h"
#include "core/PicturesAhead.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "frame/CommonLayer.h"

namespace {
constexpr int kOverlayTag = 1;
constexpr float kCardSeconds = 1.5f;
}  // namespace

PresentationLayer* PresentationLayer::create() { return engine::createObject<PresentationLayer>(); }

bool PresentationLayer::init() {
    if (!engine::Layer::init()) return false;
    GameManager* game = GameManager::singleton();
    engine::Sprite* picture = engine::Sprite::create(pictures::cardOf(static_cast<int>(game->getCurrentGameId())));
    picture->setPosition(160, 240);
    picture->setVisible(true);
    addChild(picture, 0);
    return true;
}

void PresentationLayer::onEnter() {
    engine::Layer::onEnter();
    runAction(engine::Sequence::create(engine::DelayTime::create(kCardSeconds),
                                       engine::CallFunc::create([this] { programmedEnd(0); })));
}

void PresentationLayer::programmedEnd(float) {
    // A card skipped from the pause menu has already been ended as a win by
    // the overlay, whose hand-over follows; starting the minigame now would
    // throw away the skip the player paid for.
    engine::Scene* scene = engine::Director::shared().getRunningScene();
    auto* overlay = scene ? dynamic_cast<CommonLayer*>(scene->getChildByTag(kOverlayTag)) : nullptr;
    if (overlay && overlay->getResult() != 0) return;
    GameManager::singleton()->executeGame();
}
