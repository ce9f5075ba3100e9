// Don't move: an octopus floats on a calm sea with a glass of juice beside it,
// and a gauge at the bottom shows how much the device moves. Hold the device
// still: each accelerometer sample is compared with the last one that passed,
// so a slow drift is allowed and a quick jolt is not. A jolt faster than the
// difficulty allows sinks the glass and loses the minigame; keeping still
// until the time runs out lets the overlay end it as won.
#include "minigames/DontMoveGame.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/GameManager.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "frame/CommonLayer.h"

namespace {
constexpr int kOverlayTag = 1;
constexpr double kNanosecondsPerHundredth = 10000000.0;
// Single-precision limits widened to double, as the rates are compared with them.
constexpr float kThresholds[3] = {0.1f, 0.075f, 0.05f};
const engine::Vec2 kOctopusAt{160, 273};

engine::Sprite* addSprite(engine::Layer* layer, const char* path, engine::Vec2 at, int z) {
    engine::Sprite* sprite = engine::Sprite::create(path);
    sprite->setPosition(at);
    sprite->setVisible(true);
    layer->addChild(sprite, z);
    return sprite;
}

void animateForever(engine::Sprite* sprite, std::initializer_list<const char*> frames, float delay) {
    engine::Animation* animation = engine::Animation::create();
    for (const char* frame : frames) animation->addSpriteFrameWithFileName(frame);
    animation->setDelayPerUnit(delay);
    sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
}

CommonLayer* runningOverlay() {
    engine::Scene* scene = engine::Director::shared().getRunningScene();
    return scene ? dynamic_cast<CommonLayer*>(scene->getChildByTag(kOverlayTag)) : nullptr;
}
}  // namespace

bool notZero(const engine::Acceleration& sample) { return sample.x != 0 && sample.y != 0 && sample.z != 0; }

double DontMoveGame::thresholdFor(int difficulty) {
    if (difficulty == 0 || difficulty == 1) return kThresholds[difficulty];
    return kThresholds[2];
}

double DontMoveGame::movementRateBetween(const engine::Acceleration& previous, const engine::Acceleration& current) {
    const double time =
        std::fabs(static_cast<double>(previous.timestamp) - static_cast<double>(current.timestamp)) /
        kNanosecondsPerHundredth;
    const double change =
        std::fabs(previous.x - current.x) + std::fabs(previous.y - current.y) + std::fabs(previous.z - current.z);
    if (change == 0 || time == 0) return 0;
    return change / time;
}

float DontMoveGame::needleRotationFor(double rate, double threshold) {
    return static_cast<float>(std::min(rate * 180 / threshold, 180.0));
}

DontMoveGame* DontMoveGame::create() { return engine::createObject<DontMoveGame>(); }

bool DontMoveGame::init() {
    if (!engine::Layer::init()) return false;
    scheduleUpdate();
    setAccelerometerEnabled(true);

    addSprite(this, "3DontMoveGame/background.jpg", {160, 240}, 0);
    octopus = addSprite(this, "3DontMoveGame/octopus1.png", kOctopusAt, 1);
    animateForever(octopus,
                   {"3DontMoveGame/octopus1.png", "3DontMoveGame/octopus2.png", "3DontMoveGame/octopus1.png",
                    "3DontMoveGame/octopus2.png", "3DontMoveGame/octopus1.png", "3DontMoveGame/octopus3.png"},
                   0.25f);
    engine::Sprite* waves = addSprite(this, "3DontMoveGame/waves1.png", {160, 101}, 3);
    animateForever(waves, {"3DontMoveGame/waves1.png", "3DontMoveGame/waves2.png"}, 0.5f);
    addSprite(this, "3DontMoveGame/sand.png", {160, 69}, 4);
    juice = addSprite(this, "3DontMoveGame/juice.png", {64, 335}, 5);
    addSprite(this, "3DontMoveGame/bar.png", {100, 50}, 6);
    needle = addSprite(this, "3DontMoveGame/barLevel.png", {100, 15}, 7);

    hasReference = false;
    sinkPending = false;
    threshold = thresholdFor(GameManager::singleton()->getDifficulty());
    GameManager::singleton()->playSoundEffect("Sounds/3_waves.mp3", true);
    return true;
}

void DontMoveGame::onExit() {
    engine::AudioEngine::shared().stopAllEffects();
    engine::Layer::onExit();
}

bool DontMoveGame::isBetweenLimitsAccel(const engine::Acceleration& previous, const engine::Acceleration& current) {
    const double rate = movementRateBetween(previous, current);
    if (rate == 0) return true;  // nothing changed, or no time passed: the rate stays as it was
    movementRate = rate;
    return movementRate < threshold;
}

void DontMoveGame::didAccelerate(const engine::Acceleration& sample) {
    // While the game is paused the clock stands still and the player may pick
    // the device up to answer the pause menu: such samples are not tested.
    // The first one after the pause is compared over the whole paused span,
    // which makes its rate tiny.
    if (CommonLayer* overlay = runningOverlay(); overlay && overlay->isPaused()) return;
    if (!hasReference && notZero(sample)) {
        lastSample = sample;
        hasReference = true;
    }
    if (isBetweenLimitsAccel(lastSample, sample)) {
        lastSample = sample;
    } else {
        sinkPending = true;
    }
}

void DontMoveGame::update(float dt) {
    needleTimer += dt;
    if (needleTimer > kNeedleInterval) {
        needle->setRotation(needleRotationFor(movementRate, threshold));
        needleTimer = 0;
    }
    if (!sinkPending) return;

    addSprite(this, "3DontMoveGame/octopus4.png", kOctopusAt, 2);
    octopus->setVisible(false);
    juice->runAction(engine::Spawn::create(engine::MoveBy::create(2, {0, -200}), engine::RotateBy::create(2, -90)));
    GameManager::singleton()->playSoundEffect("Sounds/3_sink.mp3", false);
    setAccelerometerEnabled(false);
    if (CommonLayer* overlay = runningOverlay()) overlay->endMinigameShowTitle(false);
    sinkPending = false;
}
