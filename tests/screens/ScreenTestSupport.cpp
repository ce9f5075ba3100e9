// The screen tests' fixture and finders.
#include "ScreenTestSupport.h"

#include "core/GameManager.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace screentest {

// Scenes left in the shared director go first, then a new stage replaces the old one. The director
// and the GameManager are singletons that outlive a test, so without the resets one test's state
// would leak into the next.
void ScreenTest::SetUp() {
    engine::Director::shared().resetForTests();
    stage = std::make_unique<engine::testing::HeadlessStage>();
    GameManager::singleton()->resetForTests();
}

// The order matters: the director lets go of its scenes, the pool frees what was waiting in it,
// and only then does the stage go, so nodes are destroyed while it still exists.
void ScreenTest::TearDown() {
    engine::Director::shared().resetForTests();
    engine::AutoreleasePool::drain();
    stage.reset();
}

// The first scene of a test has to be run, later ones replace the scene on top. The frame at the
// end makes the change take effect, so screen() finds the new scene.
void ScreenTest::show(engine::Scene* scene) {
    auto& director = engine::Director::shared();
    if (director.getRunningScene()) {
        director.replaceScene(scene);
    } else {
        director.runWithScene(scene);
    }
    stage->advanceFrames(1);
}

engine::Node* ScreenTest::screen() const {
    engine::Scene* scene = engine::Director::shared().getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return scene->getChildren().front();
}

// Counts from the stage's start or the last clearCalls, so a test that loops has to clear the log
// or compare increases.
int ScreenTest::soundsPlayed(const std::string& path) const {
    int n = 0;
    for (const auto& call : stage->audio().calls())
        if (call.action == "playEffect" && call.path == path) ++n;
    return n;
}

int ScreenTest::eventCount(const std::string& name) const {
    int n = 0;
    for (const auto& event : stage->analytics().events)
        if (event.name == name) ++n;
    return n;
}

std::vector<std::string> ScreenTest::eventNames() const {
    std::vector<std::string> names;
    for (const auto& event : stage->analytics().events) names.push_back(event.name);
    return names;
}

int ScreenTest::hostCalls(const std::string& method) const {
    int n = 0;
    for (const auto& call : stage->host().calls())
        if (call.method == method) ++n;
    return n;
}

// The whole text has to match, spaces included; the first match in search order wins, and null
// means there is none.
engine::LabelTTF* findLabel(engine::Node* root, const std::string& text) {
    for (engine::LabelTTF* label : findAll<engine::LabelTTF>(root))
        if (label->getString() == text) return label;
    return nullptr;
}

// Compares the texture object with the cache's entry for the path. The null check keeps a sprite
// without a texture from passing when the cache has no entry either.
bool shows(const engine::Sprite* sprite, const std::string& path) {
    return sprite && sprite->getTexture() != nullptr &&
           sprite->getTexture() == engine::TextureCache::shared().textureForKey(path);
}

std::vector<engine::Sprite*> spritesShowing(engine::Node* root, const std::string& path) {
    std::vector<engine::Sprite*> out;
    for (engine::Sprite* sprite : findAll<engine::Sprite>(root)) {
        // A button's own pictures are sprites under its item and are left out, so the caller's
        // counts cover free-standing sprites only.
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

// A node's position is relative to its parent, so the parent does the conversion; a node without
// one is already in stage coordinates.
engine::Vec2 onScreen(const engine::Node* node) {
    const engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

}  // namespace screentest
