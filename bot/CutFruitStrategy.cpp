// The bot on Cut the fruit: it watches the whole fruits in flight (how far
// each moved since the last frame gives its speed), and once one is over the
// open part of the screen it swipes across it: the finger goes down just
// beside the fruit and its moves land where the fruit will be in the next two
// frames, so a move falls inside the fruit's picture.
#include <algorithm>
#include <cmath>
#include <map>

#include "bot/Autoplay.h"
#include "bot/SceneReading.h"
#include "engine/Sprite.h"

namespace bot {

namespace {

const char* const kWholeFruits[] = {"4CutFruitGame/kiwi1.png", "4CutFruitGame/nectarine1.png",
                                    "4CutFruitGame/pineapple1.png"};
// Where a finger may land: on screen and below the overlay's strip (it claims y > 430).
constexpr float kMinX = 3, kMaxX = 317, kMinY = 3, kMaxY = 424;
constexpr engine::Vec2 kLeadIn{-16, 10};  // where the finger goes down, from the first target

bool isWholeFruit(const engine::Sprite* sprite) {
    for (const char* path : kWholeFruits)
        if (showsPicture(sprite, path)) return true;
    return false;
}

bool reachable(engine::Vec2 p) { return p.x >= kMinX && p.x <= kMaxX && p.y >= kMinY && p.y <= kMaxY; }

class CutFruitStrategy : public Strategy {
public:
    void reset() override {
        last_.clear();
        fruits_.clear();
    }

    void observe(const View& view) override {
        std::vector<engine::Sprite*> sprites;
        collectSprites(view.screen, sprites);
        fruits_.clear();
        std::map<const engine::Node*, engine::Vec2> seen;
        for (engine::Sprite* sprite : sprites) {
            if (!isWholeFruit(sprite) || !isShown(sprite)) continue;
            const engine::Vec2 at = onScreen(sprite);
            seen[sprite] = at;
            // A fruit seen for the first time has no speed yet: it waits for the next look.
            if (auto it = last_.find(sprite); it != last_.end()) {
                fruits_.push_back({at, at - it->second});
            }
        }
        last_ = std::move(seen);
    }

    std::optional<Gesture> chooseGesture(const View&) override {
        for (const Fruit& fruit : fruits_) {
            // The moves come after the next frame and the one after: the fruit is there then.
            const engine::Vec2 first = fruit.at + fruit.step;
            const engine::Vec2 second = fruit.at + fruit.step * 2;
            if (!reachable(first) || !reachable(second)) continue;
            const engine::Vec2 down{std::clamp(first.x + kLeadIn.x, kMinX, kMaxX),
                                    std::clamp(first.y + kLeadIn.y, kMinY, kMaxY)};
            return Gesture{down, first, second};
        }
        return std::nullopt;
    }

private:
    struct Fruit {
        engine::Vec2 at;
        engine::Vec2 step;  // points a frame
    };
    std::map<const engine::Node*, engine::Vec2> last_;  // keys compared only, never used
    std::vector<Fruit> fruits_;
};

}  // namespace

std::unique_ptr<Strategy> makeCutFruitStrategy() { return std::make_unique<CutFruitStrategy>(); }

}  // namespace bot
