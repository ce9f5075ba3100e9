// The bot on the penalty: watches the arrow swing and the goalkeeper walk,
// and presses shoot when the arrow points into the goal mouth and the keeper
// will be well away from where the ball crosses the line.
#include <cmath>
#include <optional>

#include "bot/Autoplay.h"
#include "bot/SceneReading.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

namespace bot {

namespace {

constexpr float kPi = 3.14159265f;
constexpr engine::Vec2 kSpot{160, 40};
constexpr float kGoalLine = 320;
constexpr float kShotStep = 800.0f / 60;  // points a frame
constexpr float kSwing = 35;              // the arrow turns between −35° and +35°
constexpr float kKeeperLeft = 100, kKeeperRight = 220;
constexpr float kMouthHalf = 85;          // aim no further from the middle (posts at ±112)
constexpr float kSpareRoom = 10;          // points kept between keeper and ball

// A value moving at `speed` a frame inside [low, high], turning at the ends, `frames` later.
float carryForward(float at, float speed, float low, float high, int frames) {
    for (int i = 0; i < frames; ++i) {
        at += speed;
        if (at > high) { at = 2 * high - at; speed = -speed; }
        if (at < low) { at = 2 * low - at; speed = -speed; }
    }
    return at;
}

class FootballStrategy : public Strategy {
public:
    void reset() override { last_.reset(); now_.reset(); }

    void observe(const View& view) override {
        last_ = now_;
        now_.reset();
        std::vector<engine::Sprite*> sprites;
        collectSprites(view.screen, sprites);
        Sight sight;
        bool arrow = false, keeper = false, ball = false;
        for (engine::Sprite* sprite : sprites) {
            if (!isShown(sprite)) continue;
            if (showsPicture(sprite, "9FootballGame/arrow.png")) {
                sight.arrow = sprite->getRotation();
                arrow = true;
            } else if (showsPicture(sprite, "9FootballGame/goalkeeper.png")) {
                sight.keeperX = onScreen(sprite).x;
                sight.keeperHalf = sprite->boundingBox().size.width / 2;
                keeper = true;
            } else if (showsPicture(sprite, "9FootballGame/ball.png")) {
                sight.ballHalf = sprite->boundingBox().size.width / 2;
                ball = true;
            }
        }
        if (arrow && keeper && ball) now_ = sight;
    }

    std::optional<engine::Vec2> chooseTap(const View& view) override {
        if (!now_ || !last_) return std::nullopt;
        engine::MenuItemImage* shoot = findButton(view.screen, {"9FootballGame/shootButton.png"});
        if (!shoot) return std::nullopt;
        // The finger lands now and lifts after the next frame: the shot leaves then.
        const float turn = now_->arrow - last_->arrow;
        const float rotation = carryForward(now_->arrow, turn, -kSwing, kSwing, 1);
        const float angle = (90 - rotation) * kPi / 180;
        const float rise = std::sin(angle) * kShotStep;
        if (rise <= 0) return std::nullopt;
        const float crossX = kSpot.x + (kGoalLine - kSpot.y) / std::tan(angle);
        if (std::fabs(crossX - kSpot.x) > kMouthHalf) return std::nullopt;
        const int flight = static_cast<int>(std::ceil((kGoalLine - kSpot.y) / rise));
        const float walk = now_->keeperX - last_->keeperX;
        const float keeperX = carryForward(now_->keeperX, walk, kKeeperLeft, kKeeperRight, flight + 2);
        if (std::fabs(keeperX - crossX) < now_->keeperHalf + now_->ballHalf + kSpareRoom) return std::nullopt;
        return onScreen(shoot);
    }

private:
    struct Sight {
        float arrow = 0;
        float keeperX = 0;
        float keeperHalf = 0;
        float ballHalf = 0;
    };
    std::optional<Sight> last_, now_;
};

}  // namespace

std::unique_ptr<Strategy> makeFootballStrategy() { return std::make_unique<FootballStrategy>(); }

}  // namespace bot
