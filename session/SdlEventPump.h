// Turns SDL's events into the game's input: the mouse or the first finger
// as the single touch, a right click, Esc and Backspace as the back key (Esc
// on the main menu asks whether to quit), F1 for the controls (the menu key
// in a minigame), Menu as the menu key, the tilt keys and mouse tilt (F2) as
// the accelerometer, gamepads (session/Gamepads), F11/Alt+Enter for
// fullscreen; a minimised or unfocused window sends the game to the background.
// A press the system takes away (the window losing the pointer or the focus
// mid-press, the browser's touchcancel) ends as no press.
#pragma once

#include <vector>

#include "engine/Geometry.h"

namespace session {

class GameWindow;
class InputRouter;
class MotionSources;

class SdlEventPump {
public:
    SdlEventPump(GameWindow& window, InputRouter& router, MotionSources& motion)
        : window_(window), router_(router), motion_(motion) {}
    ~SdlEventPump();
    SdlEventPump(const SdlEventPump&) = delete;
    SdlEventPump& operator=(const SdlEventPump&) = delete;
    // Handles every pending event; false once the window is asked to close.
    bool poll();
    // The browser cancelled this touch (SDL reads it as a lifted finger).
    void noteCancelledFinger(long long fingerId) { cancelledFingers_.push_back(fingerId); }

private:
    void windowEvent(unsigned char event);
    void keyEvent(int keycode, bool down, bool repeat, unsigned short mod);
    bool onStrip(engine::Vec2 px) const;
    void typingKey(int keycode, unsigned short mod);
    void cancelPress();

    GameWindow& window_;
    InputRouter& router_;
    MotionSources& motion_;
    bool mouseDown_ = false;
    long long fingerId_ = -1;  // the touch-screen finger that is the single touch
    bool quit_ = false;
    std::vector<long long> cancelledFingers_;  // since the last poll
    bool hearsCancels_ = false;
    bool textInput_ = true;  // SDL starts with its text input on
};

}  // namespace session
