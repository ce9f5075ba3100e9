// The zipquarry program: sets up the engine's services on SDL (or headless),
// the desktop host and the trace, starts the game through the renderer
// start-up entry and runs the frame loop.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/CommandLine.h"
#include "desktop/InputScript.h"
#include "desktop/Motion.h"
#include "desktop/Trace.h"
#include "engine/Clock.h"
#include "engine/Geometry.h"
#include "engine/HostBridge.h"
#include "engine/Input.h"

namespace engine {
class AudioEngine;
class RecordingAudioEngine;
class Renderer;
class Scene;
namespace sdl {
class SdlRenderer;
class SdlImageLoader;
class SdlFontEngine;
}  // namespace sdl
}  // namespace engine

namespace host {
class DesktopHost;
}

namespace desktop {

class DesktopWindow;
class AutoplayDriver;
class TracingAudio;
class TraceAnalytics;

class Program {
public:
    explicit Program(Options options);
    ~Program();
    // The exit status: 0, 1 when the program cannot start, 2 for bad input.
    int run();

    // Why the game is in the background; it is while any reason holds.
    enum Reason : unsigned { Minimised = 1, FocusLost = 2, HostOverlay = 4, Scripted = 8 };
    void setBackgroundReason(Reason reason, bool on);

private:
    bool setUp();
    bool setUpWindowOrSurface();
    void wireTrace();
    engine::HostBridge& hostBridge();
    void runHeadless();
    void runWindowed();
    // One frame at the clock's current time. Returns false when it is time to stop.
    void frame(double dtSeconds, bool draw);
    void deliverScript(double nowMs);
    void deliverMotion(double nowMs);
    void drawSuspended();
    void captureDue(double nowMs);
    void traceSceneIfChanged();
    void autoplayStep();
    void pollWindowEvents();
    bool shouldStop(std::int64_t frames, double nowMs) const;

    // The single finger, in window pixels (origin top left).
    void pointerDown(engine::Vec2 px, bool player);
    void pointerMove(engine::Vec2 px, bool player);
    void pointerUp(engine::Vec2 px, bool player);
    void key(engine::Key key, bool player);
    void record(InputEvent e);

    bool inBackground() const { return reasons_ != 0; }
    double nowMs() const;

    Options options_;
    InputScript script_;
    std::size_t nextScripted_ = 0;
    std::size_t nextCapture_ = 0;
    TraceWriter trace_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> recordFile_{nullptr, &std::fclose};
    std::optional<Motion> lastRecordedMotion_;

    engine::ManualClock manualClock_;
    std::unique_ptr<DesktopWindow> window_;
    std::unique_ptr<engine::sdl::SdlRenderer> renderer_;
    std::unique_ptr<engine::Renderer> overlayRenderer_;
    std::unique_ptr<engine::sdl::SdlImageLoader> images_;
    std::unique_ptr<engine::sdl::SdlFontEngine> fonts_;
    std::unique_ptr<engine::AudioEngine> audioDevice_;
    engine::RecordingAudioEngine* silentAudio_ = nullptr;  // the one to clear each frame, if any
    std::unique_ptr<TracingAudio> audio_;
    std::unique_ptr<TraceAnalytics> analytics_;
    std::unique_ptr<engine::RegistryHostBridge> bridge_;
    std::unique_ptr<host::DesktopHost> host_;
    std::unique_ptr<AutoplayDriver> autoplay_;
    int logListener_ = -1;

    unsigned reasons_ = 0;
    MotionSources motion_;
    std::unique_ptr<engine::Touch> touch_;  // the finger on the game, while down
    bool fingerOnOverlay_ = false;
    bool mouseDown_ = false;
    long long fingerId_ = -1;               // the touch-screen finger that is the single touch
    bool quit_ = false;
    bool firstFramePresented_ = false;

    engine::Scene* tracedScene_ = nullptr;
    std::vector<std::string> tracedLayers_;
};

}  // namespace desktop
