// The bot on Whack-a-mole: watch every mole from where it first shows up (its
// hole), and once it has risen into sight tap its head, the mole that came up
// first before the others. A mole showing the hit picture is left alone.
#include <map>

#include "bot/Autoplay.h"
#include "bot/SceneReading.h"
#include "engine/Sprite.h"

namespace bot {

namespace {

const char* const kMole = "12WhackAMoleGame/mole.png";
constexpr float kInSight = 8;   // risen this far above its hole, a mole shows over the lip
constexpr float kHeadDepth = 14; // the head lies this far under the mole's top edge

class WhackAMoleStrategy : public Strategy {
public:
    void reset() override {
        seen_.clear();
        target_.reset();
    }

    void observe(const View& view) override {
        std::vector<engine::Sprite*> sprites;
        collectSprites(view.screen, sprites);
        target_.reset();
        int earliest = 0;
        for (engine::Sprite* sprite : sprites) {
            if (!showsPicture(sprite, kMole)) continue;
            // The top edge where a mole was first seen is the edge of its hole.
            const engine::Vec2 top = onScreen(sprite);
            auto [it, fresh] = seen_.try_emplace(sprite, Track{top.y, view.framesOnScreen});
            if (fresh || !isShown(sprite) || top.y < it->second.holeY + kInSight) continue;
            if (!target_ || it->second.since < earliest) {
                earliest = it->second.since;
                target_ = engine::Vec2{top.x, top.y - kHeadDepth};
            }
        }
    }

    std::optional<engine::Vec2> chooseTap(const View&) override { return target_; }

private:
    struct Track {
        float holeY;
        int since;  // frame it was first seen
    };
    std::map<const engine::Node*, Track> seen_;  // keys compared only, never used
    std::optional<engine::Vec2> target_;
};

}  // namespace

std::unique_ptr<Strategy> makeWhackAMoleStrategy() { return std::make_unique<WhackAMoleStrategy>(); }

}  // namespace bot
