// Space: a rocket flies up through a slowly scrolling starfield while meteors
// fall from the top of the screen at random moments. Drag the rocket with a
// finger to dodge them; a single hit loses at once. Nothing here reports a
// win: when the time runs out without a hit, the overlay ends it as won.
#include "minigames/SpaceGame.h"

#include <cmath>

#include "core/GameManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "frame/CommonLayer.h"

namespace {
constexpr int kOverlayTag = 1;
constexpr float kBackgroundHeight = 480;
constexpr float kTriangleBaseLift = 8;  // the rocket's flame, under the triangle's base
const char* const kBackground = "5SpaceGame/background.jpg";
const char* const kRocketFrames[] = {"5SpaceGame/rocket.png", "5SpaceGame/rocket2.png"};
const char* const kMeteor = "5SpaceGame/shot.png";
}  // namespace

namespace space {

float lengthOfVector(engine::Vec2 v) {
    const double x = v.x, y = v.y;
    return static_cast<float>(std::sqrt(x * x + y * y));
}

float dotProduct(engine::Vec2 a, engine::Vec2 b) { return a.x * b.x + a.y * b.y; }

engine::Vec2 closestPointOnSegment(engine::Vec2 a, engine::Vec2 b, engine::Vec2 p) {
    const engine::Vec2 v = b - a;
    const engine::Vec2 w = p - a;
    const float length = lengthOfVector(v);
    const engine::Vec2 u = v * (1 / length);
    const float t = dotProduct(w, u);
    if (t <= 0) return a;
    if (length <= t) return b;
    return a + u * t;
}

bool collisionSegmentCircle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, float r) {
    return lengthOfVector(c - closestPointOnSegment(a, b, c)) < r;
}

bool meteorTouchesRocket(const engine::Rect& meteorBox, const engine::Rect& rocketBox) {
    const engine::Vec2 centre{meteorBox.midX(), meteorBox.midY()};
    const engine::Vec2 apex{rocketBox.midX(), rocketBox.maxY()};
    const engine::Vec2 left{rocketBox.minX(), rocketBox.minY() + kTriangleBaseLift};
    const engine::Vec2 right{rocketBox.maxX(), rocketBox.minY() + kTriangleBaseLift};
    // A disc wholly inside the triangle touches no edge; a falling meteor always crosses one first.
    return collisionSegmentCircle(apex, left, centre, SpaceGame::kMeteorRadius) ||
           collisionSegmentCircle(left, right, centre, SpaceGame::kMeteorRadius) ||
           collisionSegmentCircle(right, apex, centre, SpaceGame::kMeteorRadius);
}

}  // namespace space

int SpaceGame::meteorCountFor(int difficulty) {
    if (difficulty <= 0) return 8;
    if (difficulty == 1) return 12;
    return 16;
}

int SpaceGame::meteorDelayMs(long random, double totalTimeMs) {
    // The range stays positive: the time limit never drops below 4000 ms.
    const long range = static_cast<long>(totalTimeMs - 1000);
    return static_cast<int>(random % range + 500);
}

SpaceGame* SpaceGame::create() { return engine::createObject<SpaceGame>(); }

SpaceGame::~SpaceGame() {
    for (engine::Sprite* meteor : meteors)
        if (meteor) meteor->release();
}

