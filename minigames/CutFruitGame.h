// Cut the fruit: fruits are thrown across the screen one after another, each
// along its own curve; swipe a finger over them to slice them in two. Won when
// every fruit is sliced; lost as soon as one ends its flight whole, or when the
// time runs out first.
#pragma once

#include <string>

#include "engine/Geometry.h"
#include "engine/Layer.h"

namespace engine {
class MotionStreak;
class Sprite;
}  // namespace engine

class CutFruitGame : public engine::Layer {
public:
    static constexpr int kMaxFruits = 10;
    enum FruitState { kWaiting = 0, kFlying = 1, kSliced = 2 };

    // The half-open range [lo, hi) the number of fruits is drawn from.
    struct CountRange {
        int lo, hi;
    };
    // A throw window in milliseconds after the minigame's start.
    struct Window {
        float lo, hi;
    };

    static CutFruitGame* create();
    bool init() override;
    void update(float dt) override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

    // Ends a fruit's flight; `data` carries the fruit's index.
    virtual void fruitLaunchEnded(engine::Node* sender, void* data);

    void fruitLaunch(int i);
    void fruitCutAnimation(int i, engine::Vec2 p);
    // Moves every throw still pending later by the paused span.
    void updateTimesBecauseOfPause(float pausedMs);

    static float getTimeTick();
    static float randfrom(float min, float max);
    // Degrees counter-clockwise from +x in [0, 360), with the game's 3.14; 0 for (0, 0).
    static float angleForVector(engine::Vec2 v);

    // The rules on their own.
    static CountRange fruitCountRange(int difficulty);
    static Window launchWindow(int i, float gap);
    // The gap of each throw window for `count` fruits between t0 and tEnd.
    static float launchGap(float t0, float tEnd, int count);
    // The halves' rotation for a swipe from the touch's start along `swipe`.
    static float halvesRotation(engine::Vec2 swipe);
    // Seconds the halves of a fruit sliced at height y take to fall out.
    static float fallTime(float y);
    static const char* fruitKindName(int kind);

    // Read-only views for tests and the bot's checks.
    int getFruitCount() const { return fruitCount; }
    int getSlicedCount() const { return slicedCount; }
    engine::Sprite* getFruit(int i) const { return inRange(i) ? fruits[i] : nullptr; }
    int getFruitState(int i) const { return inRange(i) ? fruitStates[i] : 0; }
    float getLaunchTime(int i) const { return inRange(i) ? launchTimes[i] : 0; }
    const std::string& getFruitName(int i) const { return fruitNames[inRange(i) ? i : 0]; }
    engine::MotionStreak* getStreak() const { return streak; }
    engine::Vec2 getTouchStart() const { return touchStart; }
    engine::Vec2 getTouchCurrent() const { return touchCurrent; }

private:
    bool inRange(int i) const { return i >= 0 && i < fruitCount; }
    void reportToOverlay(bool won);

    engine::MotionStreak* streak = nullptr;  // children of the layer, not owned
    float launchTimes[kMaxFruits] = {};
    engine::Sprite* fruits[kMaxFruits] = {};
    int fruitStates[kMaxFruits] = {};
    std::string fruitNames[kMaxFruits];
    int fruitCount = 0;
    int slicedCount = 0;
    engine::Vec2 touchStart;
    engine::Vec2 touchCurrent;
};
