// The bot on Accelerometer ball: tilt the ball around the blocks into the
// hole. Every frame it looks where the ball and the blocks are, lays a grid
// of places the ball's centre can take (inside the board's rim, a little
// clear of every block), walks it back from the hole, and tilts toward a
// point a few steps ahead on that path: far enough for about one sample's
// roll, never through a block. Near the hole it tilts by exactly what
// brings the centre onto it, so the ball cannot jump over the hole.
#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "bot/Autoplay.h"
#include "bot/SceneReading.h"
#include "engine/Sprite.h"

namespace bot {

namespace {

const char* const kBall = "7AccelerometerBallGame/ball.png";
const char* const kObstaclePrefix = "7AccelerometerBallGame/obstacle";
const engine::Vec2 kHole{53, 67};  // where the hole is drawn on the board
constexpr float kRimX = 25, kRimY = 35;
constexpr float kBoardW = 320, kBoardH = 480;
constexpr double kPointsPerG = 9.81;
constexpr float kCell = 2;        // grid step in points
constexpr float kClearance = 3;   // kept between the ball and a block
constexpr float kLongestRoll = 9; // points a sample rolls at most (a little under 1 g)
constexpr int kCols = static_cast<int>(kBoardW / kCell), kRows = static_cast<int>(kBoardH / kCell);

bool isObstacle(const engine::Sprite* sprite) {
    for (int i = 2; i <= 5; ++i)
        if (showsPicture(sprite, std::string(kObstaclePrefix) + std::to_string(i) + ".png")) return true;
    return false;
}

class AccelerometerBallStrategy : public Strategy {
public:
    std::optional<Tilt> chooseTilt(const View& view) override {
        std::vector<engine::Sprite*> sprites;
        collectSprites(view.screen, sprites);
        const engine::Sprite* ball = nullptr;
        blocks_.clear();
        for (const engine::Sprite* sprite : sprites) {
            if (!isShown(sprite)) continue;
            if (showsPicture(sprite, kBall)) ball = sprite;
            else if (isObstacle(sprite)) blocks_.push_back(sprite->boundingBox());
        }
        if (!ball) return std::nullopt;
        half_ = {ball->getContentSize().width / 2, ball->getContentSize().height / 2};
        const engine::Vec2 at = ball->getPosition();

        engine::Vec2 aim = kHole;
        if ((kHole - at).length() > kLongestRoll) aim = pathPointAhead(at);
        return tiltToward(at, aim);
    }

private:
    bool isFree(engine::Vec2 c) const {
        if (c.x < half_.x + kRimX || c.x > kBoardW - half_.x - kRimX) return false;
        if (c.y < half_.y + kRimY || c.y > kBoardH - half_.y - kRimY) return false;
        const engine::Rect body(c.x - half_.x - kClearance, c.y - half_.y - kClearance,
                                2 * (half_.x + kClearance), 2 * (half_.y + kClearance));
        for (const engine::Rect& block : blocks_)
            if (block.intersectsRect(body)) return false;
        return true;
    }
    static engine::Vec2 centreOf(int col, int row) { return {(col + 0.5f) * kCell, (row + 0.5f) * kCell}; }
    static int colOf(float x) { return std::clamp(static_cast<int>(x / kCell), 0, kCols - 1); }
    static int rowOf(float y) { return std::clamp(static_cast<int>(y / kCell), 0, kRows - 1); }

