// Gamepads as the game's input (see Gamepads.h).
#include "session/Gamepads.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "host/local/HostChrome.h"
#include "session/InputRouter.h"
#include "session/Motion.h"

namespace session {

// Turns SDL's controller events into device tilt, a finger on a drawn pointer, and the back and
// menu keys. Each open pad keeps its last axes and D-pad state under its instance id, and a change
// to the left stick or D-pad recomputes one tilt from all pads together. The right stick is only
// stored when its event comes; step() applies it once a frame, so the pointer's speed follows time
// and not the event rate. The pointer and its finger are shared by all pads.
double stickPast(double v) {
    const double a = std::fabs(v);
    if (a <= Gamepads::kDeadZone) return 0;
    // Rescaling makes the value grow from 0 at the dead zone's edge instead of jumping to 0.2: a
    // reading of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and -0.6 gives -0.5.
    return std::copysign(std::min(1.0, (a - Gamepads::kDeadZone) / (1 - Gamepads::kDeadZone)), v);
}

Gamepads::Gamepads(InputRouter& router, MotionSources& motion, host::HostChrome& chrome)
    : router_(router), motion_(motion), chrome_(chrome) {}

Gamepads::~Gamepads() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
}

void Gamepads::added(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    // Later events name the pad by this instance id, not by the device index it was opened with,
    // so the map is keyed by it.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (pads_.count(id)) {  // SDL may announce a pad opened already
        // SDL counts the opens of one controller, so this close undoes only the open above and the
        // pad in the map stays usable.
        SDL_GameControllerClose(controller);
        return;
    }
    pads_[id].controller = controller;
    const char* name = SDL_GameControllerName(controller);
    engine::log("desktop: gamepad connected: %s", name ? name : "controller");
    // SDL sends no sensor events until the sensor is enabled.
    if (SDL_GameControllerHasSensor(controller, SDL_SENSOR_ACCEL) &&
        SDL_GameControllerSetSensorEnabled(controller, SDL_SENSOR_ACCEL, SDL_TRUE) == 0)
        engine::log("desktop: %s: its motion sensor is the accelerometer", name ? name : "controller");
}

void Gamepads::removed(SDL_JoystickID id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->second.controller);
    // Erased before updateTilt(), so a direction held on the pad as it went no longer counts.
    pads_.erase(it);
    engine::log("desktop: gamepad disconnected");
    motion_.clearController();
    updateTilt();
    if (pads_.empty()) {
        // A finger held with A is lifted where it is; the pointer goes with the last pad.
        if (fingerDown_ && pointer_) router_.pointerUp(*pointer_, true);
        fingerDown_ = false;
        pointer_.reset();
        chrome_.setPointer(std::nullopt);
    }
}

void Gamepads::updateTilt() {
    // The strongest push on each axis over every pad; the D-pad pushes fully.
    double x = 0, y = 0;
    for (const auto& [id, pad] : pads_) {
        double px = stickPast(pad.axes[SDL_CONTROLLER_AXIS_LEFTX]);
        double py = -stickPast(pad.axes[SDL_CONTROLLER_AXIS_LEFTY]);  // SDL's y grows downward
        // Opposite directions held together cancel out and leave the stick's own value on that
        // axis.
        if (pad.dpad[2] != pad.dpad[3]) px = pad.dpad[3] ? 1 : -1;
        if (pad.dpad[0] != pad.dpad[1]) py = pad.dpad[0] ? 1 : -1;
        // The larger push wins and pushes are not added: 0.5 on one pad and -0.8 on another give
        // -0.8.
        if (std::fabs(px) > std::fabs(x)) x = px;
        if (std::fabs(py) > std::fabs(y)) y = py;
    }
    if (x == 0 && y == 0) motion_.setStick(std::nullopt);
    else motion_.setStick(tiltedBy(x * KeyTilt::kMaxTilt, y * KeyTilt::kMaxTilt));
}

void Gamepads::showPointer(engine::Size pixels) {
    if (!pointer_) pointer_ = engine::Vec2{pixels.width / 2, pixels.height / 2};
    chrome_.setPointer(pointer_);
}

