// The frame tests' fixture and probe minigame.
#include "FrameTestSupport.h"

#include "core/GameManager.h"

namespace frametest {

// Gives the frame tests a minigame that counts its updates and touches, and helpers that bring
// scenes on stage. The probe scene is put together by hand, with minigame and overlay under the
// tags that the fixture's accessors look up, while the Flies and title scenes come from
// GameManager.
bool ProbeMinigame::init() {
    if (!engine::Layer::init()) return false;
    scheduleUpdate();
    setTouchEnabled(true);
    return true;
}

void ProbeMinigame::registerWithTouchDispatcher() {
    engine::Director::shared().touchDispatcher().addTargetedDelegate(this, -127, true);
}

bool ProbeMinigame::touchBegan(engine::Touch*) {
    ++touches;
    return true;
}

void ProbeMinigame::update(float) {
    ++updates;
    if (reportEveryFrame == 0) return;
    // The overlay is looked up anew on each update and reported to again while the switch is set;
    // without a CommonLayer at tag 1 nothing is reported.
    if (auto* frame = dynamic_cast<CommonLayer*>(getParent()->getChildByTag(1)))
        frame->endMinigameShowTitle(reportEveryFrame == 1);
}

CommonLayer* FrameTest::startProbe(int gameId) {
    GameManager::singleton()->setCurrentGameId(gameId);
    engine::Scene* s = engine::Scene::create();
    s->addChild(ProbeMinigame::create(), 0, 0);
    CommonLayer* frame = CommonLayer::create();
    frame->setIsPresentation(false);
    s->addChild(frame, 1, 1);
    show(s);
    return frame;
}

void FrameTest::startFlies() {
    GameManager::singleton()->setCurrentGameId(1);
    // GameManager is called only once a scene is running and has had a frame; the frame afterwards
    // lets its new scene take over.
    if (!scene()) engine::Director::shared().runWithScene(engine::Scene::create());
    stage->advanceFrames(1);
    GameManager::singleton()->executeGame();
    stage->advanceFrames(1);
}

void FrameTest::startTitle(int gameId) {
    GameManager::singleton()->setCurrentGameId(gameId);
    if (!scene()) engine::Director::shared().runWithScene(engine::Scene::create());
    stage->advanceFrames(1);
    GameManager::singleton()->runTitleScreen();
    stage->advanceFrames(1);
}

void FrameTest::tapPauseButton() { tapItem(overlay(), "buttonPause.png"); }

void FrameTest::tapPauseMenuButton(const std::string& picture) { tapItem(child(2), withLanguage(picture)); }

}  // namespace frametest
