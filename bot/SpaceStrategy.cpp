// The bot on Space: it watches the falling meteors (how far each fell since
// the last frame gives its speed), and every few frames drags the rocket a
// short way towards the nearest column where no meteor will reach it within
// the next second, checking the way there too. It keeps the rocket's height.
#include <algorithm>
#include <cmath>
#include <map>

#include "bot/Autoplay.h"
#include "bot/SceneReading.h"
#include "engine/Sprite.h"

namespace bot {

namespace {

const char* const kRocketFrames[] = {"5SpaceGame/rocket.png", "5SpaceGame/rocket2.png"};
const char* const kMeteor = "5SpaceGame/shot.png";
constexpr float kMeteorRadius = 14;     // the rock's look, a point to spare
constexpr float kMargin = 6;            // kept clear around the rocket's picture
constexpr float kStep = 12;             // points the finger moves a frame
constexpr int kDragFrames = 4;          // moves of one drag before the finger lifts
// The finger also spends a frame going down and one lifting: the rocket's speed over a drag.
constexpr float kGlide = kStep * kDragFrames / (kDragFrames + 2);
constexpr int kHorizon = 70;            // frames looked ahead
constexpr float kDefaultFall = 3.6f;    // points a frame, until a meteor's speed is seen
constexpr float kMinX = 22, kMaxX = 298; // rocket centres kept on screen

class SpaceStrategy : public Strategy {
public:
    void reset() override {
        lastY_.clear();
        meteors_.clear();
        rocket_ = nullptr;
    }

    void observe(const View& view) override {
        std::vector<engine::Sprite*> sprites;
        collectSprites(view.screen, sprites);
        meteors_.clear();
        rocket_ = nullptr;
        std::map<const engine::Node*, float> seenY;
        for (engine::Sprite* sprite : sprites) {
            if (showsPicture(sprite, kRocketFrames[0]) || showsPicture(sprite, kRocketFrames[1])) {
                rocket_ = sprite;
                continue;
            }
            if (!showsPicture(sprite, kMeteor) || !isShown(sprite)) continue;
            const engine::Vec2 at = onScreen(sprite);
            seenY[sprite] = at.y;
            float fall = kDefaultFall;
            if (auto it = lastY_.find(sprite); it != lastY_.end() && it->second > at.y) fall = it->second - at.y;
            meteors_.push_back({at, fall});
        }
        lastY_ = std::move(seenY);
    }

    std::optional<Gesture> chooseGesture(const View&) override {
        if (!rocket_ || meteors_.empty()) return std::nullopt;
        const engine::Vec2 from = onScreen(rocket_);
        const engine::Rect box = rocket_->boundingBox();
        const float halfWidth = box.size.width / 2 + kMeteorRadius + kMargin;
        const float below = from.y - box.minY() + kMeteorRadius + kMargin;
        const float above = box.maxY() - from.y + kMeteorRadius + kMargin;

        // The frame the rocket, gliding from `from` to x = target, first comes near a meteor (kHorizon: never).
        auto firstContact = [&](float target) {
            for (int t = 0; t < kHorizon; ++t) {
                const float step = std::min(kGlide * static_cast<float>(t), std::fabs(target - from.x));
                const float x = from.x + (target > from.x ? step : -step);
                for (const Meteor& m : meteors_) {
                    const float y = m.at.y - m.fall * static_cast<float>(t);
                    if (std::fabs(m.at.x - x) < halfWidth && y > from.y - below && y < from.y + above) return t;
                }
            }
            return kHorizon;
        };
        const int stay = firstContact(from.x);
        if (stay == kHorizon) return std::nullopt;  // nothing coming: keep still
        // The nearest column that stays clear; failing that, the one reached latest.
        float best = from.x;
        int bestContact = stay;
        float bestDistance = 0;
        for (float x = kMinX; x <= kMaxX; x += 4) {
            const int contact = firstContact(x);
            const float distance = std::fabs(x - from.x);
            if (contact > bestContact || (contact == bestContact && contact == kHorizon && distance < bestDistance)) {
                best = x;
                bestContact = contact;
                bestDistance = distance;
            }
        }
        if (best == from.x) return std::nullopt;
        Gesture path{from};
        engine::Vec2 at = from;
        for (int i = 0; i < kDragFrames && at.x != best; ++i) {
            at.x = best > at.x ? std::min(best, at.x + kStep) : std::max(best, at.x - kStep);
            path.push_back(at);
        }
        return path;
    }

private:
    struct Meteor {
        engine::Vec2 at;
        float fall;  // points a frame
    };
    std::map<const engine::Node*, float> lastY_;  // keys compared only, never used
    std::vector<Meteor> meteors_;
    engine::Sprite* rocket_ = nullptr;  // seen this frame
};

}  // namespace

std::unique_ptr<Strategy> makeSpaceStrategy() { return std::make_unique<SpaceStrategy>(); }

}  // namespace bot
