// One fly of the Flies minigame: a sprite that wanders at a constant 5 points
// a frame in slow random curves and wraps around the edges of the play field.
// The vector helpers are static so they can be checked without a stage.
#pragma once

#include <string>

#include "engine/Geometry.h"
#include "engine/Sprite.h"

class FliesGameFlySprite : public engine::Sprite {
public:
    FliesGameFlySprite() { setParameters(); }
    ~FliesGameFlySprite() override;
    // A new fly showing `path`, autoreleased; null when the picture cannot be set.
    static FliesGameFlySprite* create(const std::string& path);

    void setParameters();
    // One frame of steering; `dt` is not used, the motion is per frame.
    void updateWanderSteer(float dt);
    void wrapAround();

    // (max − min) × k / 1000 + min for a uniform k in [0, 1000).
    static float randfrom(float min, float max);
    // The unit vector along v; (0, 1) for a vector too short to have a direction.
    static engine::Vec2 normalizeVector(engine::Vec2 v);
    // Degrees clockwise from +y: the rotation that turns an upward picture along v.
    static float angleForVector(engine::Vec2 v);
    static bool isNumber(double x);
    static bool isFiniteNumber(double x);

    // The play field the flies wrap around: the screen below the display strip.
    static constexpr float kFieldWidth = 320;
    static constexpr float kFieldHeight = 430;

    float getMaxSpeed() const { return maxSpeed; }
    float getWanderAngle() const { return wanderAngle; }
    void setWanderAngle(float angle) { wanderAngle = angle; }
    engine::Vec2 getVelocity() const { return velocity; }
    engine::Vec2 getWanderTarget() const { return wanderTarget; }
    void setWanderTarget(engine::Vec2 target) { wanderTarget = target; }

private:
    float maxSpeed = 0;
    float wanderRadius = 0;
    float wanderDistance = 0;
    float wanderRate = 0;
    float wanderAngle = 0;
    engine::Vec2 velocity;
    engine::Vec2 wanderTarget;
};
