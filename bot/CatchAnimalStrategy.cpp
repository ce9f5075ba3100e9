// The bot on Catch the animal: watch the lion pace, and cut the rope with
// one quick swipe across it when the lion will be under the cage as it lands:
// the lion's step carried forward over the swipe and the cage's fall.
#include <cmath>
#include <map>

#include "bot/Autoplay.h"
#include "bot/SceneReading.h"
#include "engine/Sprite.h"

namespace bot {

namespace {

constexpr float kLandingY = 60;        // where the cage comes to rest
constexpr float kFallGain = 15.0f / 60;  // the fall step gained each frame
constexpr int kSwipeFrames = 2;        // a two-point swipe: down, one move, then up
constexpr float kSwipeHalf = 40;       // half the swipe's length, across the rope
constexpr float kSlack = 2;            // how near the aim must be (one lion step)

// Frames from the cut to the landing for a cage at y.
int fallFrames(float y) {
    int frames = 0;
    float speed = 0;
    while (y > kLandingY && frames < 600) {
        speed += kFallGain;
        y -= speed;
        ++frames;
    }
    return frames;
}

class CatchAnimalStrategy : public Strategy {
public:
    void reset() override {
        haveLion_ = false;
        cut_ = false;
    }

    void observe(const View& view) override {
        rope_ = nullptr;
        cage_ = nullptr;
        engine::Sprite* lion = nullptr;
        std::vector<engine::Sprite*> sprites;
        collectSprites(view.screen, sprites);
        for (engine::Sprite* sprite : sprites) {
            if (!isShown(sprite)) continue;
            if (showsPicture(sprite, "2CatchAnimalGame/ropeEntire.png")) rope_ = sprite;
            if (showsPicture(sprite, "2CatchAnimalGame/cageBig.png") ||
                showsPicture(sprite, "2CatchAnimalGame/cageLittle.png"))
                cage_ = sprite;
            if (showsPicture(sprite, "2CatchAnimalGame/lion1.png") ||
                showsPicture(sprite, "2CatchAnimalGame/lion2.png"))
                lion = sprite;
        }
        if (!lion) return;
        const engine::Vec2 at = onScreen(lion);
        if (haveLion_ && std::fabs(at.x - lionAt_.x) > 0) lionStep_ = at.x - lionAt_.x;
        lionAt_ = at;
        haveLion_ = true;
    }

    std::optional<Gesture> chooseGesture(const View&) override {
        if (cut_ || !rope_ || !cage_ || !haveLion_ || lionStep_ == 0) return std::nullopt;
        const engine::Vec2 cage = onScreen(cage_);
        // The lion walks through the frames of the swipe and of the fall but
        // the one it lands in.
        const int lead = kSwipeFrames + fallFrames(cage.y) - 1;
        const float landsAt = lionAt_.x + lionStep_ * static_cast<float>(lead);
        if (std::fabs(landsAt - cage.x) > kSlack) return std::nullopt;
        const engine::Vec2 rope = onScreen(rope_);
        cut_ = true;
        return Gesture{{rope.x - kSwipeHalf, rope.y}, {rope.x + kSwipeHalf, rope.y}};
    }

private:
    engine::Sprite* rope_ = nullptr;  // seen this frame, compared and read only
    engine::Sprite* cage_ = nullptr;
    engine::Vec2 lionAt_;
    float lionStep_ = 0;
    bool haveLion_ = false;
    bool cut_ = false;
};

}  // namespace

std::unique_ptr<Strategy> makeCatchAnimalStrategy() { return std::make_unique<CatchAnimalStrategy>(); }

}  // namespace bot
