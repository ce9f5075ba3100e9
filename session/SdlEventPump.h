// Turns SDL's events into the game's input: the mouse or the first finger
// as the single touch, Esc/Backspace and a controller's B as the back key,
// F1/Menu and Start as the menu key, the tilt keys, mouse tilt (F2) and a
// controller's motion sensor as the accelerometer, F11/Alt+Enter for
// fullscreen; a minimised or unfocused window sends the game to the background.
#pragma once

namespace session {

class GameWindow;
class InputRouter;
class MotionSources;

class SdlEventPump {
public:
    SdlEventPump(GameWindow& window, InputRouter& router, MotionSources& motion)
        : window_(window), router_(router), motion_(motion) {}
    // Handles every pending event; false once the window is asked to close.
    bool poll();

private:
    void windowEvent(unsigned char event);
    void keyEvent(int keycode, bool down, bool repeat, unsigned short mod);

    GameWindow& window_;
    InputRouter& router_;
    MotionSources& motion_;
    bool mouseDown_ = false;
    long long fingerId_ = -1;  // the touch-screen finger that is the single touch
    bool quit_ = false;
};

}  // namespace session
