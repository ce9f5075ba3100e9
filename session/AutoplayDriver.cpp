// --autoplay (see AutoplayDriver.h).
#include "session/AutoplayDriver.h"

#include "session/InputRouter.h"
#include "session/Motion.h"
#include "engine/Director.h"
#include "host/local/HostOverlay.h"

namespace session {

void AutoplayDriver::step(host::HostOverlay& overlay, InputRouter& router) {
    if (overlay.visible()) {
        // Counts frames in a row: the 30th asks for the close and the count restarts, so a screen
        // that stays up is asked again 30 frames later.
        if (++overlayFrames_ >= kOverlayCloseFrames) {
            overlayFrames_ = 0;
            closeOverlay_ = true;
        }
        return;
    }
    // A frame without the overlay breaks the run, so the next screen gets its full count.
    overlayFrames_ = 0;
    if (router.inBackground()) return;
    // Appended, not replaced: the input waits in order until deliver() takes it.
    for (const bot::InputEvent& e : bot_.step(engine::Director::shared().getRunningScene())) chosen_.push_back(e);
}

void AutoplayDriver::deliver(host::HostOverlay& overlay, InputRouter& router, MotionSources& motion) {
    // The back key closes the host's screen, as it would a player's (unless it has closed meanwhile).
    if (closeOverlay_ && overlay.visible()) router.key(engine::Key::Back, false);
    // Cleared even when no key was sent, so an old request cannot close a screen that opens later.
    closeOverlay_ = false;
    const engine::View& view = engine::View::shared();
    std::vector<bot::InputEvent> events;
    // Empties chosen_ before any event is routed, so each is given once.
    events.swap(chosen_);
    for (const bot::InputEvent& e : events) {
        engine::Vec2 px = view.designToView(e.at);
        switch (e.kind) {
            case bot::InputEvent::Kind::TouchDown: router.pointerDown(px, false); break;
            case bot::InputEvent::Kind::TouchMove: router.pointerMove(px, false); break;
            case bot::InputEvent::Kind::TouchUp: router.pointerUp(px, false); break;
            case bot::InputEvent::Kind::Back: router.key(engine::Key::Back, false); break;
            case bot::InputEvent::Kind::Tilt: motion.setScripted({e.x, e.y, e.z}); break;
        }
    }
}

}  // namespace session
