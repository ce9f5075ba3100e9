// Catch the animal: a cage hangs on a rope above a lion pacing the ground.
// Cut the rope with one straight swipe; the cage drops. Won when the cage
// lands over the lion, lost when it misses or the rope is never cut.
#pragma once

#include "engine/Geometry.h"
#include "engine/Layer.h"

namespace engine {
class Sprite;
}

class CatchAnimalGame : public engine::Layer {
public:
    // Degrees counter-clockwise from +x, in [0, 360); 0 for (0, 0). The
    // constant is 3.14, as the flash's rotation has always used it.
    static float angleForVector(engine::Vec2 v);
    // Segment p1–p2 against segment p3–p4; end points count, parallel or
    // zero-length segments never intersect.
    static bool checkLineIntersection(engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3, engine::Vec2 p4);
    // Whether a lion at x is caught by a cage landing at the difficulty (bounds excluded).
    static bool isInCatchWindow(float x, int difficulty);

    static CatchAnimalGame* create();
    bool init() override;
    void update(float dt) override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

    engine::Sprite* getRope() const { return rope; }
    engine::Sprite* getCage() const { return cage; }
    engine::Sprite* getLion() const { return lion; }
    int getCageState() const { return cageState; }
    float getFallSpeed() const { return fallSpeed; }
    bool isLionMovingRight() const { return lionMovingRight; }
    int getTurnPoint() const { return turnPoint; }

    enum CageState { kHanging = 0, kFalling = 1, kLanded = 2 };

private:
    void turnLion(bool right);

    engine::Sprite* rope = nullptr;  // children of the layer, not owned
    engine::Sprite* cage = nullptr;
    engine::Sprite* lion = nullptr;
    engine::Vec2 ropeTop;
    engine::Vec2 ropeBottom;
    engine::Vec2 touchBegin;
    engine::Vec2 touchEnd;
    int cageState = kHanging;
    float fallSpeed = 0;
    bool lionMovingRight = false;
    int turnPoint = 0;
    float lionSpeed = 0;
};
