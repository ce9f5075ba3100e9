// A gamepad an input file plays (see VirtualPad.h).
#include "session/VirtualPad.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace session {

namespace {

// Plays the pad events of an input file on an SDL virtual joystick. play() takes one event at a
// time: it plugs the pad in when needed, queues that event unless it was only a connect, and
// otherwise sets an axis or a button. While the queue holds anything, later events join it.
// playWaiting() replays the queue and has to run before the frame's new events to keep the order.
// A null joystick_ means no pad is plugged in.
SDL_GameControllerButton sdlButton(PadButton b) {
    switch (b) {
        case PadButton::A: return SDL_CONTROLLER_BUTTON_A;
        case PadButton::B: return SDL_CONTROLLER_BUTTON_B;
        case PadButton::X: return SDL_CONTROLLER_BUTTON_X;
        case PadButton::Y: return SDL_CONTROLLER_BUTTON_Y;
        case PadButton::Back: return SDL_CONTROLLER_BUTTON_BACK;
        case PadButton::Start: return SDL_CONTROLLER_BUTTON_START;
        case PadButton::Up: return SDL_CONTROLLER_BUTTON_DPAD_UP;
        case PadButton::Down: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        case PadButton::Left: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        case PadButton::Right: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    }
    return SDL_CONTROLLER_BUTTON_INVALID;
}

Sint16 axisValue(double f) { return static_cast<Sint16>(std::lround(std::clamp(f, -1.0, 1.0) * 32767)); }

}  // namespace

VirtualPad::~VirtualPad() { disconnect(); }

void VirtualPad::connect() {
    if (joystick_) return;
    if (!initialised_) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            engine::log("desktop: no virtual gamepad (%s)", SDL_GetError());
            return;
        }
        initialised_ = true;
    }
    // No hats are asked for, since the D-pad goes out as buttons; the axis and button counts cover
    // SDL's controller enums, whose values then serve as indexes.
    deviceIndex_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                             SDL_CONTROLLER_BUTTON_MAX, 0);
    if (deviceIndex_ < 0) {
        engine::log("desktop: no virtual gamepad (%s)", SDL_GetError());
        return;
    }
    joystick_ = SDL_JoystickOpen(deviceIndex_);
    if (!joystick_) {
        // Without a handle the device could not be driven, so it is unplugged again and a later
        // pad event can retry.
        SDL_JoystickDetachVirtual(deviceIndex_);
        deviceIndex_ = -1;
    }
}

void VirtualPad::disconnect() {
    if (!joystick_) return;
    // Detaching looks the device up by its index now, which moves when other pads come and go.
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id && SDL_JoystickIsVirtual(i)) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    deviceIndex_ = -1;
}

void VirtualPad::stick(SDL_GameControllerAxis x, SDL_GameControllerAxis y, double fx, double fy) {
    SDL_JoystickSetVirtualAxis(joystick_, x, axisValue(fx));
    SDL_JoystickSetVirtualAxis(joystick_, y, axisValue(-fy));  // files say y up; SDL's y grows downward
}

void VirtualPad::playWaiting() {
    // waiting_ must be empty before the replay, because play() only queues while it holds
    // anything. A disconnect followed by a press in the queue plugs a new pad in, and the press
    // waits for the next call.
    std::vector<InputEvent> due = std::move(waiting_);
    waiting_.clear();
    for (const InputEvent& e : due) play(e);
}

bool VirtualPad::play(const InputEvent& e) {
    if (!waiting_.empty()) {  // in order, after what waits
        waiting_.push_back(e);
        return true;
    }
    if (e.kind == InputKind::PadDisconnect) {
        // Handled before the connect step, so a disconnect never plugs a pad in.
        disconnect();
        return true;
    }
    if (!joystick_) {
        connect();  // any pad event plugs the pad in first
        if (!joystick_) return false;
        if (e.kind != InputKind::PadConnect) waiting_.push_back(e);
        return true;
    }
    switch (e.kind) {
        case InputKind::PadLeftStick: stick(SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY, e.x, e.y); break;
        case InputKind::PadRightStick: stick(SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY, e.x, e.y); break;
        case InputKind::PadPress:
        case InputKind::PadRelease:
            SDL_JoystickSetVirtualButton(joystick_, sdlButton(static_cast<PadButton>(static_cast<int>(e.x))),
                                         e.kind == InputKind::PadPress ? 1 : 0);
            break;
        // A connect while the pad is already in lands here and changes nothing.
        default: break;
    }
    return true;
}

}  // namespace session
