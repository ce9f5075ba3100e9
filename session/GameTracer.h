// Feeds the trace from the engine: every log line, and a "scene" line
// whenever the running scene or its layers change (a scene change the
// director reports, or a layer added or removed within a scene, such as
// the pause menu).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace session {

class TraceWriter;

class GameTracer {
public:
    GameTracer(TraceWriter& trace, std::function<double()> nowMs);
    ~GameTracer();
    GameTracer(const GameTracer&) = delete;
    GameTracer& operator=(const GameTracer&) = delete;

    // After each frame: writes a scene line if the layers changed within it.
    void checkScene();
    // The running scene's layers (class names in z order), as last traced.
    const std::vector<std::string>& layers() const { return layers_; }

private:
    void sceneIs(engine::Scene* scene);

    TraceWriter& trace_;
    std::function<double()> now_;
    int logListener_ = -1;
    engine::Scene* scene_ = nullptr;
    std::vector<std::string> layers_;
};

// Class names of a scene's children in z order.
std::vector<std::string> layersOf(engine::Scene* scene);

}  // namespace session
