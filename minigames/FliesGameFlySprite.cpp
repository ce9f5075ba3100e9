// The fly's wander steering and its vector helpers.
#include "minigames/FliesGameFlySprite.h"

#include <cfloat>
#include <cmath>
#include <new>

#include "engine/Random.h"

// Steers a fly by chasing a point on a small circle kept ahead of it. Each step moves towards the
// target left by the step before, then picks the next one, so position, angle and target carry
// over between frames. Until a target is set or computed, it is the origin.
FliesGameFlySprite::~FliesGameFlySprite() = default;

FliesGameFlySprite* FliesGameFlySprite::create(const std::string& path) {
    auto* fly = new (std::nothrow) FliesGameFlySprite();
    if (fly && fly->initWithFile(path)) {
        fly->autorelease();
        return fly;
    }
    delete fly;
    return nullptr;
}

void FliesGameFlySprite::setParameters() {
    maxSpeed = 5.0f;
    wanderRadius = 5.0f;
    wanderDistance = 20.0f;
    wanderRate = 0.25f;
    wanderAngle = 0.0f;
    velocity = {0, 0};
    wanderTarget = {0, 0};
}

float FliesGameFlySprite::randfrom(float min, float max) {
    const unsigned k = engine::Random::arc4random() % 1000;
    return static_cast<float>((max - min) * (k / 1000.0) + min);
}

engine::Vec2 FliesGameFlySprite::normalizeVector(engine::Vec2 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length < 0.000001f) return {0, 1};
    return v * (1 / length);
}

float FliesGameFlySprite::angleForVector(engine::Vec2 v) {
    // The constant is 3.14, as the game has always turned its flies.
    float angle = static_cast<float>(std::atan(v.x / v.y) * 180 / 3.14);
    // atan covers only -90 to 90, so downward vectors need a half turn: (1, -1) gives about -45,
    // then 135.
    if (v.y < 0) angle += 180;
    return angle;
}

bool FliesGameFlySprite::isNumber(double x) { return !std::isnan(x); }

bool FliesGameFlySprite::isFiniteNumber(double x) { return x >= -DBL_MAX && x <= DBL_MAX; }

void FliesGameFlySprite::wrapAround() {
    engine::Vec2 p = getPosition();
    if (p.x > kFieldWidth) p.x -= kFieldWidth;
    if (p.x < 0) p.x += kFieldWidth;
    if (p.y > kFieldHeight) p.y -= kFieldHeight;
    if (p.y < 0) p.y += kFieldHeight;
    setPosition(p);
}

void FliesGameFlySprite::updateWanderSteer(float) {
    const engine::Vec2 start = getPosition();
    velocity = normalizeVector(wanderTarget - start) * maxSpeed;
    setPosition(start + velocity);
    setRotation(angleForVector(velocity));
    // Wrap before choosing the next target; one left beyond the old edge would turn the fly back
    // across the field.
    wrapAround();

    const engine::Vec2 centre = getPosition() + normalizeVector(velocity) * wanderDistance;
    wanderAngle += randfrom(-wanderRate, wanderRate);
    // A NaN or infinite angle would survive later additions and spoil the target.
    if (!isNumber(wanderAngle) || !isFiniteNumber(wanderAngle)) wanderAngle = 0;
    // Radius 5 at distance 20 limits the turn to about 14.5 degrees a frame.
    wanderTarget = centre + engine::Vec2(std::cos(wanderAngle), std::sin(wanderAngle)) * wanderRadius;
}
