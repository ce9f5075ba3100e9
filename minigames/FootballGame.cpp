// Penalty: an aiming arrow swings left and right above the ball while the
// goalkeeper walks to and fro in front of the goal. Press the shoot button
// once: the ball flies where the arrow points. A goal between the posts that
// misses the keeper wins; the keeper, a post or a wide shot loses at once, and
// so does not shooting before the time runs out.
#include "minigames/FootballGame.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "frame/CommonLayer.h"

namespace {
constexpr int kOverlayTag = 1;
const char* const kKick = "Sounds/right_hook.mp3";
constexpr float kArrowSteps[] = {0.5f, 0.4f, 0.3f};
constexpr float kGoalkeeperSteps[] = {1.0f, 0.8f, 0.6f};
constexpr float kSwing = 35;  // degrees either side of straight up
constexpr float kWalk = 60;   // points either side of the middle

int clampedDifficulty(int difficulty) { return std::clamp(difficulty, 0, 2); }
}  // namespace

FootballGame* FootballGame::create() { return engine::createObject<FootballGame>(); }

float FootballGame::arrowStepFor(int difficulty) { return kArrowSteps[clampedDifficulty(difficulty)]; }

float FootballGame::goalkeeperStepFor(int difficulty) { return kGoalkeeperSteps[clampedDifficulty(difficulty)]; }

float FootballGame::shotAngleForArrow(float rotation) {
    return static_cast<float>((90.0 - rotation) * 3.14159265 / 180.0);
}

FootballGame::Outcome FootballGame::outcomeAtGoalLine(float x, float ballWidth, bool keeperMeetsBall) {
    const float d = ballWidth / 2 - 2;  // half-width of a post, as the ball sees it
    // The left-post test leaves out both its edges, the right-post test keeps its outer one.
    if (kLeftPostX - d < x && x < kLeftPostX + d) return Outcome::LeftPost;
    if (kRightPostX - d < x && x <= kRightPostX + d) return Outcome::RightPost;
    if (kLeftPostX + d <= x && x <= kRightPostX - d) return keeperMeetsBall ? Outcome::Saved : Outcome::Goal;
    return Outcome::Wide;
}

bool FootballGame::init() {
    if (!engine::Layer::init()) return false;
    GameManager* game = GameManager::singleton();
    const int difficulty = game->getDifficulty();

    engine::Sprite* background = engine::Sprite::create("9FootballGame/background.jpg");
    background->setPosition(160, 240);
    background->setVisible(true);
    addChild(background, 0);

    goalkeeper = engine::Sprite::create("9FootballGame/goalkeeper.png");
    goalkeeper->setPosition(160, 350);
    goalkeeper->setVisible(true);
    addChild(goalkeeper, 3);

    ball = engine::Sprite::create("9FootballGame/ball.png");
    ball->setPosition(160, 40);
    ball->setVisible(true);
    addChild(ball, 1);

    aimArrow = engine::Sprite::create("9FootballGame/arrow.png");
    aimArrow->setPosition(160, 40);
    aimArrow->setAnchorPoint({0.5f, 0.12f});
    aimArrow->setVisible(true);
    addChild(aimArrow, 2);

    shootItem = engine::MenuItemImage::create("9FootballGame/shootButton.png", "9FootballGame/shootButtonPressed.png",
                                              "9FootballGame/shootButtonPressed.png", this,
                                              &FootballGame::shootButtonPressed);
    shootItem->setPosition(260, 60);
    engine::Menu* menu = engine::Menu::create(shootItem);
    menu->setPosition(0, 0);
    addChild(menu, 1);

    auto* caption = engine::LabelTTF::create(game->getCurrentDictionary()->stringForKey("shootButton"),
                                             "Fonts/DroidSans.ttf", 16);
    caption->setColor({0, 0, 0});
    caption->setPosition(260, 60);
    addChild(caption, 2);

    // 160 → 220 → 160 → 100 → 160, and 0° → −35° → 0° → +35° → 0°.
    const float walk = goalkeeperStepFor(difficulty);
    goalkeeper->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(walk, {kWalk, 0}), engine::MoveBy::create(walk, {-kWalk, 0}),
        engine::MoveBy::create(walk, {-kWalk, 0}), engine::MoveBy::create(walk, {kWalk, 0}))));
    const float swing = arrowStepFor(difficulty);
    aimArrow->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::RotateBy::create(swing, -kSwing), engine::RotateBy::create(swing, kSwing),
        engine::RotateBy::create(swing, kSwing), engine::RotateBy::create(swing, -kSwing))));

    scheduleUpdate();
    setTouchEnabled(true);  // only the shoot button reacts; the layer claims nothing
    game->playSoundEffect("Sounds/large_stadium.mp3", true);
    shotAngle = 0;
    shotTaken = false;
    shotDecided = false;
    return true;
}

void FootballGame::onExit() {
    engine::AudioEngine::shared().stopAllEffects();  // ends the looping crowd
    engine::Layer::onExit();
}

void FootballGame::shootButtonPressed(engine::Ref*) {
    GameManager::singleton()->playSoundEffect(kKick, false);
    const float rotation = aimArrow->getRotation();
    aimArrow->stopAllActions();
    aimArrow->setVisible(false);
    shootItem->setEnabled(false);  // one shot only
    shotTaken = true;
    shotAngle = shotAngleForArrow(rotation);
    shotDirection = {std::cos(shotAngle), std::sin(shotAngle)};
}

void FootballGame::update(float dt) {
    if (!shotTaken) return;
    // Below the line the ball keeps flying, also after a bounce has been decided.
    // The bounce (a one-frame move-by back down, repeated) and this step up then
    // combine on the ball: their upward and downward parts cancel, the sideways
    // parts add, so the ball drifts along the goal line and off the screen.
    if (ball->getPositionY() < kGoalLineY) {
        ball->setPosition(ball->getPosition() + shotDirection * (kShotSpeed * dt));
        return;
    }
    if (shotDecided) return;
    decideShot(dt);
}

void FootballGame::decideShot(float dt) {
    GameManager::singleton()->playSoundEffect(kKick, false);
    const bool keeperMeetsBall = goalkeeper->boundingBox().intersectsRect(ball->boundingBox());
    const Outcome outcome = outcomeAtGoalLine(ball->getPositionX(), ball->getContentSize().width, keeperMeetsBall);
    bool won = false;
    switch (outcome) {
        case Outcome::Goal:
            ball->runAction(engine::MoveBy::create(dt, shotDirection * (kShotSpeed * dt)));
            won = true;
            break;
        case Outcome::Wide:
            ball->runAction(
                engine::RepeatForever::create(engine::MoveBy::create(dt, shotDirection * (kWideSpeed * dt))));
            break;
        case Outcome::LeftPost:
        case Outcome::RightPost:
        case Outcome::Saved: {
            const engine::Vec2 back{shotDirection.x, -shotDirection.y};
            ball->runAction(engine::RepeatForever::create(engine::MoveBy::create(dt, back * (kShotSpeed * dt))));
            break;
        }
    }
    shotDecided = true;
    engine::Scene* scene = engine::Director::shared().getRunningScene();
    if (auto* overlay = scene ? dynamic_cast<CommonLayer*>(scene->getChildByTag(kOverlayTag)) : nullptr)
        overlay->endMinigameShowTitle(won);
}
