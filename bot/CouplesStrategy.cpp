// The bot on Couples: a player with a perfect memory. It remembers the
// picture of every card it has seen face up, turns unknown cards to learn
// them, and completes a couple as soon as it knows where both halves lie.
// It tracks its own taps, since a card just tapped still shows its back
// for the tenth of a second the flip takes.
#include <map>
#include <string>
#include <vector>

#include "bot/Autoplay.h"
#include "bot/SceneReading.h"
#include "engine/Sprite.h"

namespace bot {

namespace {

const char* const kBack = "8CouplesGame/back.png";
const char* const kPictures[] = {"8CouplesGame/couple1.png", "8CouplesGame/couple2.png",
                                 "8CouplesGame/couple3.png"};
constexpr int kBusyFrames = 40;        // a failed pair blinks 0.5 s, then turns back in 0.1 s
constexpr int kPictureWaitFrames = 30; // a tap whose card never turned missed

int pictureOf(const engine::Sprite* sprite) {
    for (int k = 0; k < 3; ++k)
        if (showsPicture(sprite, kPictures[k])) return k;
    return -1;
}

class CouplesStrategy : public Strategy {
public:
    void reset() override {
        slots_.clear();
        first_ = -1;
    }

    void observe(const View& view) override {
        frame_ = view.framesOnScreen;
        std::vector<engine::Sprite*> sprites;
        collectSprites(view.screen, sprites);
        if (slots_.empty())
            for (engine::Sprite* sprite : sprites)
                if (showsPicture(sprite, kBack)) slots_.push_back({onScreen(sprite)});
        for (Slot& slot : slots_) {
            slot.backShown = false;
            slot.frontShown = false;
        }
        std::map<int, std::vector<int>> shownByPicture;
        for (engine::Sprite* sprite : sprites) {
            const bool back = showsPicture(sprite, kBack);
            const int picture = back ? -1 : pictureOf(sprite);
            if ((!back && picture < 0) || !isShown(sprite)) continue;
            const int s = slotAt(onScreen(sprite));
            if (s < 0) continue;
            if (back) {
                slots_[s].backShown = true;
            } else {
                slots_[s].frontShown = true;
                slots_[s].picture = picture;
                shownByPicture[picture].push_back(s);
            }
        }
        // Two equal pictures face up at once are a found couple: they stay so.
        for (auto& [picture, shown] : shownByPicture)
            if (shown.size() == 2)
                for (int s : shown) slots_[s].matched = true;
    }

    std::optional<engine::Vec2> chooseTap(const View&) override {
        if (first_ >= 0) {
            if (slots_[first_].picture < 0) {
                if (frame_ - slots_[first_].tappedAt > kPictureWaitFrames) first_ = -1;  // missed
                return std::nullopt;  // look at the first picture before choosing the second
            }
            int second = pick(slots_[first_].picture, first_);
            if (second < 0) return std::nullopt;
            const bool couple = slots_[second].picture == slots_[first_].picture;
            tap(second);
            if (!couple) slots_[first_].busyUntil = slots_[second].busyUntil = frame_ + kBusyFrames;
            const int chosen = second;
            first_ = -1;
            return slots_[chosen].at;
        }
        // A known couple first, else a card not seen yet, else any card.
        int choice = -1;
        for (int s = 0; s < static_cast<int>(slots_.size()) && choice < 0; ++s)
            if (free(s) && slots_[s].picture >= 0 && pick(slots_[s].picture, s, true) >= 0) choice = s;
        if (choice < 0) choice = pick(-1, -1);
        if (choice < 0) return std::nullopt;
        tap(choice);
        first_ = choice;
        return slots_[choice].at;
    }

private:
    struct Slot {
        engine::Vec2 at;
        bool backShown = false;
        bool frontShown = false;
        int picture = -1;  // remembered from the last time it was face up
        bool matched = false;
        int tappedAt = -1000;
        int busyUntil = -1;
    };

    int slotAt(engine::Vec2 at) const {
        for (int s = 0; s < static_cast<int>(slots_.size()); ++s)
            if ((slots_[s].at - at).length() < 1) return s;
        return -1;
    }

    // Face down, not tapped a moment ago, not waiting to turn back.
    bool free(int s) const {
        const Slot& slot = slots_[s];
        return slot.backShown && !slot.frontShown && !slot.matched && frame_ >= slot.busyUntil &&
               frame_ - slot.tappedAt > kPictureWaitFrames;
    }

    // A free card other than `except`: one showing `picture` if known; unless
    // `onlyThat`, else an unknown one, else any.
    int pick(int picture, int except, bool onlyThat = false) const {
        const int n = static_cast<int>(slots_.size());
        for (int s = 0; s < n; ++s)
            if (s != except && free(s) && picture >= 0 && slots_[s].picture == picture) return s;
        if (onlyThat) return -1;
        for (int s = 0; s < n; ++s)
            if (s != except && free(s) && slots_[s].picture < 0) return s;
        for (int s = 0; s < n; ++s)
            if (s != except && free(s)) return s;
        return -1;
    }

    void tap(int s) {
        slots_[s].tappedAt = frame_;
    }

    std::vector<Slot> slots_;
    int first_ = -1;
    int frame_ = 0;
};

}  // namespace

std::unique_ptr<Strategy> makeCouplesStrategy() { return std::make_unique<CouplesStrategy>(); }

}  // namespace bot
