// Penalty: an arrow swings above the ball, the goalkeeper walks to and fro in
// front of the goal; press the shoot button once to kick the ball where the
// arrow points. A goal between the posts past the keeper wins; the keeper, a
// post, a wide shot or no shot before the time runs out loses.
#pragma once

#include "engine/Geometry.h"
#include "engine/Layer.h"

namespace engine {
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine

class FootballGame : public engine::Layer {
public:
    // Where the ball meets the goal line.
    enum class Outcome { Goal, LeftPost, RightPost, Saved, Wide };

    static constexpr float kGoalLineY = 320;
    static constexpr float kLeftPostX = 48;
    static constexpr float kRightPostX = 272;
    static constexpr float kShotSpeed = 800;  // points per second
    static constexpr float kWideSpeed = 500;

    static FootballGame* create();
    bool init() override;
    void update(float dt) override;
    void onExit() override;
    void shootButtonPressed(engine::Ref* sender);

    // The shot's direction in radians, counter-clockwise from +x, for an arrow
    // turned `rotation` degrees clockwise from straight up.
    static float shotAngleForArrow(float rotation);
    // The outcome for a ball of width `ballWidth` whose centre crosses the goal
    // line at `x`; `keeperMeetsBall` tells whether the two boxes intersect then.
    static Outcome outcomeAtGoalLine(float x, float ballWidth, bool keeperMeetsBall);
    // Seconds of one arrow swing and of one goalkeeper walk at a difficulty.
    static float arrowStepFor(int difficulty);
    static float goalkeeperStepFor(int difficulty);

    engine::Sprite* getGoalkeeper() const { return goalkeeper; }
    engine::Sprite* getBall() const { return ball; }
    engine::Sprite* getAimArrow() const { return aimArrow; }
    engine::MenuItemImage* getShootItem() const { return shootItem; }
    float getShotAngle() const { return shotAngle; }
    bool isShotTaken() const { return shotTaken; }
    bool isShotDecided() const { return shotDecided; }
    engine::Vec2 getShotDirection() const { return shotDirection; }

private:
    void decideShot(float dt);

    engine::Sprite* goalkeeper = nullptr;  // children of the layer, not owned
    engine::Sprite* ball = nullptr;
    engine::Sprite* aimArrow = nullptr;
    engine::MenuItemImage* shootItem = nullptr;
    float shotAngle = 0;
    bool shotTaken = false;
    bool shotDecided = false;
    engine::Vec2 shotDirection;
};
