// A renderer that draws the host's overlay (sign-in, achievements,
// leaderboards, billing, the ad placeholder) over every frame the director
// draws, and then the host's chrome around it (the navigation strip, hints,
// the gamepad's pointer).
#pragma once

#include "engine/Renderer.h"
#include "host/local/HostChrome.h"
#include "host/local/HostOverlay.h"

namespace session {

class OverlayRenderer : public engine::Renderer {
public:
    OverlayRenderer(engine::Renderer& inner, host::HostOverlay& overlay, host::HostChrome& chrome)
        : inner_(inner), overlay_(overlay), chrome_(chrome) {}
    float pixelsPerPoint() const override { return inner_.pixelsPerPoint(); }
    void beginFrame(engine::Color4B c) override { inner_.beginFrame(c); }
    void drawQuad(const engine::QuadCommand& q) override { inner_.drawQuad(q); }
    void drawTriangleStrip(const engine::Texture2D* t, const std::vector<engine::StripVertex>& v) override {
        inner_.drawTriangleStrip(t, v);
    }
    void prepareTexture(const engine::Texture2D& t) override { inner_.prepareTexture(t); }
    void endFrame() override {
        overlay_.draw(inner_);
        chrome_.draw(inner_);
        inner_.endFrame();
    }
    void beginOutputSpace() override { inner_.beginOutputSpace(); }
    engine::Size outputPoints() const override { return inner_.outputPoints(); }
    bool savePng(const std::string& path) override { return inner_.savePng(path); }
    std::uint64_t quadsDrawn() const override { return inner_.quadsDrawn(); }

private:
    engine::Renderer& inner_;
    host::HostOverlay& overlay_;
    host::HostChrome& chrome_;
};

}  // namespace session
