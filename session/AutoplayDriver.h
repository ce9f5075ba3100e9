// --autoplay: the bot plays through the input router with real touches. It
// sees the game's scene only, so the host's screens are closed for it, as a
// player would close them, after half a second.
#pragma once

#include "bot/Autoplay.h"

namespace host {
class HostOverlay;
}

namespace session {

class InputRouter;
class MotionSources;

class AutoplayDriver {
public:
    // One frame of the bot, after the game's frame.
    void step(host::HostOverlay& overlay, InputRouter& router, MotionSources& motion);

private:
    static constexpr int kOverlayCloseFrames = 30;
    bot::Autoplay bot_;
    int overlayFrames_ = 0;
};

}  // namespace session
