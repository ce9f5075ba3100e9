// Accelerometer ball: a ball sits at the top of a board with a goal hole near
// the bottom left corner. Tilt the device to roll it around the blocks into
// the hole: reaching the hole wins at once; if the time runs out first, the
// minigame is lost.
#pragma once

#include "engine/Geometry.h"
#include "engine/Input.h"
#include "engine/Layer.h"

namespace engine {
class Sprite;
}

// The smallest of four values, the earliest winning a tie; -1 when none is at
// most all the others (only with values that do not compare, such as NaN).
float minor(float a, float b, float c, float d);

class AccelerometerBallGame : public engine::Layer {
public:
    static constexpr int kMaxObstacles = 5;
    static constexpr engine::Vec2 kGoal{53, 67};
    static constexpr float kGoalHalfSide = 5;        // the goal area is the 10 x 10 square around the goal
    static constexpr double kPointsPerG = 9.81;       // displacement per unit of acceleration per sample
    static constexpr float kMarginX = 25, kMarginY = 35;
    static constexpr engine::Vec2 kBallStart{160, 410};

    // One obstacle of a layout: its picture and centre.
    struct ObstaclePlace {
        const char* picture;
        engine::Vec2 centre;
    };
    // The obstacles for a level (its layout is the level modulo 5), in the order they are tested.
    static int obstacleLayoutFor(int level, const ObstaclePlace** places);

    // Where one sample moves a ball of `ballSize` from `at` on a window of
    // `window`, kept inside the margins (before any obstacle pushes it).
    static engine::Vec2 rolledPosition(engine::Vec2 at, double ax, double ay, engine::Size ballSize,
                                       engine::Size window);
    // Where a ball of `ballSize` at `at` goes when it overlaps an obstacle
    // centred at `centre` of `size`: flush against the nearest side, the sides
    // preferred top, bottom, right, left on equal distances.
    static engine::Vec2 pushedOut(engine::Vec2 at, engine::Size ballSize, engine::Vec2 centre, engine::Size size);
    // Inside the goal area, edges included.
    static bool inGoal(engine::Vec2 at);

    static AccelerometerBallGame* create();
    bool init() override;
    void update(float dt) override;
    void didAccelerate(const engine::Acceleration& sample) override;

    engine::Sprite* getBall() const { return ball; }
    engine::Sprite* getObstacle(int i) const { return obstacles[i]; }
    int getObstaclesCount() const { return obstaclesCount; }
    bool isGoalReached() const { return goalReached; }

private:
    engine::Sprite* ball = nullptr;  // children of the layer, not owned
    engine::Sprite* obstacles[kMaxObstacles] = {};
    int obstaclesCount = 0;
    bool goalReached = false;
};
