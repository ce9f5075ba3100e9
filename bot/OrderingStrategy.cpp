// The bot on Ordering: read the digits of the number pictures still on the
// table and tap the smallest one, in the middle of its picture.
#include <cstdio>
#include <string>

#include "bot/Autoplay.h"
#include "bot/SceneReading.h"
#include "engine/Sprite.h"

namespace bot {

namespace {

constexpr int kLargestNumber = 15;

// The number a picture shows, 0 when it is no number.
int numberShown(const engine::Sprite* sprite) {
    for (int n = 1; n <= kLargestNumber; ++n) {
        char path[32];
        std::snprintf(path, sizeof path, "10OrderingGame/%d.png", n);
        if (showsPicture(sprite, path)) return n;
    }
    return 0;
}

class OrderingStrategy : public Strategy {
public:
    void observe(const View& view) override {
        smallest_.reset();
        int best = 0;
        std::vector<engine::Sprite*> sprites;
        collectSprites(view.screen, sprites);
        for (engine::Sprite* sprite : sprites) {
            const int n = numberShown(sprite);
            if (n == 0 || !isShown(sprite)) continue;
            if (!smallest_ || n < best) {
                best = n;
                smallest_ = onScreen(sprite);
            }
        }
    }

    // The smallest number in sight is always the one expected next: a taken
    // number is hidden at once, and the bot never taps wrong, so nothing blinks.
    std::optional<engine::Vec2> chooseTap(const View&) override { return smallest_; }

private:
    std::optional<engine::Vec2> smallest_;
};

}  // namespace

std::unique_ptr<Strategy> makeOrderingStrategy() { return std::make_unique<OrderingStrategy>(); }

}  // namespace bot
