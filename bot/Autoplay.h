// The autoplay bot. After every frame it is shown the running scene and
// answers with the input a player would give before the next frame: touches
// at places it reads from the scene graph (what is drawn where, what is
// visible) and key presses. It never calls into the game's logic.
//
// What to do on a screen is a strategy, chosen by the className() of the
// screen's layer (the minigame layer under the overlay, tag 0, or the only
// layer of a menu screen). Minigames without a strategy are left alone.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {
class Node;
class Scene;
}

namespace bot {

struct InputEvent {
    enum class Kind { TouchDown, TouchMove, TouchUp, Back, Tilt };
    Kind kind = Kind::TouchDown;
    engine::Vec2 at;  // design points, origin bottom left
    int id = 0;
    double x = 0, y = 0, z = 0;  // Tilt: the device's acceleration in g
};

// A finger's path: down at the first point, one move a frame through the
// others, up at the last.
using Gesture = std::vector<engine::Vec2>;

// How the device is held, in g (a level device lying flat is (0, 0, -1)).
struct Tilt {
    double x = 0, y = 0, z = -1;
};

struct Options {
    bool revive = true;        // on the game-over screen: revive when the button is on, else home
    int reactionFrames = 12;   // frames a new screen is looked at before the first move
    int leadFrames = 1;        // how far ahead a moving target is aimed at
    bool playMinigames = true; // false: sit still through every minigame
};

// What a strategy sees: the screen's layer, the frame count on it, and the options.
struct View {
    engine::Scene* scene = nullptr;
    engine::Node* screen = nullptr;
    int framesOnScreen = 0;
    const Options* options = nullptr;
};

class Strategy {
public:
    virtual ~Strategy() = default;
    // A new screen of this kind appeared.
    virtual void reset() {}
    // Every frame the screen is up, whether or not the finger is free.
    virtual void observe(const View&) {}
    // Where to tap now, if anywhere (asked when the finger is free).
    virtual std::optional<engine::Vec2> chooseTap(const View&) { return std::nullopt; }
    // A swipe or drag to make now, if any (asked before chooseTap).
    virtual std::optional<Gesture> chooseGesture(const View&) { return std::nullopt; }
    // How to hold the device this frame, if it matters (asked every frame).
    virtual std::optional<Tilt> chooseTilt(const View&) { return std::nullopt; }
};

class Autoplay {
public:
    explicit Autoplay(Options options = {});
    ~Autoplay();

    // Looks at the scene as it was drawn after a frame; returns the input for the gap before the next.
    std::vector<InputEvent> step(engine::Scene* scene);

    void setStrategy(const std::string& className, std::unique_ptr<Strategy> strategy);
    Strategy* strategyFor(const std::string& className) const;
    // The class name of the screen shown, "" when there is none.
    static std::string screenClassName(engine::Scene* scene);
    static engine::Node* screenLayer(engine::Scene* scene);

    int tapsMade() const { return taps_; }

private:
    Options options_;
    std::map<std::string, std::unique_ptr<Strategy>> strategies_;
    engine::Node* lastScreen_ = nullptr;  // compared only, never used
    int framesOnScreen_ = 0;
    bool fingerDown_ = false;
    engine::Vec2 fingerAt_;
    Gesture gesture_;             // the path being drawn, empty when none
    std::size_t gestureNext_ = 0;  // its next point
    int taps_ = 0;
};

// The strategies the bot knows.
std::unique_ptr<Strategy> makeMainMenuStrategy();
std::unique_ptr<Strategy> makePlayMenuStrategy();
std::unique_ptr<Strategy> makeGameOverStrategy();
std::unique_ptr<Strategy> makeFliesStrategy();
std::unique_ptr<Strategy> makeCatchAnimalStrategy();
std::unique_ptr<Strategy> makeDontMoveStrategy();
std::unique_ptr<Strategy> makeAccelerometerBallStrategy();
std::unique_ptr<Strategy> makeCalculatorStrategy();
std::unique_ptr<Strategy> makeCouplesStrategy();
std::unique_ptr<Strategy> makeOrderingStrategy();
std::unique_ptr<Strategy> makeFootballStrategy();
std::unique_ptr<Strategy> makeWhereIsWallyStrategy();
std::unique_ptr<Strategy> makeWhackAMoleStrategy();
std::unique_ptr<Strategy> makeSpaceStrategy();
std::unique_ptr<Strategy> makeCutFruitStrategy();

}  // namespace bot
