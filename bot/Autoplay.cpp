// The bot's loop: one look at the scene per frame, at most one finger, a short
// reaction time on every new screen, and the strategy table.
#include "bot/Autoplay.h"

#include "engine/Layer.h"
#include "engine/Node.h"

namespace bot {

namespace {
constexpr int kMinigameTag = 0;

// Screens the bot still works through when told to sit out the minigames.
bool isMenuScreen(const std::string& name) { return name == "Menu" || name == "MenuPlay" || name == "GameOver"; }
}

Autoplay::Autoplay(Options options) : options_(options) {
    setStrategy("Menu", makeMainMenuStrategy());
    setStrategy("MenuPlay", makePlayMenuStrategy());
    setStrategy("GameOver", makeGameOverStrategy());
    setStrategy("FliesGame", makeFliesStrategy());
    setStrategy("CatchAnimalGame", makeCatchAnimalStrategy());
    setStrategy("DontMoveGame", makeDontMoveStrategy());
    setStrategy("AccelerometerBallGame", makeAccelerometerBallStrategy());
    setStrategy("CalculatorGame", makeCalculatorStrategy());
    setStrategy("CouplesGame", makeCouplesStrategy());
    setStrategy("OrderingGame", makeOrderingStrategy());
    setStrategy("FootballGame", makeFootballStrategy());
    setStrategy("WhereIsWallyGame", makeWhereIsWallyStrategy());
    setStrategy("WhackAMoleGame", makeWhackAMoleStrategy());
    setStrategy("SpaceGame", makeSpaceStrategy());
    setStrategy("CutFruitGame", makeCutFruitStrategy());
}

Autoplay::~Autoplay() = default;

void Autoplay::setStrategy(const std::string& className, std::unique_ptr<Strategy> strategy) {
    strategies_[className] = std::move(strategy);
}

Strategy* Autoplay::strategyFor(const std::string& className) const {
    auto it = strategies_.find(className);
    return it == strategies_.end() ? nullptr : it->second.get();
}

engine::Node* Autoplay::screenLayer(engine::Scene* scene) {
    if (!scene) return nullptr;
    // A minigame or card lies under the overlay as tag 0; a menu screen is the scene's only layer.
    if (engine::Node* minigame = scene->getChildByTag(kMinigameTag)) return minigame;
    return scene->getChildren().empty() ? nullptr : scene->getChildren().front();
}

std::string Autoplay::screenClassName(engine::Scene* scene) {
    engine::Node* layer = screenLayer(scene);
    return layer ? layer->className() : std::string();
}

std::vector<InputEvent> Autoplay::step(engine::Scene* scene) {
    std::vector<InputEvent> events;
    engine::Node* screen = screenLayer(scene);
    if (screen != lastScreen_) {
        lastScreen_ = screen;
        framesOnScreen_ = 0;
        if (Strategy* s = screen ? strategyFor(screen->className()) : nullptr) s->reset();
    } else {
        ++framesOnScreen_;
    }
    Strategy* strategy = screen ? strategyFor(screen->className()) : nullptr;
    View view{scene, screen, framesOnScreen_, &options_};
    if (strategy) strategy->observe(view);
    const bool acting = screen && strategy && framesOnScreen_ >= options_.reactionFrames &&
                        (options_.playMinigames || isMenuScreen(screen->className()));
    if (acting) {
        if (auto tilt = strategy->chooseTilt(view))
            events.push_back({InputEvent::Kind::Tilt, {}, 0, tilt->x, tilt->y, tilt->z});
    }
    // A path being drawn goes on one point a frame, then the finger lifts.
    if (!gesture_.empty()) {
        if (gestureNext_ < gesture_.size()) {
            fingerAt_ = gesture_[gestureNext_++];
            events.push_back({InputEvent::Kind::TouchMove, fingerAt_, 0});
        } else {
            events.push_back({InputEvent::Kind::TouchUp, fingerAt_, 0});
            gesture_.clear();
            fingerDown_ = false;
        }
        return events;
    }
    // A finger that went down is lifted in the next gap, where it is: a tap.
    if (fingerDown_) {
        events.push_back({InputEvent::Kind::TouchUp, fingerAt_, 0});
        fingerDown_ = false;
        return events;
    }
    if (!acting) return events;
    if (auto path = strategy->chooseGesture(view); path && !path->empty()) {
        gesture_ = std::move(*path);
        gestureNext_ = 1;
        fingerAt_ = gesture_.front();
        fingerDown_ = true;
        events.push_back({InputEvent::Kind::TouchDown, fingerAt_, 0});
        ++taps_;
        return events;
    }
    if (auto at = strategy->chooseTap(view)) {
        events.push_back({InputEvent::Kind::TouchDown, *at, 0});
        fingerDown_ = true;
        fingerAt_ = *at;
        ++taps_;
    }
    return events;
}

}  // namespace bot
