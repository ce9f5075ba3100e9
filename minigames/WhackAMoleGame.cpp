// Whack-a-mole: moles rise out of nine holes in a layered hillside at random
// moments and sink back. Tap each mole before it has sunk back; a single
// missed mole loses the minigame at once. Nothing here reports a win: when the
// time runs out without a miss, the overlay ends the minigame as won.
#include "minigames/WhackAMoleGame.h"

#include <cstdint>

#include "core/GameManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Texture.h"
#include "frame/CommonLayer.h"

namespace {
constexpr int kOverlayTag = 1;
constexpr float kRise = 85;
constexpr float kSink = -95;  // ten points deeper than it started, well out of sight
constexpr float kRetryDelay = 0.05f;
const char* const kMole = "12WhackAMoleGame/mole.png";
const char* const kWhackedMole = "12WhackAMoleGame/mole2.png";

struct Hole {
    engine::Vec2 point;
    int zOrder;
};
// Three rows of three, front row first; each mole sits just behind the ground in front of its hole.
constexpr Hole kHoles[WhackAMoleGame::kHoleCount] = {
    {{50, 63}, 18},   {{155, 44}, 20},  {{251, 63}, 18},  {{50, 176}, 12}, {{155, 154}, 14},
    {{251, 184}, 10}, {{50, 298}, 4},   {{155, 270}, 6},  {{251, 304}, 2},
};

struct Ground {
    const char* path;
    float y;
    int zOrder;
};
// The hillside, back to front in the order of the pictures' names; the z-orders
// interleave with the holes' so each layer hides the moles behind it.
constexpr Ground kGround[] = {
    {"12WhackAMoleGame/capa1.png", 0, 22},     {"12WhackAMoleGame/capa2.png", 0, 21},
    {"12WhackAMoleGame/capa3.png", 44, 19},    {"12WhackAMoleGame/capa4.png", 63, 17},
    {"12WhackAMoleGame/capa4-5.png", 0, 16},   {"12WhackAMoleGame/capa5.png", 107, 15},
    {"12WhackAMoleGame/capa6.png", 154, 13},   {"12WhackAMoleGame/capa7.png", 176, 11},
    {"12WhackAMoleGame/capa8.png", 184, 9},    {"12WhackAMoleGame/capa8-5.png", 0, 8},
    {"12WhackAMoleGame/capa9.png", 231, 7},    {"12WhackAMoleGame/capa10.png", 270, 5},
    {"12WhackAMoleGame/capa11.png", 298, 3},   {"12WhackAMoleGame/capa12.png", 304, 1},
};

void* asData(int value) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(value)); }
int fromData(void* data) { return static_cast<int>(reinterpret_cast<std::intptr_t>(data)); }
}  // namespace

WhackAMoleGame::Tuning WhackAMoleGame::tuningFor(int difficulty) {
    if (difficulty == 0) return {8, 1.0f};
    if (difficulty == 1) return {10, 0.85f};
    return {12, 0.7f};
}

engine::Vec2 WhackAMoleGame::holePoint(int hole) { return kHoles[hole].point; }
int WhackAMoleGame::holeZOrder(int hole) { return kHoles[hole].zOrder; }

int WhackAMoleGame::appearanceRange(double totalTimeMs, float moleMoveTime) {
    const float moveMs = moleMoveTime * 1000.0f;
    return static_cast<int>(totalTimeMs - (moveMs + moveMs));
}

WhackAMoleGame* WhackAMoleGame::create() { return engine::createObject<WhackAMoleGame>(); }

