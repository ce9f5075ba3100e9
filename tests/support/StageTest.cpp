// The headless-stage fixture (see StageTest.h).
#include "StageTest.h"

#include <variant>

#include "SceneFinders.h"
#include "core/GameManager.h"
#include "engine/Ref.h"

namespace zqtest {

// Gives each test a fresh stage and reset singletons, and offers helpers to show scenes, tap menu
// items and count what the stage's audio, analytics and host recorded. The director is reset
// before the new stage is built, and the game manager after it. The counters read the stage's
// records, so they need the stage that set-up creates.
void StageTest::SetUp() {
    engine::Director::shared().resetForTests();
    stage = std::make_unique<engine::testing::HeadlessStage>(stageOptions());
    GameManager::singleton()->resetForTests();
}

// The stage goes last, so that the director's reset and the draining of the pool still run while
// it exists.
void StageTest::TearDown() {
    engine::Director::shared().resetForTests();
    engine::AutoreleasePool::drain();
    stage.reset();
}

void StageTest::show(engine::Scene* scene) {
    auto& director = engine::Director::shared();
    // Only the first scene is started with runWithScene; later ones replace the running scene.
    if (director.getRunningScene()) {
        director.replaceScene(scene);
    } else {
        director.runWithScene(scene);
    }
    stage->advanceFrames(1);
}

void StageTest::tapItem(engine::Node* root, const std::string& picture, int holdFrames) {
    engine::MenuItemImage* item = itemWithPicture(root, picture);
    // A missing item fails the test and skips the tap, but the calling test body continues.
    ASSERT_NE(item, nullptr) << "no menu item showing " << picture;
    stage->tap(onScreen(item), holdFrames);
}

int StageTest::soundsPlayed(const std::string& path) const {
    int n = 0;
    for (const auto& call : stage->audio().calls())
        if (call.action == "playEffect" && call.path == path) ++n;
    return n;
}

int StageTest::eventCount(const std::string& name) const {
    int n = 0;
    for (const auto& event : stage->analytics().events)
        if (event.name == name) ++n;
    return n;
}

std::vector<std::string> StageTest::eventNames() const {
    std::vector<std::string> names;
    for (const auto& event : stage->analytics().events) names.push_back(event.name);
    return names;
}

int StageTest::hostCalls(const std::string& method) const {
    int n = 0;
    for (const auto& call : stage->host().calls())
        if (call.method == method) ++n;
    return n;
}

// Counts matching arguments, not calls: one call with the text twice adds 2. Arguments that hold
// no string are passed over.
int StageTest::hostCallsWith(const std::string& text) const {
    int n = 0;
    for (const auto& call : stage->host().calls())
        for (const auto& arg : call.args)
            if (const auto* s = std::get_if<std::string>(&arg); s && *s == text) ++n;
    return n;
}

}  // namespace zqtest