void Gamepads::button(SDL_JoystickID id, Uint8 b, bool down) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    Pad& pad = it->second;
    switch (b) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: pad.dpad[0] = down; updateTilt(); return;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: pad.dpad[1] = down; updateTilt(); return;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: pad.dpad[2] = down; updateTilt(); return;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: pad.dpad[3] = down; updateTilt(); return;
        default: break;
    }
    if (b == SDL_CONTROLLER_BUTTON_A) {
        // A press that only brings the pointer up leaves fingerDown_ false, so its release sends
        // nothing to the router.
        if (down && !fingerDown_) {
            // The first press shows where the finger is; the next ones touch there.
            if (!pointer_ || !chrome_.pointer()) {
                showPointer(pixels_);
                return;
            }
            fingerDown_ = true;
            router_.pointerDown(*pointer_, true);
        } else if (!down && fingerDown_) {
            fingerDown_ = false;
            // fingerDown_ is set only while pointer_ holds a position, and pointer_ is reset only
            // together with it, so there is a value to read here.
            router_.pointerUp(*pointer_, true);
        }
        return;
    }
    if (!down) return;
    if (b == SDL_CONTROLLER_BUTTON_B) router_.key(engine::Key::Back, true);
    else if (b == SDL_CONTROLLER_BUTTON_START) router_.key(engine::Key::Menu, true);
}

bool Gamepads::handle(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_CONTROLLERDEVICEADDED: added(ev.cdevice.which); return true;
        // For a removal SDL's `which` is the instance id; for an addition it is the device index.
        case SDL_CONTROLLERDEVICEREMOVED: removed(ev.cdevice.which); return true;
        case SDL_CONTROLLERAXISMOTION: {
            auto it = pads_.find(ev.caxis.which);
            if (it == pads_.end() || ev.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) return true;
            // SDL's axis runs from -32768 to 32767, so the lowest value would come out just under
            // -1 without the limit.
            it->second.axes[ev.caxis.axis] = std::max(-1.0, ev.caxis.value / 32767.0);
            if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) updateTilt();
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            button(ev.cbutton.which, ev.cbutton.button, ev.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERSENSORUPDATE:
            if (ev.csensor.sensor == SDL_SENSOR_ACCEL) motion_.setController(fromControllerSensor(ev.csensor.data));
            return true;
        case SDL_CONTROLLERDEVICEREMAPPED:
        case SDL_CONTROLLERTOUCHPADDOWN:
        case SDL_CONTROLLERTOUCHPADMOTION:
        case SDL_CONTROLLERTOUCHPADUP: return true;
        default: return false;
    }
}

void Gamepads::takeQueuedEvents() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    // Peeping alone does not gather new input from the devices, so the queue is filled first.
    SDL_PumpEvents();
    SDL_Event ev;
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERSENSORUPDATE) > 0) handle(ev);
}

void Gamepads::step(double seconds, engine::Size pixels) {
    // Kept for button(), which centres a pointer first shown with A and is not told the size
    // itself.
    pixels_ = pixels;
    double rx = 0, ry = 0;
    for (const auto& [id, pad] : pads_) {
        // Unlike the tilt, the right sticks add up: two pads pushed the same way move the pointer
        // faster.
        rx += stickPast(pad.axes[SDL_CONTROLLER_AXIS_RIGHTX]);
        ry += stickPast(pad.axes[SDL_CONTROLLER_AXIS_RIGHTY]);
    }
    if (rx == 0 && ry == 0) {
        if (pointer_ && chrome_.pointer()) chrome_.setPointer(pointer_);
        return;
    }
    showPointer(pixels);
    // On an output 960 pixels high the full speed is 960 / 1.2 = 800 pixels a second, so half a
    // push over a 0.01 s frame moves 4 pixels. A negative time counts as 0.
    const double speed = pixels.height / kPointerCrossSeconds * std::max(0.0, seconds);
    pointer_->x = static_cast<float>(std::clamp(pointer_->x + rx * speed, 0.0, static_cast<double>(pixels.width - 1)));
    pointer_->y = static_cast<float>(std::clamp(pointer_->y + ry * speed, 0.0, static_cast<double>(pixels.height - 1)));
    chrome_.setPointer(pointer_);
    if (fingerDown_) router_.pointerMove(*pointer_, true);
}

// Only the drawn pointer goes: pointer_ keeps its position, so the right stick or A brings it back
// where it was. A held finger is lifted first, and the later release of A then does nothing.
void Gamepads::mouseMoved() {
    if (!chrome_.pointer()) return;
    if (fingerDown_ && pointer_) router_.pointerUp(*pointer_, true);
    fingerDown_ = false;
    chrome_.setPointer(std::nullopt);
}

}  // namespace session
