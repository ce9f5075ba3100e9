// The zipquarry program (see Program.h): the drawing surface, and the frame
// loops for a window and for headless runs.
#include "desktop/Program.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/Log.h"
#include "desktop/StopSignals.h"
#include "session/GameWindow.h"
#include "session/InputRouter.h"
#include "session/SdlEventPump.h"
#include "host/local/HostChrome.h"
#include "engine/Director.h"
#include "engine/Texture.h"
#include "sdl/SdlRenderer.h"

namespace desktop {

namespace {
constexpr double kFrameMs = 1000.0 / 60.0;
double nowMs() { return engine::Clock::shared().nowMs(); }
}  // namespace

Program::Program(Options options) : session_(std::move(options)), options_(session_.options()) {
    // A player's terminal gets the game's log only when asked; the trace always has it.
    engine::Log::setEchoToStderr(options_.verbose);
}

Program::~Program() = default;

bool Program::openWindowOrSurface() {
    engine::Size px;
    if (options_.headless) {
        int w = static_cast<int>(std::lround(320 * options_.scale));
        // With the navigation strip, the surface has room for it below the game, as a window has.
        const double below = session_.stripShown() ? host::kStripPoints : 0;
        int h = static_cast<int>(std::lround((480 + below) * options_.scale));
        renderer_ = engine::sdl::SdlRenderer::createOffscreen(w, h);
        if (!renderer_) {
            std::fprintf(stderr, "zipquarry: cannot make the offscreen surface\n");
            return false;
        }
        px = {static_cast<float>(w), static_cast<float>(h)};
    } else {
        std::string error;
        window_ = session::GameWindow::open(options_.scale, options_.display == session::DisplayMode::Fullscreen, error,
                                            session_.stripShown() ? host::kStripPoints : 0);
        if (!window_) {
            std::fprintf(stderr, "zipquarry: %s (try --headless)\n", error.c_str());
            return false;
        }
        renderer_ = std::make_unique<engine::sdl::SdlRenderer>(window_->renderer());
        renderer_->setKeepFrames(session_.wantsScreenshots());
        px = window_->pixelSize();
        events_ = std::make_unique<session::SdlEventPump>(*window_, session_.input(), session_.motion());
    }
    session_.start(*renderer_, px);
    return true;
}

bool Program::shouldStop(std::int64_t frames, double now) const {
    // A signal asking to stop is heard here, at the end of a frame.
    if (quit_ || session_.failed() || stopSignal()) return true;
    if (session_.quitRequested()) return true;  // the player's Quit, confirmed
    if (options_.frames && frames >= *options_.frames) return true;
    double seconds = options_.seconds ? *options_.seconds : (options_.headless ? session::kDefaultHeadlessSeconds : 0);
    // The next frame would pass the end.
    if (seconds > 0 && now + (options_.headless ? kFrameMs : 0) > seconds * 1000 + 1e-6) return true;
    return false;
}

void Program::runHeadless() {
    std::int64_t frames = 0;
    while (!shouldStop(frames, nowMs())) {
        manualClock_.advanceMs(kFrameMs);
        // The start-up benchmark wants one drawn frame even without a capture.
        bool draw = options_.drawAll || session_.screenshotDueBy(nowMs()) ||
                    (frames == 0 && std::getenv("ZIPQUARRY_REPORT_STARTUP"));
        session_.frame(1.0 / 60, draw);
        // The simulated clock outruns the real one: give the picture decoder
        // the time a real frame would have left it (outside the frame's time).
        engine::TextureCache::shared().waitForDecoder();
        ++frames;
    }
}

void Program::runWindowed() {
    using clock = std::chrono::steady_clock;
    std::int64_t frames = 0;
    auto last = clock::now();
    const bool vsynced = window_->presentWaitsForVsync();
    while (!shouldStop(frames, nowMs())) {
        if (!events_->poll()) quit_ = true;
        if (quit_) break;
        auto start = clock::now();
        double dt = std::min(std::chrono::duration<double>(start - last).count(), 0.1);
        last = start;
        // Minimised, there is nothing to draw: wait for the window to come back.
        if (!session_.windowFrame(dt, window_->pixelSize())) {
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        ++frames;
        // Covered or left for another window, the game does not run and its picture does not
        // change: ten frames a second keep the window painted without holding a core, as a
        // phone draws nothing for a covered activity. A host panel keeps the full rate: it
        // is the player's to press.
        const session::InputRouter& input = session_.input();
        if (input.holds(session::InputRouter::FocusLost) || input.holds(session::InputRouter::Scripted)) {
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        // With vsync the present waits for the display, whatever its rate (60,
        // 120, 144 Hz). Without it (SDL's software renderer) the loop keeps to
        // the display's rate itself; the game's time comes from the clock, not
        // from counting frames, so it runs the same at any rate.
        if (vsynced) continue;
        const auto frameTime = std::chrono::duration_cast<clock::duration>(
            std::chrono::duration<double>(1.0 / window_->refreshRate()));
        auto spent = clock::now() - start;
        if (spent < frameTime - std::chrono::milliseconds(1))
            std::this_thread::sleep_for(frameTime - spent - std::chrono::microseconds(500));
    }
}

int Program::run() {
    // Our own handlers for the signals that ask to stop, so SDL installs none of its own.
    installStopSignals();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (options_.headless) engine::Clock::setShared(&manualClock_);
    Uint32 subsystems = options_.headless ? 0 : SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;
    if (int status = session_.prepare(subsystems)) return status;
    if (!openWindowOrSurface()) return 1;
    if (options_.headless) runHeadless();
    else runWindowed();
    return session_.finish() ? 0 : 1;
}

}  // namespace desktop
