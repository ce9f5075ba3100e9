// The bot on Flies: squash the visible flies one tap at a time, aiming where
// each fly will be when the finger lands (its last step carried forward).
#include <algorithm>
#include <map>

#include "bot/Autoplay.h"
#include "bot/SceneReading.h"
#include "engine/Sprite.h"

namespace bot {

namespace {

const char* const kFlyFrames[] = {"1FliesGame/fly1.png", "1FliesGame/fly2.png", "1FliesGame/fly3.png"};
constexpr float kFieldTop = 429;   // above 430 the display strip takes the touch
constexpr float kLongestStep = 20; // anything longer was a wrap across the field

bool looksLikeFly(const engine::Sprite* sprite) {
    for (const char* frame : kFlyFrames)
        if (showsPicture(sprite, frame)) return true;
    return false;
}

class FliesStrategy : public Strategy {
public:
    void reset() override {
        seen_.clear();
        order_.clear();
    }

    void observe(const View& view) override {
        std::vector<engine::Sprite*> sprites;
        collectSprites(view.screen, sprites);
        std::map<const engine::Node*, Track> now;
        order_.clear();
        for (engine::Sprite* sprite : sprites) {
            if (!isShown(sprite) || !looksLikeFly(sprite)) continue;
            Track track{onScreen(sprite), {0, 0}};
            if (auto it = seen_.find(sprite); it != seen_.end()) {
                const engine::Vec2 step = track.at - it->second.at;
                track.step = step.length() <= kLongestStep ? step : it->second.step;
            }
            now[sprite] = track;
            order_.push_back(track);
        }
        seen_ = std::move(now);
    }

    std::optional<engine::Vec2> chooseTap(const View& view) override {
        if (order_.empty()) return std::nullopt;
        const Track& track = order_.front();
        engine::Vec2 aim = track.at + track.step * static_cast<float>(view.options->leadFrames);
        aim.x = std::clamp(aim.x, 0.0f, 320.0f);
        aim.y = std::clamp(aim.y, 0.0f, kFieldTop);
        return aim;
    }

private:
    struct Track {
        engine::Vec2 at;
        engine::Vec2 step;
    };
    std::map<const engine::Node*, Track> seen_;  // keys compared only, never used
    std::vector<Track> order_;                   // the flies seen last, in scene order
};

}  // namespace

std::unique_ptr<Strategy> makeFliesStrategy() { return std::make_unique<FliesStrategy>(); }

}  // namespace bot
