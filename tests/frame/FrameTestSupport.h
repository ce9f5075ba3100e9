// Fixture for the frame and Flies tests: the shared headless-stage fixture
// plus a probe minigame that records what reaches it, and the scene's
// minigame, overlay and pause menu by their tags.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "SceneFinders.h"
#include "StageTest.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "frame/CommonLayer.h"

namespace frametest {

using namespace zqtest;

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

class FrameTest : public zqtest::StageTest {
protected:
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
};

}  // namespace frametest
