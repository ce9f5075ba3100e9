// The frame tests' fixture, probe minigame and finders.
#include "FrameTestSupport.h"

#include <variant>

#include "core/GameManager.h"
#include "engine/Texture.h"

namespace frametest {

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
    if (auto* frame = dynamic_cast<CommonLayer*>(getParent()->getChildByTag(1)))
        frame->endMinigameShowTitle(reportEveryFrame == 1);
}

void FrameTest::SetUp() {
    engine::Director::shared().resetForTests();
    stage = std::make_unique<engine::testing::HeadlessStage>();
    GameManager::singleton()->resetForTests();
}

void FrameTest::TearDown() {
    engine::Director::shared().resetForTests();
    engine::AutoreleasePool::drain();
    stage.reset();
}

namespace {
void present(engine::Scene* scene) {
    auto& director = engine::Director::shared();
    if (director.getRunningScene()) {
        director.replaceScene(scene);
    } else {
        director.runWithScene(scene);
    }
}
}  // namespace

CommonLayer* FrameTest::startProbe(int gameId) {
    GameManager::singleton()->setCurrentGameId(gameId);
    engine::Scene* s = engine::Scene::create();
    s->addChild(ProbeMinigame::create(), 0, 0);
    CommonLayer* frame = CommonLayer::create();
    frame->setIsPresentation(false);
    s->addChild(frame, 1, 1);
    present(s);
    stage->advanceFrames(1);
    return frame;
}

void FrameTest::startFlies() {
    GameManager::singleton()->setCurrentGameId(1);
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

void FrameTest::tapPauseButton() {
    engine::MenuItemImage* item = itemWithPicture(overlay(), "buttonPause.png");
    ASSERT_NE(item, nullptr);
    stage->tap(onScreen(item), 1);
}

void FrameTest::tapPauseMenuButton(const std::string& picture) {
    engine::MenuItemImage* item = itemWithPicture(child(2), withLanguage(picture));
    ASSERT_NE(item, nullptr) << picture;
    stage->tap(onScreen(item), 1);
}

int FrameTest::soundsPlayed(const std::string& path) const {
    int n = 0;
    for (const auto& call : stage->audio().calls())
        if (call.action == "playEffect" && call.path == path) ++n;
    return n;
}

int FrameTest::eventCount(const std::string& name) const {
    int n = 0;
    for (const auto& event : stage->analytics().events)
        if (event.name == name) ++n;
    return n;
}

int FrameTest::hostCallsWith(const std::string& text) const {
    int n = 0;
    for (const auto& call : stage->host().calls())
        for (const auto& arg : call.args)
            if (const auto* s = std::get_if<std::string>(&arg); s && *s == text) ++n;
    return n;
}

engine::LabelTTF* findLabel(engine::Node* root, const std::string& text) {
    for (engine::LabelTTF* label : findAll<engine::LabelTTF>(root))
        if (label->getString() == text) return label;
    return nullptr;
}

int countLabels(engine::Node* root, const std::string& text) {
    int n = 0;
    for (engine::LabelTTF* label : findAll<engine::LabelTTF>(root))
        if (label->getString() == text) ++n;
    return n;
}

bool shows(const engine::Sprite* sprite, const std::string& path) {
    return sprite && sprite->getTexture() != nullptr &&
           sprite->getTexture() == engine::TextureCache::shared().textureForKey(path);
}

std::vector<engine::Sprite*> spritesShowing(engine::Node* root, const std::string& path) {
    std::vector<engine::Sprite*> out;
    for (engine::Sprite* sprite : findAll<engine::Sprite>(root)) {
        if (dynamic_cast<engine::MenuItemImage*>(sprite->getParent())) continue;
        if (shows(sprite, path)) out.push_back(sprite);
    }
    return out;
}

engine::MenuItemImage* itemWithPicture(engine::Node* root, const std::string& path) {
    for (engine::MenuItemImage* item : findAll<engine::MenuItemImage>(root))
        if (shows(item->normalImage(), path)) return item;
    return nullptr;
}

engine::Vec2 onScreen(const engine::Node* node) {
    const engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

std::string withLanguage(const std::string& pattern) {
    std::string out = pattern;
    if (auto at = out.find("%s"); at != std::string::npos) out.replace(at, 2, GameManager::singleton()->getLanguageLabel());
    return out;
}

}  // namespace frametest
