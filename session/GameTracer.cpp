// Feeds the trace from the engine (see GameTracer.h).
#include "session/GameTracer.h"

#include "session/Trace.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Layer.h"

namespace session {

// Turns the engine's log lines and scene changes into trace lines stamped by the clock the owner
// passes in. The director's callback and the per-frame check share the last traced scene and layer
// names, so the check writes only what differs from them and does not repeat a change the callback
// has just written.
std::vector<std::string> layersOf(engine::Scene* scene) {
    std::vector<std::string> names;
    if (scene)
        for (engine::Node* child : scene->getChildren()) names.push_back(child->className());
    return names;
}

GameTracer::GameTracer(TraceWriter& trace, std::function<double()> nowMs) : trace_(trace), now_(std::move(nowMs)) {
    logListener_ = engine::Log::addListener([this](const std::string& line) { trace_.log(now_(), line); });
    engine::Director::shared().setSceneChangeListener([this](engine::Scene* scene) {
        scene_ = scene;
        layers_ = layersOf(scene);
        trace_.scene(now_(), layers_);
    });
}

// Both listeners capture this object, so they are detached before its members go.
GameTracer::~GameTracer() {
    engine::Director::shared().setSceneChangeListener(nullptr);
    if (logListener_ >= 0) engine::Log::removeListener(logListener_);
}

void GameTracer::checkScene() {
    engine::Scene* scene = engine::Director::shared().getRunningScene();
    std::vector<std::string> layers = layersOf(scene);
    if (scene == scene_ && layers == layers_) return;
    scene_ = scene;
    layers_ = std::move(layers);
    trace_.scene(now_(), layers_);
}

}  // namespace session
