// A gamepad an input file plays (its pad- lines), made with SDL's virtual
// joystick: SDL sees a controller plugged in, its sticks moved and its
// buttons pressed, and the game hears of it through the same events as of a
// real pad. No device is needed.
#pragma once

#include <SDL.h>

#include "session/InputScript.h"

namespace session {

class VirtualPad {
public:
    VirtualPad() = default;
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // One pad- event of an input file; false (with a log line) when SDL has no virtual joystick to give.
    bool play(const InputEvent& event);
    bool connected() const { return joystick_ != nullptr; }

private:
    void connect();
    void disconnect();
    void stick(SDL_GameControllerAxis x, SDL_GameControllerAxis y, double fx, double fy);

    SDL_Joystick* joystick_ = nullptr;
    int deviceIndex_ = -1;
    bool initialised_ = false;
};

}  // namespace session
