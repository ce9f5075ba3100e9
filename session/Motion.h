// The device's motion as the game's accelerometer sees it (x, y, z in g;
// lying flat, screen up, is (0, 0, −1); tilting the right edge down gives
// +x, the top edge down +y). On a desktop it comes from, in this order:
// an input script's "accel" lines until the player takes over, a gamepad's
// left stick or D-pad while it is pushed, a game controller's motion sensor,
// the mouse-tilt mode, or the tilt keys.
// Nothing moves unless something changes it, so a device left alone gives
// identical samples.
#pragma once

#include <optional>

namespace session {

struct Motion {
    double x = 0, y = 0, z = -1;
    bool operator==(const Motion&) const = default;
};

inline constexpr double kStandardGravity = 9.80665;  // m/s², SDL's sensor unit

// A tilt of the device by fractions of g along x and y, keeping |a| = 1 g.
Motion tiltedBy(double gx, double gy);

// A game controller's accelerometer (m/s²; +x right, +y up, +z toward the
// player when held level) as the phone lying on its back would report it.
Motion fromControllerSensor(const float metresPerSecond2[3]);

// The tilt keys: held keys lean the device (up to kMaxTilt g) at kTiltRate g/s;
// released, it levels again at the same rate.
class KeyTilt {
public:
    static constexpr double kMaxTilt = 0.5;
    static constexpr double kTiltRate = 4.0;

    void setLeft(bool down) { left_ = down; }
    void setRight(bool down) { right_ = down; }
    void setUp(bool down) { up_ = down; }
    void setDown(bool down) { down_ = down; }
    bool anyHeld() const { return left_ || right_ || up_ || down_; }
    void release() { left_ = right_ = up_ = down_ = false; }
    // Moves toward the held direction for `seconds`.
    void step(double seconds);
    Motion motion() const { return tiltedBy(x_, y_); }
    bool moving() const;  // not yet at rest for the keys held

private:
    bool left_ = false, right_ = false, up_ = false, down_ = false;
    double x_ = 0, y_ = 0;
};

// The current motion from all sources.
class MotionSources {
public:
    void setScripted(const Motion& m) { scripted_ = m; }
    void setController(const Motion& m) { controller_ = m; scripted_.reset(); }
    void clearController() { controller_.reset(); }
    // A gamepad's stick or D-pad: fractions of g along x and y (at most the
    // keys' kMaxTilt); nullopt when it is left alone.
    void setStick(std::optional<Motion> m) {
        stick_ = m;
        if (m) scripted_.reset();
    }
    // Mouse tilt: the pointer's offset from the window's centre, −1..1 each way (y up).
    void setMouseTilt(bool on) { mouseTilt_ = on; scripted_.reset(); }
    bool mouseTilt() const { return mouseTilt_; }
    void setPointer(double fx, double fy) { pointer_ = {fx, fy}; }
    KeyTilt& keys() { return keys_; }
    // The player touched a tilt key: scripted motion gives way.
    void playerTookOver() { scripted_.reset(); }

    Motion current() const;

private:
    struct Pointer {
        double fx = 0, fy = 0;
    };
    std::optional<Motion> scripted_;
    std::optional<Motion> controller_;
    std::optional<Motion> stick_;
    bool mouseTilt_ = false;
    Pointer pointer_;
    KeyTilt keys_;
};

}  // namespace session
