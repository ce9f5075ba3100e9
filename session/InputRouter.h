// The single finger, the keys and the accelerometer on their way to the
// game: to the host's overlay while it shows, to nobody while the game is
// in the background, else through the engine's dispatchers. It also keeps
// why the game is in the background (it is while any reason holds).
#pragma once

#include <memory>
#include <string>

#include "session/InputScript.h"
#include "session/Motion.h"
#include "engine/Geometry.h"
#include "engine/Input.h"

namespace host {
class HostOverlay;
}

namespace session {

class HostControls;
class InputRecorder;

class InputRouter {
public:
    enum Reason : unsigned { Minimised = 1, FocusLost = 2, HostOverlay = 4, Scripted = 8 };

    InputRouter(host::HostOverlay& overlay, MotionSources& motion, InputRecorder& recorder);
    ~InputRouter();

    // Positions are in view pixels (origin top left). Everything the game
    // is given is written to --record's file, whoever gave it (the player, an
    // input file, the bot), so that the file plays the same run again;
    // `player` says who it was.
    void pointerDown(engine::Vec2 px, bool player);
    void pointerMove(engine::Vec2 px, bool player);
    void pointerUp(engine::Vec2 px, bool player);
    // The system took the finger away (a gesture, the window losing the
    // pointer mid-press): the touch ends as no press ("cancel").
    void pointerCancel(bool player);
    void key(engine::Key key, bool player);
    // While the host's sign-in fields show they take the keyboard's text
    // (never recorded: it may be a password). session/OverlayTyping.cpp.
    bool typing() const;
    void typeText(const std::string& utf8);
    enum class TextEdit { Erase, NextField, Submit };
    void editText(TextEdit edit);
    // The host's own controls (the strip, Esc, F1), when the program has them.
    void setHostControls(HostControls* controls) { controls_ = controls; }
    HostControls* hostControls() const { return controls_; }
    // A right click: the back key wherever it is (recorded as "back").
    void rightClick(engine::Vec2 px, bool player);
    // Esc: the back key, or on the main menu the quit question ("escape").
    void escape(bool player);
    // F1: the controls, or in a minigame the menu key ("f1").
    void help(bool player);
    // A key the host's own controls send (the strip's Back, Esc, F1): the
    // record holds the control itself, so the key is not written again.
    void hostKey(engine::Key key);
    // The current motion as the accelerometer's sample, at most 60 a second
    // of game time as a phone's sensor reports, whatever the display's rate:
    // the ball rolls a step a sample, so a 120 Hz screen must not roll it twice as fast.
    void deliverMotion(double nowMs);

    // Minimised, FocusLost and Scripted are input and are recorded (one
    // "background" when the first begins, one "foreground" when the last ends).
    void setBackgroundReason(Reason reason, bool on);
    bool holds(Reason reason) const { return (reasons_ & reason) != 0; }
    bool inBackground() const { return reasons_ != 0; }

private:
    void record(InputEvent e);

    host::HostOverlay& overlay_;
    MotionSources& motion_;
    InputRecorder& recorder_;
    HostControls* controls_ = nullptr;
    static constexpr unsigned kInputReasons = Minimised | FocusLost | Scripted;
    unsigned reasons_ = 0;
    bool fingerDown_ = false;  // the finger as given (down to up), whatever it touches
    std::unique_ptr<engine::Touch> touch_;  // the finger on the game, while down
    bool fingerOnOverlay_ = false;
    double nextSampleMs_ = 0;  // when the accelerometer's next sample is due
};

}  // namespace session
