// A stage for tests and headless runs: a manual clock, the offscreen
// renderer, the recording audio engine and input injected through the real
// dispatchers. Every frame is updated; only the frames that are captured
// are drawn, so simulated time runs many times faster than real time.
#pragma once

#include <memory>
#include <string>

#include "engine/Analytics.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Geometry.h"
#include "engine/HostBridge.h"
#include "engine/Input.h"

namespace engine {
class Renderer;
class Scene;
}

namespace engine::testing {

struct StageOptions {
    int widthPx = 640;
    int heightPx = 960;
    std::string resourceRoot;   // default: the project's assets/ (ZQ_ASSETS_DIR)
    std::string dataDir;        // default: a fresh temporary directory, removed afterwards
    std::uint64_t seed = 1;
};

class HeadlessStage {
public:
    explicit HeadlessStage(StageOptions options = {});
    ~HeadlessStage();
    HeadlessStage(const HeadlessStage&) = delete;
    HeadlessStage& operator=(const HeadlessStage&) = delete;

    static constexpr double kFrameMs = 1000.0 / 60.0;

    // Advances the manual clock by 1/60 s and runs one frame (update only), n times.
    void advanceFrames(int n = 1);
    void advanceSeconds(double seconds);
    // Runs one frame and draws it into the offscreen surface.
    void drawFrame();
    // Draws the current frame and writes it as a PNG.
    bool screenshot(const std::string& path);

    // Input in design points (origin bottom left), through the real dispatchers.
    void touchDown(engine::Vec2 design, int id = 0);
    void touchMove(engine::Vec2 design, int id = 0);
    void touchUp(engine::Vec2 design, int id = 0);
    // The system takes the finger away (a gesture, a call): the touch ends
    // where it last was, as a cancel and not as a lift.
    void touchCancel(int id = 0);
    // Down, `holdFrames` frames, up.
    void tap(engine::Vec2 design, int holdFrames = 3);
    void pressBack();
    void pressMenu();
    void accelerate(double x, double y, double z);

    engine::ManualClock& clock() { return clock_; }
    engine::RecordingAudioEngine& audio() { return audio_; }
    engine::RecordingAnalytics& analytics() { return analytics_; }
    engine::RegistryHostBridge& host() { return host_; }
    engine::Renderer& renderer();
    const std::string& dataDir() const { return dataDir_; }
    engine::Scene* runningScene() const;

private:
    engine::ManualClock clock_;
    engine::RecordingAudioEngine audio_;
    engine::RecordingAnalytics analytics_;
    engine::RegistryHostBridge host_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::testing
