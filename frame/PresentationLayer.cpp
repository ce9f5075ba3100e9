// The card that introduces the coming minigame: its picture for 1.5 s under
// the overlay, then the minigame scene. Where the asset tree comes over a
// network, a minigame whose files have not all landed yet is not started:
// the card says it is loading and starts it when they are here.
#include "frame/PresentationLayer.h"

#include <string>

#include "core/GameManager.h"
#include "core/PicturesAhead.h"
#include "engine/Actions.h"
#include "engine/Dictionary.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "frame/CommonLayer.h"

namespace {
constexpr int kOverlayTag = 1;
constexpr float kCardSeconds = 1.5f;
// How often a card waiting for its minigame's files looks again.
constexpr float kWaitLook = 0.1f;
constexpr float kWaitTextSize = 18;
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

void PresentationLayer::showWaiting() {
    if (waiting_) return;
    pictures::wantMinigame(static_cast<int>(GameManager::singleton()->getCurrentGameId()));
    engine::Dictionary* texts = GameManager::singleton()->getCurrentDictionary();
    waiting_ = engine::LabelTTF::create(" " + texts->stringForKey("loading") + " ", "Fonts/komika_title.ttf",
                                        kWaitTextSize);
    waiting_->setPosition(160, 120);
    addChild(waiting_, 1);
}

void PresentationLayer::programmedEnd(float) {
    // A card skipped from the pause menu has already been ended as a win by
    // the overlay, whose hand-over follows; starting the minigame now would
    // throw away the skip the player paid for.
    engine::Scene* scene = engine::Director::shared().getRunningScene();
    auto* overlay = scene ? dynamic_cast<CommonLayer*>(scene->getChildByTag(kOverlayTag)) : nullptr;
    if (overlay && overlay->getResult() != 0) return;
    GameManager* game = GameManager::singleton();
    const int id = static_cast<int>(game->getCurrentGameId());
    if (!pictures::minigameFilesHere(id)) {
        showWaiting();
        if (overlay) overlay->restartClock();
        runAction(engine::Sequence::create(engine::DelayTime::create(kWaitLook),
                                           engine::CallFunc::create([this] { programmedEnd(0); })));
        return;
    }
    game->executeGame();
}
