// Space: a rocket flies up through the stars while meteors rain down from the
// top of the screen. Drag the rocket with a finger to dodge them; one hit loses
// at once. Still unhit when the time runs out: won.
#pragma once

#include <array>

#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

// The geometry of the hit test, on single-precision points.
namespace space {
// sqrt(x² + y²), squares and root in double precision, rounded to float.
float lengthOfVector(engine::Vec2 v);
float dotProduct(engine::Vec2 a, engine::Vec2 b);
// The point of segment a–b nearest to p (a and b never coincide).
engine::Vec2 closestPointOnSegment(engine::Vec2 a, engine::Vec2 b, engine::Vec2 p);
// True when the disc (c, r) reaches the segment a–b, strictly closer than r.
bool collisionSegmentCircle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, float r);
// The meteor's disc (radius 13 about its box's centre) against the rocket's
// triangle (apex at the top middle, base 8 points above the bottom corners):
// true when the disc touches one of the triangle's edges.
bool meteorTouchesRocket(const engine::Rect& meteorBox, const engine::Rect& rocketBox);
}  // namespace space

class SpaceGame : public engine::Layer {
public:
    static constexpr int kPoolSize = 20;
    static constexpr float kMeteorRadius = 13;
    static constexpr float kScrollSpeed = 15;  // points per second, downwards

    // 8, 12 and 16 meteors at difficulty 0, 1 and 2.
    static int meteorCountFor(int difficulty);
    // A meteor's delay in whole milliseconds from a random integer: 500 up to
    // 500 before the time limit.
    static int meteorDelayMs(long random, double totalTimeMs);

    static SpaceGame* create();
    ~SpaceGame() override;
    bool init() override;
    void update(float dt) override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    void meteorLaunch(float);
    void setInvisible(engine::Node* node);
    static bool checkPixelPerfectCollision(const engine::Node* meteor, const engine::Node* rocket);

    engine::Sprite* getRocket() const { return rocket; }
    bool isDragging() const { return dragging; }
    engine::Sprite* getMeteor(int index) const { return meteors.at(index); }
    int getNextMeteor() const { return nextMeteor; }
    int getMeteorCount() const { return meteorCount; }
    engine::Sprite* getBackground(int index) const { return index == 0 ? background1 : background2; }

private:
    void scroll(float dt);
    void checkHits();

    engine::Sprite* rocket = nullptr;  // child of the layer
    bool dragging = false;
    std::array<engine::Sprite*, kPoolSize> meteors{};  // retained for the layer's lifetime
    int nextMeteor = 0;
    engine::Sprite* background1 = nullptr;  // children of the layer
    engine::Sprite* background2 = nullptr;
    int meteorCount = 0;
};
