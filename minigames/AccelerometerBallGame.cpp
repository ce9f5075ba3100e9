// Accelerometer ball: tilting the device rolls the ball from the top of the
// board around the blocks into the goal hole near the bottom left corner.
// The ball has no speed of its own: every accelerometer sample displaces it
// in proportion to the tilt, it stays inside the board's margins and is put
// back flush against any block it runs into. Reaching the hole wins at once;
// when the time runs out first the overlay ends the minigame as lost.
#include "minigames/AccelerometerBallGame.h"

#include <cmath>
#include <cstdlib>

#include "core/GameManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "frame/CommonLayer.h"

namespace {
constexpr int kOverlayTag = 1;

using Place = AccelerometerBallGame::ObstaclePlace;
constexpr const char* kBar = "7AccelerometerBallGame/obstacle2.png";
constexpr const char* kShortBar = "7AccelerometerBallGame/obstacle3.png";
constexpr const char* kLongBar = "7AccelerometerBallGame/obstacle4.png";
constexpr const char* kBlock = "7AccelerometerBallGame/obstacle5.png";

constexpr Place kLayout0[] = {{kBar, {125, 300}}, {kBar, {195, 180}}};
constexpr Place kLayout1[] = {{kBar, {195, 340}}, {kLongBar, {85, 230}}, {kShortBar, {226, 137}}};
constexpr Place kLayout2[] = {{kBlock, {193, 65}}, {kBar, {125, 155}}, {kShortBar, {211, 270}}};
constexpr Place kLayout3[] = {{kLongBar, {100, 133}},
                              {kShortBar, {227, 135}},
                              {kShortBar, {101, 254}},
                              {kLongBar, {232, 255}},
                              {kLongBar, {180, 353}}};
constexpr Place kLayout4[] = {{kBar, {195, 328}},
                              {kBar, {125, 120}},
                              {kShortBar, {220, 168}},
                              {kShortBar, {98, 291}},
                              {kBlock, {204, 240}}};

CommonLayer* runningOverlay() {
    engine::Scene* scene = engine::Director::shared().getRunningScene();
    return scene ? dynamic_cast<CommonLayer*>(scene->getChildByTag(kOverlayTag)) : nullptr;
}

// The distance to a resting place as the push compares it: whole points, toward zero.
float wholeDistance(float from, float to) { return static_cast<float>(std::abs(static_cast<int>(from - to))); }
}  // namespace

float minor(float a, float b, float c, float d) {
    if (a <= b && a <= c && a <= d) return a;
    if (b <= a && b <= c && b <= d) return b;
    if (c <= a && c <= b && c <= d) return c;
    if (d <= a && d <= b && d <= c) return d;
    return -1;
}

int AccelerometerBallGame::obstacleLayoutFor(int level, const ObstaclePlace** places) {
    // A negative level never happens in play; it is taken like its positive remainder.
    switch (((level % 5) + 5) % 5) {
        case 0: *places = kLayout0; return 2;
        case 1: *places = kLayout1; return 3;
        case 2: *places = kLayout2; return 3;
        case 3: *places = kLayout3; return 5;
        default: *places = kLayout4; return 5;
    }
}

engine::Vec2 AccelerometerBallGame::rolledPosition(engine::Vec2 at, double ax, double ay, engine::Size ballSize,
                                                   engine::Size window) {
    float x = static_cast<float>(at.x + kPointsPerG * ax);
    float y = static_cast<float>(at.y + kPointsPerG * ay);
    const float halfW = ballSize.width / 2, halfH = ballSize.height / 2;
    if (x < halfW + kMarginX) {
        x = halfW + kMarginX;
    } else if (x > window.width - halfW - kMarginX) {
        x = window.width - halfW - kMarginX;
    }
    if (y < halfH + kMarginY) {
        y = halfH + kMarginY;
    } else if (y > window.height - halfH - kMarginY) {
        y = window.height - halfH - kMarginY;
    }
    return {x, y};
}

engine::Vec2 AccelerometerBallGame::pushedOut(engine::Vec2 at, engine::Size ballSize, engine::Vec2 centre,
                                              engine::Size size) {
    const float top = centre.y + size.height / 2 + ballSize.height / 2;
    const float bottom = centre.y - size.height / 2 - ballSize.height / 2;
    const float right = centre.x + size.width / 2 + ballSize.width / 2;
    const float left = centre.x - size.width / 2 - ballSize.width / 2;
    const float dTop = wholeDistance(at.y, top), dBottom = wholeDistance(at.y, bottom);
    const float dRight = wholeDistance(at.x, right), dLeft = wholeDistance(at.x, left);
    const float m = minor(dTop, dBottom, dRight, dLeft);
    if (m == dTop) return {at.x, top};
    if (m == dBottom) return {at.x, bottom};
    if (m == dRight) return {right, at.y};
    return {left, at.y};
}

bool AccelerometerBallGame::inGoal(engine::Vec2 at) {
    return at.x >= kGoal.x - kGoalHalfSide && at.x <= kGoal.x + kGoalHalfSide && at.y >= kGoal.y - kGoalHalfSide &&
           at.y <= kGoal.y + kGoalHalfSide;
}

AccelerometerBallGame* AccelerometerBallGame::create() { return engine::createObject<AccelerometerBallGame>(); }

bool AccelerometerBallGame::init() {
    if (!engine::Layer::init()) return false;
    scheduleUpdate();
    setAccelerometerEnabled(true);

    engine::Sprite* background = engine::Sprite::create("7AccelerometerBallGame/background.jpg");
    background->setPosition(160, 240);
    background->setVisible(true);
    addChild(background, 0);

    ball = engine::Sprite::create("7AccelerometerBallGame/ball.png");
    ball->setPosition(kBallStart);
    addChild(ball, 1);

    const ObstaclePlace* places = nullptr;
    obstaclesCount = obstacleLayoutFor(GameManager::singleton()->getLevel(), &places);
    for (int i = 0; i < obstaclesCount; ++i) {
        obstacles[i] = engine::Sprite::create(places[i].picture);
        obstacles[i]->setPosition(places[i].centre);
        addChild(obstacles[i], 1);
    }
    goalReached = false;
    return true;
}

void AccelerometerBallGame::didAccelerate(const engine::Acceleration& sample) {
    CommonLayer* overlay = runningOverlay();
    if (!ball || (overlay && overlay->isPaused())) return;

    const engine::Size window = engine::Director::shared().getWinSize();
    const engine::Size size = ball->getContentSize();
    engine::Vec2 at = rolledPosition(ball->getPosition(), sample.x, sample.y, size, window);
    ball->setPosition(at);
    // Blocks are tested in their order, each against the place the one before left the ball in;
    // the margins are not applied again after a push.
    for (int i = 0; i < obstaclesCount; ++i) {
        if (!obstacles[i]->boundingBox().intersectsRect(ball->boundingBox())) continue;
        at = pushedOut(at, size, obstacles[i]->getPosition(), obstacles[i]->getContentSize());
        ball->setPosition(at);
    }
}

void AccelerometerBallGame::update(float) {
    if (goalReached || !inGoal(ball->getPosition())) return;
    ball->runAction(engine::Sequence::create(engine::MoveTo::create(0.1f, kGoal), engine::FadeOut::create(0.2f)));
    if (CommonLayer* overlay = runningOverlay()) overlay->endMinigameShowTitle(true);
    goalReached = true;
}
