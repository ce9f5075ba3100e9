// TEMPORARY, test-only: bare stand-ins for the overlay, the presentation card
// and the flies minigame until their own sources land in frame/ and
// minigames/. Delete this file then. They only build empty layers; each block
// is compiled only while its class's real source is missing (ZQ_PENDING_*).
#include "frame/CommonLayer.h"
#include "frame/PresentationLayer.h"
#include "minigames/FliesGame.h"

#ifdef ZQ_PENDING_COMMON_LAYER
CommonLayer* CommonLayer::create() { return engine::createObject<CommonLayer>(); }
bool CommonLayer::init() { return engine::Layer::init(); }
void CommonLayer::onEnter() { engine::Layer::onEnter(); }
void CommonLayer::update(float) {}
void CommonLayer::registerWithTouchDispatcher() {}
bool CommonLayer::touchBegan(engine::Touch*) { return false; }
void CommonLayer::keyBackClicked() {}
void CommonLayer::keyMenuClicked() {}
void CommonLayer::menuCloseCallback(engine::Ref*) {}
void CommonLayer::menuPauseCallback(engine::Ref*) {}
void CommonLayer::menuResumeCallback(engine::Ref*) {}
void CommonLayer::realPauseCallback(float) {}
void CommonLayer::setIsPresentation(bool presentation) { isPresentation = presentation; }
void CommonLayer::pauseFunction() {}
void CommonLayer::resumeFunction() {}
#endif

#ifdef ZQ_PENDING_PRESENTATION_LAYER
PresentationLayer* PresentationLayer::create() { return engine::createObject<PresentationLayer>(); }
bool PresentationLayer::init() { return engine::Layer::init(); }
void PresentationLayer::onEnter() { engine::Layer::onEnter(); }
#endif

#ifdef ZQ_PENDING_FLIES_GAME
FliesGame* FliesGame::create() { return engine::createObject<FliesGame>(); }
bool FliesGame::init() { return engine::Layer::init(); }
void FliesGame::update(float) {}
void FliesGame::onEnter() { engine::Layer::onEnter(); }
void FliesGame::onExit() { engine::Layer::onExit(); }
void FliesGame::registerWithTouchDispatcher() {}
bool FliesGame::touchBegan(engine::Touch*) { return false; }
FliesGame::~FliesGame() = default;
#endif