bool SpaceGame::init() {
    if (!engine::Layer::init()) return false;
    scheduleUpdate();
    setTouchEnabled(true);

    background1 = engine::Sprite::create(kBackground);
    background1->setPosition(160, 240);
    addChild(background1, 0);
    background2 = engine::Sprite::create(kBackground);
    background2->setPosition(160, 240 + kBackgroundHeight);
    addChild(background2, 0);

    rocket = engine::Sprite::create(kRocketFrames[0]);
    rocket->setPosition(160, 100);
    addChild(rocket, 1);
    engine::Animation* flame = engine::Animation::createWithFiles({kRocketFrames[0], kRocketFrames[1]}, 0.2f);
    rocket->runAction(engine::RepeatForever::create(engine::Animate::create(flame)));

    for (engine::Sprite*& meteor : meteors) {
        meteor = engine::Sprite::create(kMeteor);
        meteor->setVisible(false);
        meteor->retain();
        addChild(meteor, 1);
    }
    nextMeteor = 0;
    dragging = false;

    // The layer's actions wait until it enters the stage, so the delays count from there.
    GameManager* game = GameManager::singleton();
    meteorCount = meteorCountFor(game->getDifficulty());
    for (int i = 0; i < meteorCount; ++i) {
        const int delayMs = meteorDelayMs(engine::Random::lrand48(), game->getMinigameTotalTime());
        runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(delayMs) / 1000.0f),
                                           engine::CallFunc::create([this] { meteorLaunch(0); })));
    }
    return true;
}

void SpaceGame::meteorLaunch(float) {
    const float x = static_cast<float>(engine::Random::lrand48() % 300 + 10);
    const long fallMs = 2200 + engine::Random::lrand48() % 300;
    const float fallTime = static_cast<float>(static_cast<double>(fallMs) / 1000.0);
    engine::Sprite* meteor = meteors[nextMeteor];
    nextMeteor = (nextMeteor + 1) % kPoolSize;
    meteor->setPosition(x, 480);
    meteor->setVisible(true);
    meteor->stopAllActions();
    meteor->runAction(engine::Sequence::create(engine::MoveBy::create(fallTime, {0, -480}),
                                               engine::CallFunc::create([this](engine::Node* node) { setInvisible(node); })));
    GameManager::singleton()->playSoundEffect("Sounds/5_new_meteor.mp3", false);
}

void SpaceGame::setInvisible(engine::Node* node) { node->setVisible(false); }

bool SpaceGame::checkPixelPerfectCollision(const engine::Node* meteor, const engine::Node* rocket) {
    return space::meteorTouchesRocket(meteor->boundingBox(), rocket->boundingBox());
}

void SpaceGame::update(float dt) {
    scroll(dt);
    checkHits();
}

void SpaceGame::scroll(float dt) {
    for (engine::Sprite* background : {background1, background2})
        background->setPosition(background->getPosition() + engine::Vec2{0, -kScrollSpeed} * dt);
    // Each half that has left the screen goes back on top, at a fixed height.
    for (engine::Sprite* background : {background1, background2})
        if (background->getPositionY() < -kBackgroundHeight / 2) background->setPosition(160, 240 + kBackgroundHeight);
}

void SpaceGame::checkHits() {
    for (engine::Sprite* meteor : meteors) {
        if (!meteor->isVisible() || !meteor->boundingBox().intersectsRect(rocket->boundingBox())) continue;
        if (!checkPixelPerfectCollision(meteor, rocket)) continue;
        meteor->setVisible(false);
        rocket->runAction(engine::Blink::create(0.7f, 7));
        GameManager::singleton()->playSoundEffect("Sounds/5_impact.mp3", false);
        // Every hit reports; the overlay keeps only the first result.
        engine::Scene* scene = engine::Director::shared().getRunningScene();
        if (auto* overlay = scene ? dynamic_cast<CommonLayer*>(scene->getChildByTag(kOverlayTag)) : nullptr)
            overlay->endMinigameShowTitle(false);
    }
}

void SpaceGame::registerWithTouchDispatcher() {
    engine::Director::shared().touchDispatcher().addTargetedDelegate(this, -127, true);
}

bool SpaceGame::touchBegan(engine::Touch* touch) {
    if (rocket->boundingBox().containsPoint(touch->getLocation())) dragging = true;
    return true;
}

void SpaceGame::touchMoved(engine::Touch* touch) {
    if (dragging) rocket->setPosition(touch->getLocation());
}

void SpaceGame::touchEnded(engine::Touch*) { dragging = false; }

// A touch taken away by the system ends the drag as lifting the finger does;
// otherwise the next touch, wherever it began, would still drag the rocket.
void SpaceGame::touchCancelled(engine::Touch*) { dragging = false; }
