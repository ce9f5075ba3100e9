// The single finger, the keys and the accelerometer on their way to the game (see InputRouter.h).
#include "session/InputRouter.h"

#include <algorithm>
#include <cmath>

#include "session/HostControls.h"
#include "session/InputRecorder.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "host/local/HostOverlay.h"

namespace session {

InputRouter::InputRouter(host::HostOverlay& overlay, MotionSources& motion, InputRecorder& recorder)
    : overlay_(overlay), motion_(motion), recorder_(recorder) {}

InputRouter::~InputRouter() = default;

void InputRouter::record(InputEvent e) { recorder_.record(e, engine::Clock::shared().nowMs()); }

void InputRouter::setBackgroundReason(Reason reason, bool on) {
    bool was = inBackground();
    const bool wasByInput = (reasons_ & kInputReasons) != 0;
    reasons_ = on ? (reasons_ | reason) : (reasons_ & ~static_cast<unsigned>(reason));
    // The recording says when input sent the game away and brought it back
    // (the window, the page, a script), however many reasons overlapped; the
    // host's own screens are the game's doing and come again in a replay.
    const bool byInput = (reasons_ & kInputReasons) != 0;
    if (byInput != wasByInput) record({0, byInput ? InputKind::Background : InputKind::Foreground});
    bool now = inBackground();
    if (was == now) return;
    engine::Application* app = engine::Application::shared();
    if (now) {
        // A finger on the game is lifted away from it, as when another activity covers it.
        if (touch_) {
            engine::Director::shared().touchDispatcher().touchCancelled(touch_.get());
            touch_.reset();
        }
        motion_.keys().release();
        engine::log("desktop: the game goes to the background");
        if (app) app->applicationDidEnterBackground();
    } else {
        engine::log("desktop: the game comes back to the foreground");
        if (app) app->applicationWillEnterForeground();
    }
}

void InputRouter::pointerDown(engine::Vec2 px, bool) {
    // One finger: a second down before the up is no input (and would make the recording unplayable).
    if (fingerDown_) return;
    fingerDown_ = true;
    engine::Vec2 design = engine::View::shared().viewToDesign(px);
    record({0, InputKind::Down, design.x, design.y});
    if (controls_ && !touch_ && !fingerOnOverlay_ && controls_->pointerDown(px)) return;
    if (overlay_.visible()) {
        fingerOnOverlay_ = true;
        overlay_.touchDown(design);
        return;
    }
    if (inBackground() || touch_) return;
    touch_ = std::make_unique<engine::Touch>(0, px);
    engine::Director::shared().touchDispatcher().touchBegan(touch_.get());
}

void InputRouter::pointerMove(engine::Vec2 px, bool) {
    if (!fingerDown_) return;
    engine::Vec2 design = engine::View::shared().viewToDesign(px);
    record({0, InputKind::Move, design.x, design.y});
    if (controls_ && controls_->pointerMove(px)) return;
    if (fingerOnOverlay_) {
        overlay_.touchMove(design);
        return;
    }
    if (!touch_) return;
    touch_->moveTo(px);
    engine::Director::shared().touchDispatcher().touchMoved(touch_.get());
}

void InputRouter::pointerUp(engine::Vec2 px, bool) {
    if (!fingerDown_) return;
    fingerDown_ = false;
    engine::Vec2 design = engine::View::shared().viewToDesign(px);
    record({0, InputKind::Up, design.x, design.y});
    if (controls_ && controls_->pointerUp(px)) return;
    if (fingerOnOverlay_) {
        fingerOnOverlay_ = false;
        overlay_.touchUp(design);
        return;
    }
    if (!touch_) return;
    touch_->moveTo(px);
    std::unique_ptr<engine::Touch> ending = std::move(touch_);
    engine::Director::shared().touchDispatcher().touchEnded(ending.get());
}

void InputRouter::pointerCancel(bool) {
    if (!fingerDown_) return;
    fingerDown_ = false;
    record({0, InputKind::Cancel});
    // The host's strip and screens have no cancel of their own: a lift far
    // from every one of their buttons presses none.
    const engine::Vec2 nowhere{-1e6f, -1e6f};
    if (controls_ && controls_->pointerUp(nowhere)) return;
    if (fingerOnOverlay_) {
        fingerOnOverlay_ = false;
        overlay_.touchMove(nowhere);
        overlay_.touchUp(nowhere);
        return;
    }
    if (!touch_) return;
    std::unique_ptr<engine::Touch> ending = std::move(touch_);
    engine::Director::shared().touchDispatcher().touchCancelled(ending.get());
}

void InputRouter::key(engine::Key k, bool) {
    record({0, k == engine::Key::Back ? InputKind::Back : InputKind::Menu});
    hostKey(k);
}

void InputRouter::hostKey(engine::Key k) {
    if (overlay_.visible()) {
        if (k == engine::Key::Back) overlay_.back();
        return;
    }
    if (inBackground()) return;
    engine::Director::shared().keypadDispatcher().dispatch(k);
}

void InputRouter::rightClick(engine::Vec2, bool player) { key(engine::Key::Back, player); }

void InputRouter::escape(bool player) {
    if (!controls_) return key(engine::Key::Back, player);
    record({0, InputKind::Escape});
    controls_->escape();
}

void InputRouter::help(bool player) {
    if (!controls_) return key(engine::Key::Menu, player);
    record({0, InputKind::Help});
    controls_->help();
}

void InputRouter::deliverMotion(double now) {
    Motion m = motion_.current();
    recorder_.recordMotion(m, now);
    // A frame up to a millisecond early still takes its sample, so 60 frames a
    // second give 60 samples however the frame times round.
    constexpr double kSampleMs = 1000.0 / 60;
    if (now + 1 < nextSampleMs_) return;
    nextSampleMs_ = std::max(nextSampleMs_ + kSampleMs, now);
    if (inBackground()) return;
    engine::Acceleration sample;
    sample.x = m.x;
    sample.y = m.y;
    sample.z = m.z;
    sample.timestamp = static_cast<std::int64_t>(std::llround(now * 1e6));
    engine::Director::shared().accelerometerDispatcher().dispatch(sample);
}

}  // namespace session
