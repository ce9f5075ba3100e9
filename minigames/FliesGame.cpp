// Flies: a few flies wander over the screen, turning this way and that and
// wrapping around its edges; touch each one to squash it. Won as soon as every
// fly is squashed; if the time runs out first the overlay ends it as lost.
#include "minigames/FliesGame.h"

#include "core/GameManager.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "frame/CommonLayer.h"
#include "minigames/FliesGameFlySprite.h"

namespace {
constexpr int kOverlayTag = 1;
constexpr float kTouchHalfSide = 10;  // the touch square is 20 × 20 points
const char* const kFlyFrames[] = {"1FliesGame/fly1.png", "1FliesGame/fly2.png", "1FliesGame/fly3.png",
                                  "1FliesGame/fly2.png"};
}  // namespace

FliesGame* FliesGame::create() { return engine::createObject<FliesGame>(); }

FliesGame::~FliesGame() {
    for (FliesGameFlySprite* fly : flies) fly->release();
}

bool FliesGame::init() {
    if (!engine::Layer::init()) return false;
    scheduleUpdate();
    setTouchEnabled(true);
    engine::Sprite* background = engine::Sprite::create("1FliesGame/background.png");
    background->setPosition(160, 240);
    addChild(background, 0);
    return true;
}

void FliesGame::onEnter() {
    engine::Layer::onEnter();
    // The flies are made once; a second entry (after a covering scene) keeps them.
    if (!flies.empty()) return;
    flyCount = GameManager::singleton()->getDifficulty() + 3;
    for (int i = 0; i < flyCount; ++i) {
        engine::Animation* animation = engine::Animation::create();
        for (const char* frame : kFlyFrames) animation->addSpriteFrameWithFileName(frame);
        animation->setDelayPerUnit(0.05f);
        FliesGameFlySprite* fly = FliesGameFlySprite::create(kFlyFrames[0]);
        if (!fly) continue;
        const float x = static_cast<float>(engine::Random::lrand48() % 320);
        const float y = static_cast<float>(engine::Random::lrand48() % 430);
        fly->setPosition(x, y);
        fly->setVisible(true);
        fly->retain();
        flies.push_back(fly);
        addChild(fly, 2);
        fly->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    }
    squashedCount = 0;
    flyingSoundId = GameManager::singleton()->playSoundEffect("Sounds/1_insect_flying.mp3", true);
}

void FliesGame::onExit() {
    engine::AudioEngine::shared().stopAllEffects();
    engine::Layer::onExit();
}

void FliesGame::update(float dt) {
    if (squashedCount >= flyCount) {
        // Reported every frame from now on; the overlay keeps only the first.
        engine::Scene* scene = engine::Director::shared().getRunningScene();
        if (auto* overlay = scene ? dynamic_cast<CommonLayer*>(scene->getChildByTag(kOverlayTag)) : nullptr)
            overlay->endMinigameShowTitle(true);
        engine::AudioEngine::shared().stopEffect(flyingSoundId);
    }
    for (FliesGameFlySprite* fly : flies)
        if (fly->isVisible()) fly->updateWanderSteer(dt);
}

void FliesGame::registerWithTouchDispatcher() {
    engine::Director::shared().touchDispatcher().addTargetedDelegate(this, -127, true);
}

bool FliesGame::touchBegan(engine::Touch* touch) {
    const engine::Vec2 at = touch->getLocation();
    const engine::Rect square(at.x - kTouchHalfSide, at.y - kTouchHalfSide, 2 * kTouchHalfSide, 2 * kTouchHalfSide);
    for (FliesGameFlySprite* fly : flies) {
        if (!fly->isVisible() || !fly->boundingBox().intersectsRect(square)) continue;
        GameManager::singleton()->playSoundEffect("Sounds/1_insect_crushed.mp3", false);
        fly->setVisible(false);
        squashedCount += 1;
        engine::Sprite* stain = engine::Sprite::create("1FliesGame/fly_blood.png");
        stain->setPosition(fly->getPosition());
        stain->setVisible(true);
        addChild(stain, 1);
        break;
    }
    return true;
}
