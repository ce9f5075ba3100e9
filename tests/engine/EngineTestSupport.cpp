// Shared fixture, counting renderer and picture decoder of the engine tests.
#include "EngineTestSupport.h"

#include <cstdio>
#include <filesystem>

#include "engine/Ref.h"
#include "engine/Texture.h"

namespace enginetest {

// Puts the engine's shared state into a known condition around a test and supplies made-up
// pictures and nodes that log. SetUp clears the director and texture cache, fixes the view and
// swaps in the name-based loader; TearDown clears again before it restores the previous loader.
// Frames advance by the fixed step kDt, so tests can count time in frames. Logging nodes write
// through a raw journal pointer up to their destructor, so the journal must outlive them.
bool NamedImageLoader::load(const std::string& fullPath, engine::Image& out, std::string& error) {
    const std::string name = std::filesystem::path(fullPath).filename().string();
    int w = 0, h = 0;
    // Scanning stops after the second number: "120x80.png" gives 120 and 80, and the extension is
    // ignored.
    if (name.find("missing") != std::string::npos || std::sscanf(name.c_str(), "%dx%d", &w, &h) != 2) {
        error = "no such picture";
        return false;
    }
    out.width = w;
    out.height = h;
    // Four bytes per pixel, all 255. The cast makes the product a size_t; 120x80 takes 38,400
    // bytes.
    out.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
    return true;
}

void EngineTest::SetUp() {
    engine::Director::shared().resetForTests();
    engine::TextureCache::shared().removeAllTextures();
    engine::View::shared().setDesignResolutionSize(320, 480, engine::ResolutionPolicy::ShowAll);
    // Twice the design size on both axes.
    engine::View::shared().setFrameSize(640, 960);
    // Saved before the swap; loader_ dies with the fixture, so it must not stay installed.
    previousLoader_ = engine::Platform::imageLoader();
    engine::Platform::setImageLoader(&loader_);
}

void EngineTest::TearDown() {
    engine::Director::shared().resetForTests();
    engine::TextureCache::shared().removeAllTextures();
    engine::Platform::setImageLoader(previousLoader_);
}

void EngineTest::runScene(engine::Scene* scene) {
    director().runWithScene(scene);
    frames(1);
}

void EngineTest::frames(int n, engine::Renderer* renderer) {
    for (int i = 0; i < n; ++i) director().mainLoop(kDt, renderer);
}

LoggingNode* LoggingNode::create(Journal* journal, std::string name) {
    return engine::createObject<LoggingNode>(journal, std::move(name));
}
bool LoggingNode::init(Journal* j, std::string n) {
    journal = j;
    name = std::move(n);
    return true;
}
// Runs before the base destructor releases the children, so a parent logs its destruction ahead of
// them.
LoggingNode::~LoggingNode() { journal->push_back(name + ".destroyed"); }
void LoggingNode::onEnter() {
    // Logged before the base call, which passes the event on to the children.
    journal->push_back(name + ".enter");
    Node::onEnter();
}
void LoggingNode::onExit() {
    journal->push_back(name + ".exit");
    Node::onExit();
}
void LoggingNode::cleanup() {
    journal->push_back(name + ".cleanup");
    Node::cleanup();
}

LoggingScene* LoggingScene::create(Journal* journal, std::string name) {
    return engine::createObject<LoggingScene>(journal, std::move(name));
}
bool LoggingScene::init(Journal* j, std::string n) {
    journal = j;
    name = std::move(n);
    return Scene::init();
}
LoggingScene::~LoggingScene() { journal->push_back(name + ".destroyed"); }
void LoggingScene::onEnter() {
    journal->push_back(name + ".enter");
    Scene::onEnter();
}
void LoggingScene::onExit() {
    journal->push_back(name + ".exit");
    Scene::onExit();
}
void LoggingScene::cleanup() {
    journal->push_back(name + ".cleanup");
    Scene::cleanup();
}

engine::Touch touchAt(engine::Vec2 design, int id) {
    return engine::Touch(id, engine::Director::shared().convertToUI(design));
}

}  // namespace enginetest