    // Steps to the hole from every free cell (a breadth-first walk from the hole's cell).
    // The blocks seldom move: the walk is made again only when they or the
    // ball's size have changed since the last one (it costs a frame's budget
    // on a slow phone, every frame).
    void walkFromHole() {
        if (!steps_.empty() && walkedBlocks_ == blocks_ && walkedHalf_ == half_) return;
        walkedBlocks_ = blocks_;
        walkedHalf_ = half_;
        steps_.assign(kCols * kRows, -1);
        // Each cell looked at once, not once from every neighbour.
        std::vector<char> free(kCols * kRows);
        for (int id = 0; id < kCols * kRows; ++id) free[id] = isFree(centreOf(id % kCols, id / kCols)) ? 1 : 0;
        std::deque<int> queue;
        const int start = rowOf(kHole.y) * kCols + colOf(kHole.x);
        steps_[start] = 0;
        queue.push_back(start);
        while (!queue.empty()) {
            const int cell = queue.front();
            queue.pop_front();
            const int col = cell % kCols, row = cell / kCols;
            const int next[4][2] = {{col + 1, row}, {col - 1, row}, {col, row + 1}, {col, row - 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[0] >= kCols || n[1] < 0 || n[1] >= kRows) continue;
                const int id = n[1] * kCols + n[0];
                if (steps_[id] >= 0 || !free[id]) continue;
                steps_[id] = steps_[cell] + 1;
                queue.push_back(id);
            }
        }
    }

    bool clearLine(engine::Vec2 from, engine::Vec2 to) const {
        const int samples = static_cast<int>((to - from).length()) + 1;
        for (int i = 1; i <= samples; ++i)
            if (!isFree(from + (to - from) * (static_cast<float>(i) / samples))) return false;
        return true;
    }

    // The farthest point down the path within one roll that the ball reaches in a straight line.
    engine::Vec2 pathPointAhead(engine::Vec2 at) {
        walkFromHole();
        int cell = -1;
        // The ball's own cell, or the nearest cell on the way when it sits too close to a block.
        for (int r = 0; r <= 8 && cell < 0; ++r) {
            int best = -1;
            for (int dr = -r; dr <= r; ++dr)
                for (int dc = -r; dc <= r; ++dc) {
                    const int col = colOf(at.x) + dc, row = rowOf(at.y) + dr;
                    if (col < 0 || col >= kCols || row < 0 || row >= kRows) continue;
                    const int id = row * kCols + col;
                    if (steps_[id] >= 0 && (best < 0 || steps_[id] < steps_[best])) best = id;
                }
            cell = best;
        }
        if (cell < 0) return kHole;  // nowhere known to go: roll straight for the hole
        engine::Vec2 aim = centreOf(cell % kCols, cell / kCols);
        while (steps_[cell] > 0) {
            int next = -1;
            const int col = cell % kCols, row = cell / kCols;
            const int around[4][2] = {{col + 1, row}, {col - 1, row}, {col, row + 1}, {col, row - 1}};
            for (const auto& n : around) {
                if (n[0] < 0 || n[0] >= kCols || n[1] < 0 || n[1] >= kRows) continue;
                const int id = n[1] * kCols + n[0];
                if (steps_[id] == steps_[cell] - 1) next = id;
            }
            const engine::Vec2 there = centreOf(next % kCols, next / kCols);
            if ((there - at).length() > kLongestRoll || !clearLine(at, there)) break;
            aim = there;
            cell = next;
        }
        return aim;
    }

    static Tilt tiltToward(engine::Vec2 at, engine::Vec2 aim) {
        double x = (aim.x - at.x) / kPointsPerG, y = (aim.y - at.y) / kPointsPerG;
        const double length = std::sqrt(x * x + y * y), most = kLongestRoll / kPointsPerG;
        if (length > most) {
            x *= most / length;
            y *= most / length;
        }
        return Tilt{x, y, -std::sqrt(std::max(0.0, 1 - x * x - y * y))};
    }

    std::vector<engine::Rect> blocks_;
    engine::Vec2 half_;
    std::vector<int> steps_;
    std::vector<engine::Rect> walkedBlocks_;  // the blocks and ball steps_ was walked for
    engine::Vec2 walkedHalf_;
};

}  // namespace

std::unique_ptr<Strategy> makeAccelerometerBallStrategy() { return std::make_unique<AccelerometerBallStrategy>(); }

}  // namespace bot
