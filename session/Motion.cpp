// Motion sources of the desktop accelerometer (see Motion.h).
#include "session/Motion.h"

#include <algorithm>
#include <cmath>

namespace session {

Motion tiltedBy(double gx, double gy) {
    gx = std::clamp(gx, -1.0, 1.0);
    gy = std::clamp(gy, -1.0, 1.0);
    double rest = 1 - gx * gx - gy * gy;
    return {gx, gy, -std::sqrt(std::max(0.0, rest))};
}

Motion fromControllerSensor(const float a[3]) {
    // The sensor reads the push against gravity in the controller's axes
    // (+x right, +y up, +z toward the player); the phone reports gravity
    // itself in its own axes (+x right, +y toward the top edge, +z out of the
    // screen). Held level the controller is the phone lying on its back,
    // with its far edge as the phone's top edge.
    return {-a[0] / kStandardGravity, a[2] / kStandardGravity, -a[1] / kStandardGravity};
}

namespace {
double approach(double value, double target, double maxStep) {
    if (value < target) return std::min(target, value + maxStep);
    return std::max(target, value - maxStep);
}
}  // namespace

void KeyTilt::step(double seconds) {
    double tx = (right_ ? kMaxTilt : 0) - (left_ ? kMaxTilt : 0);
    double ty = (up_ ? kMaxTilt : 0) - (down_ ? kMaxTilt : 0);
    double d = kTiltRate * std::max(0.0, seconds);
    x_ = approach(x_, tx, d);
    y_ = approach(y_, ty, d);
}

bool KeyTilt::moving() const {
    double tx = (right_ ? kMaxTilt : 0) - (left_ ? kMaxTilt : 0);
    double ty = (up_ ? kMaxTilt : 0) - (down_ ? kMaxTilt : 0);
    return x_ != tx || y_ != ty;
}

Motion MotionSources::current() const {
    if (scripted_) return *scripted_;
    if (stick_) return *stick_;
    if (controller_) return *controller_;
    if (mouseTilt_) return tiltedBy(std::clamp(pointer_.fx, -1.0, 1.0) * 0.7, std::clamp(pointer_.fy, -1.0, 1.0) * 0.7);
    return keys_.motion();
}

}  // namespace session
