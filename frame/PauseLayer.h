// The pause menu over a paused minigame: resume, home, skip (25 coins), and a
// full-screen blocker that keeps every other tap from the game.
#pragma once

#include "engine/Layer.h"

class PauseLayer : public engine::Layer {
public:
    static PauseLayer* create();
    bool init() override;

    virtual void menuCloseCallback(engine::Ref* sender);
    virtual void menuDoNothingCallback(engine::Ref* sender);
    virtual void menuResumeCallback(engine::Ref* sender);
    virtual void menuSkipCallback(engine::Ref* sender);
};
