// One run of the game as a program hosts it, whatever draws it and drives
// its frames: the command line's options, the engine's services, the trace,
// the input router with the scripted input, the bot and the recorder, and
// one frame of the game. The desktop program (a window or headless) and the
// web page each wrap it in their own loop and their own events.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "session/DataDirLock.h"
#include "session/Options.h"
#include "session/FrameStats.h"
#include "session/InputRecorder.h"
#include "session/Motion.h"
#include "session/Screenshots.h"
#include "session/ScriptPlayer.h"
#include "session/Trace.h"
#include "engine/Geometry.h"
#include "host/local/ControlsText.h"

namespace engine {
class Renderer;
}

namespace host {
class HostServices;
namespace online {
class HttpTransport;
class SignInForm;
}  // namespace online
}  // namespace host

namespace session {

class AutoplayDriver;
class GameServices;
class HostControls;
class GameTracer;
class InputRouter;

class GameSession {
public:
    explicit GameSession(Options options);
    // Before prepare(): the machine the game is played on (default: the
    // desktop), for the host's own controls: the navigation strip shows in a
    // window (and where --strip asks), Quit only where the program can end itself.
    void setMachine(host::Machine machine) { machine_ = machine; }
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Everything before the drawing surface exists: the input file, the
    // trace and record files, the data directory and asset tree, the random
    // sources, SDL (with `sdlSubsystems`) and the services. 0 when ready;
    // else the exit status (1 cannot start, 2 bad input), the reason printed.
    int prepare(std::uint32_t sdlSubsystems);
    // The drawing surface exists: the game starts as on the phone, through
    // the renderer start-up entry, with `pixels` the surface's size.
    void start(engine::Renderer& renderer, engine::Size pixels);

    // One frame at the clock's current time: input, the game's update and,
    // when `draw`, its picture with the host's overlay over it.
    void frame(double dtSeconds, bool draw);
    // One frame shown in a window of `pixels`; while the window is
    // minimised (or the page hidden) nothing runs or draws, only the host
    // hears of the frame. False for such a frame.
    bool windowFrame(double dtSeconds, engine::Size pixels);
    // The player confirmed quitting (the strip's Quit, or Esc on the main menu).
    bool quitRequested() const { return quitRequested_; }
    // The navigation strip shows: a window or surface leaves it room below the game.
    bool stripShown() const;
    // An output (the trace, the record, a screenshot) could not be written:
    // the run should stop.
    bool failed() const;
    // After the last frame: the recorded input and the frame statistics reach
    // their files and the store is closed, its log folded back into it. False,
    // with the reasons printed, when an output could not be written or a
    // screenshot's time never came.
    bool finish();

    const Options& options() const { return options_; }
    InputRouter& input() { return *router_; }
    MotionSources& motion() { return motion_; }
    host::HostServices& host();
    // Before prepare(): how a program other than the desktop reaches the game
    // service and draws its sign-in (the web page's fetch and HTML form).
    struct OnlineHooks {
        std::function<std::shared_ptr<host::online::HttpTransport>()> transport;
        std::function<std::unique_ptr<host::online::SignInForm>()> signInForm;
    };
    void setOnlineHooks(OnlineHooks hooks) { onlineHooks_ = std::move(hooks); }
    TraceWriter& trace() { return trace_; }
    GameTracer& tracer() { return *tracer_; }
    // A screenshot falls due by `nowMs`, so that frame must be drawn.
    bool screenshotDueBy(double nowMs) const { return screenshots_.dueBy(nowMs); }
    bool wantsScreenshots() const { return screenshots_.any(); }

private:
    void applyLayout();
    void drawSuspended();
    void reportFirstFrame();
    void closeStore();

    // Held from prepare() to the very end, after every file of the folder is closed.
    DataDirLock dataDirLock_;
    Options options_;
    TraceWriter trace_;
    InputRecorder recorder_;
    ScriptPlayer script_;
    Screenshots screenshots_;
    MotionSources motion_;
    std::unique_ptr<GameTracer> tracer_;
    std::unique_ptr<GameServices> services_;
    std::unique_ptr<InputRouter> router_;
    std::unique_ptr<AutoplayDriver> autoplay_;
    std::unique_ptr<HostControls> controls_;
    host::Machine machine_ = host::Machine::Desktop;
    bool quitRequested_ = false;
    engine::Size pixels_;  // the drawing surface's size
    engine::Renderer* renderer_ = nullptr;             // the surface's own renderer
    std::unique_ptr<engine::Renderer> overlayRenderer_;  // it, with the host's overlay on top
    bool firstFramePresented_ = false;
    OnlineHooks onlineHooks_;

    // --frame-stats: the file is opened before the game starts, so a path that
    // cannot be written fails at once rather than after a long run.
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, FileCloser> frameStatsFile_;
    FrameStats frameStats_;
};

}  // namespace session
