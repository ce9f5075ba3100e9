// Cut the fruit: kiwis, nectarines and pineapples are thrown one after another
// along curves, from either side or up from the bottom; swipe over a fruit to
// slice it, leaving a white trail. A sliced fruit splits into two halves that
// tumble out of the screen. Won when every fruit is sliced; lost the moment a
// fruit ends its flight whole, or when the time runs out first.
#include "minigames/CutFruitGame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/GameManager.h"
#include "engine/Actions.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/MotionStreak.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "frame/CommonLayer.h"

namespace {
constexpr int kOverlayTag = 1;
const char* const kCutSound = "Sounds/4_cut_fruit.mp3";
const char* const kDirectory = "4CutFruitGame/";
constexpr float kWindowSpacing = 250;  // ms between consecutive throw windows
constexpr float kLastThrowMargin = 2000;  // ms before the limit the last window closes

std::string picture(const std::string& kind, int n) { return kDirectory + kind + std::to_string(n) + ".png"; }
}  // namespace

CutFruitGame* CutFruitGame::create() { return engine::createObject<CutFruitGame>(); }

float CutFruitGame::getTimeTick() {
    // The overlay's tick, on the same clock: whole milliseconds through 64 bits,
    // kept in 32 and handed back as a float.
    const auto ms = static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::floor(engine::Clock::shared().nowMs())));
    return static_cast<float>(ms);
}

float CutFruitGame::randfrom(float min, float max) {
    const unsigned k = engine::Random::arc4random() % 1000;
    return static_cast<float>((max - min) * (k / 1000.0) + min);
}

float CutFruitGame::angleForVector(engine::Vec2 v) {
    if (v.x == 0 && v.y == 0) return 0;
    // The constant is 3.14, as the game has always tilted its halves.
    float angle = static_cast<float>(std::atan2(v.y, v.x) * 180 / 3.14);
    if (angle < 0) angle += 360;
    return angle;
}

CutFruitGame::CountRange CutFruitGame::fruitCountRange(int difficulty) {
    if (difficulty <= 0) return {3, 4};
    if (difficulty == 1) return {5, 7};
    return {7, 9};
}

float CutFruitGame::launchGap(float t0, float tEnd, int count) {
    return (tEnd - t0) / static_cast<float>(count) - kWindowSpacing;
}

CutFruitGame::Window CutFruitGame::launchWindow(int i, float gap) {
    const float lo = static_cast<float>(i + 1) * kWindowSpacing + static_cast<float>(i) * gap;
    return {lo, lo + gap};
}

float CutFruitGame::halvesRotation(engine::Vec2 swipe) {
    float r = -angleForVector(swipe);
    if (r < -180) r += 180;
    return r;
}

float CutFruitGame::fallTime(float y) {
    if (y < 100) return 0.15f;
    if (y < 200) return 0.3f;
    if (y < 300) return 0.45f;
    return 0.6f;
}

const char* CutFruitGame::fruitKindName(int kind) {
    static const char* const kNames[] = {"pineapple", "kiwi", "nectarine"};
    return kNames[std::clamp(kind, 0, 2)];
}

bool CutFruitGame::init() {
    if (!engine::Layer::init()) return false;
    scheduleUpdate();
    setTouchEnabled(true);
    engine::Sprite* background = engine::Sprite::create("4CutFruitGame/background.jpg");
    background->setPosition(160, 240);
    addChild(background, 0);

    GameManager* game = GameManager::singleton();
    const CountRange range = fruitCountRange(game->getDifficulty());
    fruitCount = range.lo + static_cast<int>(engine::Random::lrand48() % (range.hi - range.lo));
    fruitCount = std::min(fruitCount, kMaxFruits);
    slicedCount = 0;

    const float t0 = getTimeTick();
    const auto tEnd = static_cast<float>(static_cast<double>(t0) + game->getMinigameTotalTime() - kLastThrowMargin);
    const float gap = launchGap(t0, tEnd, fruitCount);
    for (int i = 0; i < fruitCount; ++i) {
        const Window window = launchWindow(i, gap);
        launchTimes[i] = randfrom(t0 + window.lo, t0 + window.hi);
    }
    for (int i = 0; i < fruitCount; ++i) {
        const std::string kind = fruitKindName(static_cast<int>(engine::Random::lrand48() % 3));
        engine::Sprite* fruit = engine::Sprite::create(picture(kind, 1));
        fruit->setVisible(false);
        addChild(fruit, 1);
        fruits[i] = fruit;
        fruitStates[i] = kWaiting;
        fruitNames[i] = kind;
    }
    return true;
}

void CutFruitGame::update(float) {
    for (int i = 0; i < fruitCount; ++i) {
        if (launchTimes[i] < getTimeTick() && launchTimes[i] != 0) {
            fruitLaunch(i);
            launchTimes[i] = 0;
        }
    }
    // Reported every frame from now on; the overlay keeps only the first.
    if (slicedCount == fruitCount) reportToOverlay(true);
}

