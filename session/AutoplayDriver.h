// --autoplay: the bot plays through the input router with real touches. It
// sees the game's scene only, so the host's screens are closed for it, as a
// player would close them, after half a second.
//
// It looks at each frame as drawn and gives its input at the start of the
// next frame, where an input file's events are given: so a recording of a
// bot run (--record) plays the same run again.
#pragma once

#include <vector>

#include "bot/Autoplay.h"

namespace host {
class HostOverlay;
}

namespace session {

class InputRouter;
class MotionSources;

class AutoplayDriver {
public:
    // After the game's frame: the bot looks at it and chooses its input.
    void step(host::HostOverlay& overlay, InputRouter& router);
    // At the start of the next frame: the input chosen is given.
    void deliver(host::HostOverlay& overlay, InputRouter& router, MotionSources& motion);

private:
    static constexpr int kOverlayCloseFrames = 30;
    bot::Autoplay bot_;
    int overlayFrames_ = 0;
    bool closeOverlay_ = false;
    std::vector<bot::InputEvent> chosen_;
};

}  // namespace session
