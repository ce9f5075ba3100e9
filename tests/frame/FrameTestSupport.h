// Shared fixture for the frame and Flies tests: a fresh headless stage and
// game state per test, a probe minigame that records what reaches it, and
// finders over the running scene.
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
#include "frame/CommonLayer.h"

namespace frametest {

// A stand-in minigame layer: takes touches like every minigame (−127,
// swallowing) and counts them; can report a result on every frame.
class ProbeMinigame : public engine::Layer {
public:
    static ProbeMinigame* create() { return engine::createObject<ProbeMinigame>(); }
    bool init() override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    void update(float dt) override;

    int touches = 0;
    int updates = 0;
    int reportEveryFrame = 0;  // 0 nothing, 1 won, 2 lost
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A minigame scene for `gameId` with the probe under a play-mode overlay, on stage.
    CommonLayer* startProbe(int gameId);
    // The Flies scene as the game builds it, on stage.
    void startFlies();
    // The title scene for `gameId`, on stage.
    void startTitle(int gameId);

    engine::Scene* scene() const { return engine::Director::shared().getRunningScene(); }
    engine::Node* child(int tag) const { return scene() ? scene()->getChildByTag(tag) : nullptr; }
    CommonLayer* overlay() const { return dynamic_cast<CommonLayer*>(child(1)); }
    ProbeMinigame* probe() const { return dynamic_cast<ProbeMinigame*>(child(0)); }

    void tapPauseButton();
    // Taps the centre of the pause menu's button showing `picture` (with "%s" for the language).
    void tapPauseMenuButton(const std::string& picture);

    int soundsPlayed(const std::string& path) const;
    int eventCount(const std::string& name) const;
    // Host calls carrying `text` among their arguments.
    int hostCallsWith(const std::string& text) const;

    std::unique_ptr<engine::testing::HeadlessStage> stage;
};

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
int countLabels(engine::Node* root, const std::string& text);
bool shows(const engine::Sprite* sprite, const std::string& path);
std::vector<engine::Sprite*> spritesShowing(engine::Node* root, const std::string& path);
engine::MenuItemImage* itemWithPicture(engine::Node* root, const std::string& path);
engine::Vec2 onScreen(const engine::Node* node);
std::string withLanguage(const std::string& pattern);

}  // namespace frametest
