// The bot on Find the face: read which picture the panel's sample shows, find
// the one face of the crowd that shows the same picture and tap the middle of
// it. Overlapping faces do not matter: only the target's own box counts.
#include <cstdio>
#include <optional>
#include <vector>

#include "bot/Autoplay.h"
#include "bot/SceneReading.h"
#include "engine/Sprite.h"

namespace bot {

namespace {

constexpr int kFaces = 20;
constexpr float kPanelBottom = 340; // the panel's sample lies above this, every crowd face below

// The face number a picture shows, 0 when it is no face.
int faceShown(const engine::Sprite* sprite) {
    for (int n = 1; n <= kFaces; ++n) {
        char path[40];
        std::snprintf(path, sizeof path, "11WhereIsWallyGame/%d.png", n);
        if (showsPicture(sprite, path)) return n;
    }
    return 0;
}

class WhereIsWallyStrategy : public Strategy {
public:
    void observe(const View& view) override {
        target_.reset();
        std::vector<engine::Sprite*> sprites;
        collectSprites(view.screen, sprites);
        int wanted = 0;
        for (engine::Sprite* sprite : sprites)
            if (isShown(sprite) && onScreen(sprite).y > kPanelBottom)
                if (const int n = faceShown(sprite)) wanted = n;
        if (wanted == 0) return;
        for (engine::Sprite* sprite : sprites) {
            const engine::Vec2 corner = onScreen(sprite);
            if (corner.y >= kPanelBottom || faceShown(sprite) != wanted) continue;
            // A blinking face may be out of sight for a moment; it is still where it was.
            const engine::Size size = sprite->getContentSize();
            target_ = engine::Vec2(corner.x + size.width / 2, corner.y + size.height / 2);
        }
    }

    std::optional<engine::Vec2> chooseTap(const View&) override { return target_; }

private:
    std::optional<engine::Vec2> target_;
};

}  // namespace

std::unique_ptr<Strategy> makeWhereIsWallyStrategy() { return std::make_unique<WhereIsWallyStrategy>(); }

}  // namespace bot
