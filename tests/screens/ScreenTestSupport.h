// Shared fixture for the screen tests: a fresh headless stage and game state
// per test, and small finders over the running scene.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/testing/HeadlessStage.h"

namespace screentest {

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes `scene` the running scene and runs one frame so it is on stage.
    void show(engine::Scene* scene);
    // The running scene's first child (every screen is a scene with one layer).
    engine::Node* screen() const;
    template <class T>
    T* screenAs() const { return dynamic_cast<T*>(screen()); }

    int soundsPlayed(const std::string& path) const;
    int eventCount(const std::string& name) const;
    std::vector<std::string> eventNames() const;
    int hostCalls(const std::string& method) const;

    std::unique_ptr<engine::testing::HeadlessStage> stage;
};

// Every node of type T under root, in tree order.
template <class T>
void collect(engine::Node* root, std::vector<T*>& out) {
    if (auto* t = dynamic_cast<T*>(root)) out.push_back(t);
    for (engine::Node* child : root->getChildren()) collect(child, out);
}
template <class T>
std::vector<T*> findAll(engine::Node* root) {
    std::vector<T*> out;
    if (root) collect(root, out);
    return out;
}

engine::LabelTTF* findLabel(engine::Node* root, const std::string& text);
// Sprites (not menu item pictures) showing the picture at `path`.
std::vector<engine::Sprite*> spritesShowing(engine::Node* root, const std::string& path);
bool shows(const engine::Sprite* sprite, const std::string& path);
// The menu item whose normal picture is `path`, or null.
engine::MenuItemImage* itemWithPicture(engine::Node* root, const std::string& path);
// Where a node's anchor point lies in design space.
engine::Vec2 onScreen(const engine::Node* node);

}  // namespace screentest
