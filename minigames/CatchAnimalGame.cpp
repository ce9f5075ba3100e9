// Catch the animal: a cage hangs on a rope above a lion that paces left and
// right along the ground, turning at a new random spot each time. One
// straight swipe across the rope (from where the finger goes down to where it
// is lifted) cuts it and the cage falls, faster and faster. Won when the lion
// is under the middle of the cage as it lands, lost otherwise; if the rope is
// never cut the overlay ends the minigame as lost when the time runs out.
#include "minigames/CatchAnimalGame.h"

#include <cmath>

#include "core/GameManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "frame/CommonLayer.h"

namespace {
constexpr int kOverlayTag = 1;
constexpr float kLandingY = 60;
constexpr float kFallAcceleration = 15;  // points per frame, gained every second
constexpr float kFlashWidth = 97;        // the flash picture's width at scale 1

engine::Sprite* addSprite(engine::Layer* layer, const char* path, engine::Vec2 at, int z) {
    engine::Sprite* sprite = engine::Sprite::create(path);
    sprite->setPosition(at);
    sprite->setVisible(true);
    layer->addChild(sprite, z);
    return sprite;
}

int leftTurnPoint() { return 40 + static_cast<int>(engine::Random::lrand48() % 40); }
int rightTurnPoint() { return 240 + static_cast<int>(engine::Random::lrand48() % 40); }
}  // namespace

float CatchAnimalGame::angleForVector(engine::Vec2 v) {
    float angle = static_cast<float>(std::atan2(v.y, v.x) * 180 / 3.14);
    if (angle < 0) angle += 360;
    return angle;
}

bool CatchAnimalGame::checkLineIntersection(engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3, engine::Vec2 p4) {
    const float d = (p4.y - p3.y) * (p2.x - p1.x) - (p4.x - p3.x) * (p2.y - p1.y);
    if (d == 0) return false;
    const float ua = ((p4.x - p3.x) * (p1.y - p3.y) - (p4.y - p3.y) * (p1.x - p3.x)) / d;
    const float ub = ((p2.x - p1.x) * (p1.y - p3.y) - (p2.y - p1.y) * (p1.x - p3.x)) / d;
    return ua >= 0 && ua <= 1 && ub >= 0 && ub <= 1;
}

bool CatchAnimalGame::isInCatchWindow(float x, int difficulty) {
    // The little cage of the harder levels leaves less room.
    if (difficulty == 0) return x > 125 && x < 195;
    return x > 135 && x < 185;
}

CatchAnimalGame* CatchAnimalGame::create() { return engine::createObject<CatchAnimalGame>(); }

bool CatchAnimalGame::init() {
    if (!engine::Layer::init()) return false;
    addSprite(this, "2CatchAnimalGame/background.png", {160, 240}, 0);
    scheduleUpdate();
    setTouchEnabled(true);

    const int difficulty = GameManager::singleton()->getDifficulty();
    rope = addSprite(this, "2CatchAnimalGame/ropeEntire.png", {160, 273}, 2);
    cage = addSprite(this, difficulty == 0 ? "2CatchAnimalGame/cageBig.png" : "2CatchAnimalGame/cageLittle.png",
                     {160, 187}, 2);
    lion = addSprite(this, "2CatchAnimalGame/lion1.png", {160, 58}, 1);
    engine::Animation* walk = engine::Animation::create();
    walk->addSpriteFrameWithFileName("2CatchAnimalGame/lion1.png");
    walk->addSpriteFrameWithFileName("2CatchAnimalGame/lion2.png");
    walk->setDelayPerUnit(0.2f);
    lion->runAction(engine::RepeatForever::create(engine::Animate::create(walk)));
    ropeTop = {160, 326};
    ropeBottom = {160, 220};

    // The picture faces left; it is mirrored while the lion walks right.
    lionMovingRight = (engine::Random::lrand48() & 1) != 0;
    lion->setFlipX(lionMovingRight);
    turnPoint = lionMovingRight ? rightTurnPoint() : leftTurnPoint();
    cageState = kHanging;
    fallSpeed = 0;
    lionSpeed = 2.0f;
    return true;
}

void CatchAnimalGame::turnLion(bool right) {
    lionMovingRight = right;
    lion->setFlipX(right);
    turnPoint = right ? rightTurnPoint() : leftTurnPoint();
}

void CatchAnimalGame::update(float dt) {
    if (cageState == kFalling) {
        fallSpeed += dt * kFallAcceleration;
        const float y = cage->getPosition().y - fallSpeed;
        cage->setPosition(cage->getPosition().x, y);
        if (y <= kLandingY) {
            cageState = kLanded;
            cage->setPosition(cage->getPosition().x, kLandingY);
            GameManager::singleton()->playSoundEffect("Sounds/2_metal_box_impact.mp3", false);
        }
    }

    // The lion freezes in the frame the cage lands.
    if (cageState != kLanded) {
        engine::Vec2 at = lion->getPosition();
        if (!lionMovingRight) {
            at.x -= lionSpeed;
            lion->setPosition(at);
            if (at.x < static_cast<float>(turnPoint)) turnLion(true);
        } else {
            at.x += lionSpeed;
            lion->setPosition(at);
            if (at.x > static_cast<float>(turnPoint)) turnLion(false);
        }
    }

    if (cageState == kLanded) {
        // The lion stands still now, so the verdict is the same every frame;
        // the overlay keeps only the first.
        const bool caught = isInCatchWindow(lion->getPosition().x, GameManager::singleton()->getDifficulty());
        engine::Scene* scene = engine::Director::shared().getRunningScene();
        if (auto* overlay = scene ? dynamic_cast<CommonLayer*>(scene->getChildByTag(kOverlayTag)) : nullptr)
            overlay->endMinigameShowTitle(caught);
    }
}

void CatchAnimalGame::registerWithTouchDispatcher() {
    engine::Director::shared().touchDispatcher().addTargetedDelegate(this, -127, true);
}

bool CatchAnimalGame::touchBegan(engine::Touch* touch) {
    touchBegin = touch->getLocation();
    return true;
}

void CatchAnimalGame::touchEnded(engine::Touch* touch) {
    touchEnd = touch->getLocation();
    const engine::Vec2 v = touchEnd - touchBegin;

    // Every swipe leaves a flash along it, stretched to its length; the faded
    // sprite stays on the layer.
    engine::Sprite* flash = addSprite(this, "2CatchAnimalGame/cutWhite.png", (touchBegin + touchEnd) * 0.5f, 3);
    flash->setScaleX(v.length() / kFlashWidth);
    flash->setRotation(-angleForVector(v));
    flash->runAction(engine::FadeOut::create(0.5f));

    if (cageState != kHanging) return;
    // Only the straight line from finger down to finger up counts.
    if (!checkLineIntersection(ropeTop, ropeBottom, touchBegin, touchEnd)) return;
    rope->setVisible(false);
    addSprite(this, "2CatchAnimalGame/ropeHalf.png", rope->getPosition(), 2);
    cageState = kFalling;
    GameManager::singleton()->playSoundEffect("Sounds/2_cut_rope.mp3", false);
}
