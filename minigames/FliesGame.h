// Flies: a few flies wander over the screen; squash each one with a touch.
// Won as soon as every fly is squashed; lost if the time runs out first.
#pragma once

#include <vector>

#include "engine/Layer.h"
#include "engine/Sprite.h"

class FliesGameFlySprite;

class FliesGame : public engine::Layer {
public:
    static FliesGame* create();
    bool init() override;
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    ~FliesGame() override;

    const std::vector<FliesGameFlySprite*>& getFlies() const { return flies; }
    int getFlyCount() const { return flyCount; }
    int getSquashedCount() const { return squashedCount; }
    unsigned getFlyingSoundId() const { return flyingSoundId; }

private:
    std::vector<FliesGameFlySprite*> flies;  // retained for the layer's lifetime
    int flyCount = 0;
    int squashedCount = 0;
    unsigned flyingSoundId = 0;
};