void CutFruitGame::reportToOverlay(bool won) {
    engine::Scene* scene = engine::Director::shared().getRunningScene();
    if (auto* overlay = scene ? dynamic_cast<CommonLayer*>(scene->getChildByTag(kOverlayTag)) : nullptr)
        overlay->endMinigameShowTitle(won);
}

void CutFruitGame::fruitLaunch(int i) {
    engine::Sprite* fruit = fruits[i];
    const float w = fruit->getContentSize().width;
    float sx = 0, sy = 0, d = 0, h = 0, t = 0;
    switch (engine::Random::lrand48() % 3) {
        case 0:  // left to right
            sx = -w / 2;
            sy = randfrom(0, 315);
            d = 320 + w;
            h = randfrom(70, 200);
            t = randfrom(1.45f, 1.7f);
            break;
        case 1:  // right to left
            sx = 320 + w / 2;
            sy = randfrom(0, 315);
            d = -320 - w;
            h = randfrom(70, 200);
            t = randfrom(1.45f, 1.7f);
            break;
        default:  // up from the bottom and back down
            sx = randfrom(0, 200);
            sy = -w / 2;
            d = randfrom(100, 200);
            h = randfrom(250, 450);
            t = randfrom(1.4f, 1.8f);
            break;
    }
    fruit->setPosition(sx, sy);
    fruit->setVisible(true);
    // The control points are spread over D − sx, not D: the curves the game has always thrown.
    const float span = d - sx;
    const engine::BezierConfig path{{span / 3, h}, {2 * span / 3, h}, {d, 0}};
    fruit->runAction(engine::Sequence::create(
        engine::BezierBy::create(t, path),
        engine::CallFunc::create([this](engine::Node* node, void* data) { fruitLaunchEnded(node, data); },
                                 reinterpret_cast<void*>(static_cast<std::intptr_t>(i)))));
    fruitStates[i] = kFlying;
}

void CutFruitGame::fruitLaunchEnded(engine::Node*, void* data) {
    const int i = static_cast<int>(reinterpret_cast<std::intptr_t>(data));
    if (inRange(i) && fruitStates[i] == kFlying) reportToOverlay(false);
}

void CutFruitGame::registerWithTouchDispatcher() {
    engine::Director::shared().touchDispatcher().addTargetedDelegate(this, -127, true);
}

bool CutFruitGame::touchBegan(engine::Touch* touch) {
    touchStart = touch->getLocation();
    // Each touch has its own trail; the last one is left behind to fade.
    streak = engine::MotionStreak::create(0.5f, 3, 10, {255, 255, 255}, "4CutFruitGame/streak.png");
    streak->setPosition(touchStart);
    addChild(streak, 0);
    return true;
}

void CutFruitGame::touchMoved(engine::Touch* touch) {
    touchCurrent = touch->getLocation();
    if (streak) streak->setPosition(touchCurrent);
    for (int i = 0; i < fruitCount; ++i)
        if (fruits[i]->isVisible() && fruits[i]->boundingBox().containsPoint(touchCurrent))
            fruitCutAnimation(i, touchCurrent);
}

void CutFruitGame::touchEnded(engine::Touch*) {}

void CutFruitGame::fruitCutAnimation(int i, engine::Vec2 p) {
    engine::Sprite* fruit = fruits[i];
    fruit->setVisible(false);
    const float x = fruit->getPositionX();
    const float y = fruit->getPositionY();

    engine::Sprite* left = engine::Sprite::create(picture(fruitNames[i], 2));
    engine::Sprite* right = engine::Sprite::create(picture(fruitNames[i], 3));
    left->setPosition(x - 40, y);
    right->setPosition(x + 40, y);
    left->setVisible(true);
    right->setVisible(true);
    addChild(left, 2);
    addChild(right, 2);

    const float r = halvesRotation(p - touchStart);
    left->setRotation(r);
    right->setRotation(r);

    const float d = fallTime(y);
    // The first control point's height is 1.25 × x: the halves fly up higher on the right of the screen.
    left->runAction(engine::Spawn::create(
        engine::BezierTo::create(d, {{x - 50, 1.25f * x}, {x - 50, y / 2}, {x - 50, -60}}),
        engine::RotateTo::create(d, 170)));
    right->runAction(engine::Spawn::create(
        engine::BezierTo::create(d, {{x + 50, 1.25f * x}, {x + 50, y / 2}, {x + 50, -60}}),
        engine::RotateTo::create(d, 10)));

    slicedCount += 1;
    fruitStates[i] = kSliced;
    GameManager::singleton()->playSoundEffect(kCutSound, false);
}

void CutFruitGame::updateTimesBecauseOfPause(float pausedMs) {
    for (int i = 0; i < fruitCount; ++i)
        if (launchTimes[i] != 0) launchTimes[i] += pausedMs;
}
