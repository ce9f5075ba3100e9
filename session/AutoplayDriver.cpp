// --autoplay (see AutoplayDriver.h).
#include "session/AutoplayDriver.h"

#include "session/InputRouter.h"
#include "session/Motion.h"
#include "engine/Director.h"
#include "host/local/HostOverlay.h"

namespace session {

void AutoplayDriver::step(host::HostOverlay& overlay, InputRouter& router, MotionSources& motion) {
    if (overlay.visible()) {
        if (++overlayFrames_ >= kOverlayCloseFrames) {
            overlayFrames_ = 0;
            overlay.back();
        }
        return;
    }
    overlayFrames_ = 0;
    if (router.inBackground()) return;
    const engine::View& view = engine::View::shared();
    for (const bot::InputEvent& e : bot_.step(engine::Director::shared().getRunningScene())) {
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