bool WhackAMoleGame::init() {
    if (!engine::Layer::init()) return false;
    setTouchEnabled(true);
    engine::Sprite* background = engine::Sprite::create("12WhackAMoleGame/background.png");
    background->setPosition(160, 240);
    addChild(background, 0);
    for (const Ground& ground : kGround) {
        engine::Sprite* layer = engine::Sprite::create(ground.path);
        layer->setAnchorPoint({0.5f, 0});
        layer->setPosition(160, ground.y);
        addChild(layer, ground.zOrder);
    }

    GameManager* game = GameManager::singleton();
    const Tuning tuning = tuningFor(game->getDifficulty());
    molesCount = tuning.molesCount;
    moleMoveTime = tuning.moleMoveTime;
    molesTakenOut = 0;
    for (int i = 0; i < molesCount; ++i) {
        // R stays positive: the time limit never drops below 4000 ms.
        const int range = appearanceRange(game->getMinigameTotalTime(), moleMoveTime);
        const float delay = static_cast<float>(engine::Random::lrand48() % range) / 1000.0f;
        runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                           engine::CallFunc::create([this] { takeMoleOut(); })));
    }
    holeIsOccupied.fill(false);
    moleIsWhacked.fill(false);
    return true;
}

void WhackAMoleGame::takeMoleOut() {
    if (molesTakenOut >= kMaxMoles) return;
    // With ten or twelve moles all nine holes can be taken; drawing until one is
    // free would never end, so this mole waits a moment for a hole to free up.
    bool anyFree = false;
    for (bool occupied : holeIsOccupied) anyFree |= !occupied;
    if (!anyFree) {
        runAction(engine::Sequence::create(engine::DelayTime::create(kRetryDelay),
                                           engine::CallFunc::create([this] { takeMoleOut(); })));
        return;
    }
    int hole = 0;
    do {
        hole = static_cast<int>(engine::Random::lrand48() % kHoleCount);
    } while (holeIsOccupied[hole]);

    engine::Sprite* mole = engine::Sprite::create(kMole);
    mole->setAnchorPoint({0.5f, 1});
    mole->setPosition(kHoles[hole].point);
    addChild(mole, kHoles[hole].zOrder);
    using namespace std::placeholders;
    mole->runAction(engine::Sequence::create(
        engine::CallFunc::create(std::bind(&WhackAMoleGame::holeOccupied, this, _1, _2), asData(hole)),
        engine::MoveBy::create(moleMoveTime, {0, kRise}), engine::MoveBy::create(moleMoveTime, {0, kSink}),
        engine::CallFunc::create(std::bind(&WhackAMoleGame::holeNotOccupied, this, _1, _2), asData(hole)),
        engine::CallFunc::create(std::bind(&WhackAMoleGame::checkMoleWhacked, this, _1, _2),
                                 asData(molesTakenOut))));
    moleSprites[molesTakenOut] = mole;
    molesTakenOut += 1;
}

void WhackAMoleGame::holeOccupied(engine::Node*, void* hole) { holeIsOccupied[fromData(hole)] = true; }

void WhackAMoleGame::holeNotOccupied(engine::Node*, void* hole) { holeIsOccupied[fromData(hole)] = false; }

void WhackAMoleGame::checkMoleWhacked(engine::Node*, void* index) {
    if (moleIsWhacked[fromData(index)]) return;
    // Several misses may report; the overlay keeps only the first result.
    engine::Scene* scene = engine::Director::shared().getRunningScene();
    if (auto* overlay = scene ? dynamic_cast<CommonLayer*>(scene->getChildByTag(kOverlayTag)) : nullptr)
        overlay->endMinigameShowTitle(false);
}

void WhackAMoleGame::registerWithTouchDispatcher() {
    engine::Director::shared().touchDispatcher().addTargetedDelegate(this, -127, true);
}

bool WhackAMoleGame::touchBegan(engine::Touch*) { return true; }

void WhackAMoleGame::touchEnded(engine::Touch* touch) {
    const engine::Vec2 at = convertToNodeSpace(touch->getLocation());
    // Every mole whose whole picture holds the point is hit, also one under the
    // ground, one already sunk back or one hit before.
    for (int i = 0; i < molesTakenOut; ++i)
        if (moleSprites[i]->boundingBox().containsPoint(at)) whack(i);
}

void WhackAMoleGame::whack(int index) {
    engine::Sprite* mole = moleSprites[index];
    GameManager::singleton()->playSoundEffect("Sounds/right_hook.mp3", false);
    mole->setTexture(engine::TextureCache::shared().addImage(kWhackedMole));
    mole->setScaleX(1.86f);
    mole->setScaleY(1.31f);
    mole->runAction(engine::Blink::create(1, 4));
    moleIsWhacked[index] = true;
}
