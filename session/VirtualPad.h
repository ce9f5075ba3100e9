// A gamepad an input file plays (its pad- lines), made with SDL's virtual
// joystick: SDL sees a controller plugged in, its sticks moved and its
// buttons pressed, and the game hears of it through the same events as of a
// real pad. No device is needed.
#pragma once

#include <SDL.h>

#include <vector>

#include "session/InputScript.h"

namespace session {

class VirtualPad {
public:
    VirtualPad() = default;
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // One pad- event of an input file; false (with a log line) when SDL has no virtual joystick to give.
    // The event that plugs the pad in waits for the next frame: SDL's
    // controllers take what a pad holds when they open as its starting state.
    bool play(const InputEvent& event);
    // At the start of each frame's script: what waited for the pad to be seen.
    void playWaiting();
    bool connected() const { return joystick_ != nullptr; }

private:
    void connect();
    void disconnect();
    void stick(SDL_GameControllerAxis x, SDL_GameControllerAxis y, double fx, double fy);

    SDL_Joystick* joystick_ = nullptr;
    std::vector<InputEvent> waiting_;
    int deviceIndex_ = -1;
    bool initialised_ = false;
};

}  // namespace session
