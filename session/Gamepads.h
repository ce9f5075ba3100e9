// Gamepads as the game's input: the left stick or the D-pad tilts the device
// (up to the tilt keys' 0.5 g), the right stick moves a pointer the host
// draws (hidden again when the mouse moves) with A as the finger, B is the
// back key and Start the menu key; a motion sensor, where the pad has one,
// is the accelerometer. Pads come and go while the game runs (SDL's
// CONTROLLERDEVICEADDED and REMOVED).
#pragma once

#include <SDL.h>

#include <map>
#include <optional>

#include "engine/Geometry.h"

namespace host {
class HostChrome;
}

namespace session {

class InputRouter;
class MotionSources;

class Gamepads {
public:
    // Below this share of a stick's travel it counts as left alone.
    static constexpr double kDeadZone = 0.2;
    // The pointer crosses the output's height in this many seconds at full tilt of the right stick.
    static constexpr double kPointerCrossSeconds = 1.2;

    Gamepads(InputRouter& router, MotionSources& motion, host::HostChrome& chrome);
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // One of SDL's controller events; false for any other event.
    bool handle(const SDL_Event& event);
    // Takes SDL's queued controller events (and only those), for a program
    // whose own event loop has not run since the pads last changed.
    void takeQueuedEvents();
    // Once a frame: the pointer follows the right stick across an output of `pixels`.
    void step(double seconds, engine::Size pixels);
    // The mouse moved: the pointer hides until the right stick moves again.
    void mouseMoved();

    std::size_t connected() const { return pads_.size(); }

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        double axes[SDL_CONTROLLER_AXIS_MAX] = {};
        bool dpad[4] = {};  // up, down, left, right
    };
    void added(int deviceIndex);
    void removed(SDL_JoystickID id);
    void button(SDL_JoystickID id, Uint8 button, bool down);
    void updateTilt();
    void showPointer(engine::Size pixels);

    InputRouter& router_;
    MotionSources& motion_;
    host::HostChrome& chrome_;
    std::map<SDL_JoystickID, Pad> pads_;
    std::optional<engine::Vec2> pointer_;  // output pixels, while shown
    engine::Size pixels_{640, 960};
    bool fingerDown_ = false;
};

// The stick's reading (-1..1) past the dead zone, rescaled to -1..1.
double stickPast(double reading);

}  // namespace session
