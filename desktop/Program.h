// The zipquarry program: a game session (see GameSession.h) in a window
// paced by the screen, or headless on a simulated clock as fast as the
// machine allows.
#pragma once

#include <cstdint>
#include <memory>

#include "desktop/CommandLine.h"
#include "session/GameSession.h"
#include "engine/Clock.h"

namespace engine::sdl {
class SdlRenderer;
}

namespace session {
class GameWindow;
class SdlEventPump;
}  // namespace session

namespace desktop {

class Program {
public:
    explicit Program(Options options);
    ~Program();
    // The exit status: 0, 1 when the program cannot start or an output cannot
    // be written, 2 for bad input.
    int run();

private:
    bool openWindowOrSurface();
    void runHeadless();
    void runWindowed();
    bool shouldStop(std::int64_t frames, double nowMs) const;

    session::GameSession session_;
    const Options& options_;
    engine::ManualClock manualClock_;
    std::unique_ptr<session::GameWindow> window_;
    std::unique_ptr<engine::sdl::SdlRenderer> renderer_;
    std::unique_ptr<session::SdlEventPump> events_;
    bool quit_ = false;
};

}  // namespace desktop
