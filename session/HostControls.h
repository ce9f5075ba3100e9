// The host's own controls around the game, the same for every program that
// hosts it: the navigation strip (Back; Quit on the main menu; "?" for the
// controls), a right click as back, Esc on the main menu asking to quit, F1
// outside a minigame listing the controls, the gamepads, the hint of how
// this machine tilts on the card of a minigame played by tilting, and a
// first-run hint of back and fullscreen (once per data folder). None of it
// is the game's drawing: the game's trace changes only by the keys it sends.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "host/local/ControlsText.h"
#include "host/local/HostChrome.h"

namespace host {
class HostOverlay;
}

namespace session {

class Gamepads;
class InputRouter;
class MotionSources;

// Minigames played by tilting the device (those whose layer reads the accelerometer).
bool minigameIsTilted(int id);

struct HostControlsConfig {
    host::Machine machine = host::Machine::Desktop;
    bool strip = false;     // the navigation strip shows
    bool canQuit = false;   // the program can end itself (a window; a page cannot)
    std::string dataDir;    // where the first-run hint is remembered ("" : never shown)
    std::function<bool()> spanish;
    std::function<double()> nowMs;
    std::function<void()> quit;  // the player confirmed quitting
};

class HostControls {
public:
    // The first-run hint's file in the data folder.
    static constexpr const char* kHintsFile = "host/hints.txt";
    static constexpr double kFirstRunHintMs = 6000;

    HostControls(HostControlsConfig config, host::HostOverlay& overlay, InputRouter& router, MotionSources& motion);
    ~HostControls();

    host::HostChrome& chrome() { return chrome_; }
    Gamepads& gamepads() { return *gamepads_; }

    // Before a frame: the strip's place in an output of `pixels`; the game's view gets the frame returned.
    engine::Size layoutFor(engine::Size pixels);
    // After a frame: the running scene's layers (class names) decide the strip's buttons and the hints.
    void sceneIs(const std::vector<std::string>& layers, int minigameId);

    // The finger on the strip: true when the strip takes it.
    bool pointerDown(engine::Vec2 px);
    bool pointerMove(engine::Vec2 px);
    bool pointerUp(engine::Vec2 px);
    bool fingerOnStrip() const { return fingerOnStrip_; }

    // Esc: the back key, and on the main menu the question whether to quit.
    void escape();
    // F1: the controls outside a minigame; in a minigame's frame, the menu key.
    void help();
    void askToQuit();
    void showControls();

private:
    host::ControlsText texts() const;
    void pressed(host::StripButton b);
    void startFirstRunHint();

    HostControlsConfig config_;
    host::HostOverlay& overlay_;
    InputRouter& router_;
    MotionSources& motion_;
    host::HostChrome chrome_;
    std::unique_ptr<Gamepads> gamepads_;
    bool onMainMenu_ = false;
    bool inMinigameFrame_ = false;
    bool tiltScene_ = false;       // a tilted minigame's card or the minigame itself
    bool stripTurnedTiltOn_ = false;  // mouse tilt was switched on with the strip
    bool fingerOnStrip_ = false;
    host::StripButton downOn_ = host::StripButton::None;
    double firstRunHintUntil_ = -1;
    bool firstRunChecked_ = false;
    std::string banner_;
};

}  // namespace session
