// Shared pieces of the engine tests: a fixture that gives every test a fresh
// director, a renderer that counts what it is asked to draw, a picture
// decoder that makes pictures from their names, and nodes that record their
// lifecycle.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"

namespace enginetest {

inline constexpr float kDt = 1.0f / 60.0f;

// Pictures named "<w>x<h>.png" (pixels, any directory) decode to that size;
// names containing "missing" fail to decode.
class NamedImageLoader : public engine::ImageLoader {
public:
    bool load(const std::string& fullPath, engine::Image& out, std::string& error) override;
};

class CountingRenderer : public engine::Renderer {
public:
    float pixelsPerPoint() const override { return 2; }
    void beginFrame(engine::Color4B) override { ++frames; quads.clear(); }
    void drawQuad(const engine::QuadCommand& q) override { quads.push_back(q); ++total; }
    void drawTriangleStrip(const engine::Texture2D*, const std::vector<engine::StripVertex>& v) override {
        strips.push_back(v.size());
    }
    void endFrame() override {}
    bool savePng(const std::string&) override { return false; }
    std::uint64_t quadsDrawn() const override { return total; }

    int frames = 0;
    std::uint64_t total = 0;
    std::vector<engine::QuadCommand> quads;  // of the last frame
    std::vector<std::size_t> strips;
};

// Every engine test starts and ends with a clean director and texture cache.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the scene (it enters on the next frame, which this runs).
    void runScene(engine::Scene* scene);
    void frames(int n, engine::Renderer* renderer = nullptr);
    engine::Director& director() { return engine::Director::shared(); }

    // Outlives the nodes that write to it: the stage is cleared in TearDown.
    std::vector<std::string> j;
    NamedImageLoader loader_;
    engine::ImageLoader* previousLoader_ = nullptr;
};

// A journal that nodes write their lifecycle and callbacks into.
using Journal = std::vector<std::string>;

// A node that logs enter/exit/destruction under its name.
class LoggingNode : public engine::Node {
public:
    static LoggingNode* create(Journal* journal, std::string name);
    bool init(Journal* journal, std::string name);
    ~LoggingNode() override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    Journal* journal = nullptr;
    std::string name;
};

class LoggingScene : public engine::Scene {
public:
    static LoggingScene* create(Journal* journal, std::string name);
    bool init(Journal* journal, std::string name);
    ~LoggingScene() override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    Journal* journal = nullptr;
    std::string name;
};

// A touch in design points through the real dispatch path (the view's pixels).
engine::Touch touchAt(engine::Vec2 design, int id = 0);

}  // namespace enginetest
