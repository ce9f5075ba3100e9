// A flat rectangle of colour: the host's only shape (its panels, buttons and bars).
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace host {

// Draws a flat rectangle through the engine's quad command. create() sets position, size, colour
// and opacity on the node once; draw() reads the size, colour and opacity back each time, so later
// changes to the node show up.
class SolidRect : public engine::Node {
public:
    static SolidRect* create(engine::Rect r, engine::Color3B colour, std::uint8_t opacity) {
        SolidRect* node = engine::createObject<SolidRect>();
        // A failed allocation gives the caller nullptr, so the result needs a check before use.
        if (!node) return nullptr;
        // With the anchor at zero, r.origin can serve as the position without an offset.
        node->setAnchorPoint({0, 0});
        node->setPosition(r.origin);
        node->setContentSize(r.size);
        node->setColor(colour);
        node->setOpacity(opacity);
        return node;
    }
    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override {
        engine::QuadCommand quad;
        quad.size = getContentSize();
        quad.sourceRect = {0, 0, quad.size.width, quad.size.height};
        quad.nodeToWorld = nodeToWorld;
        quad.color = getColor();
        quad.opacity = getOpacity();
        renderer.drawQuad(quad);
    }
    std::string className() const override { return "HostOverlayRect"; }
};

}  // namespace host
