// One-colour layers: the node's colour and opacity as one solid quad.
#include "engine/LayerColor.h"

#include "engine/Renderer.h"

namespace engine {

LayerColor* LayerColor::create(Color4B colour) { return createObject<LayerColor>(colour); }

LayerColor* LayerColor::create(Color4B colour, float width, float height) {
    return createObject<LayerColor>(colour, width, height);
}

bool LayerColor::init() { return init(Color4B{0, 0, 0, 0}); }

bool LayerColor::init(Color4B colour) {
    if (!Layer::init()) return false;  // fills the screen
    setColor({colour.r, colour.g, colour.b});
    setOpacity(colour.a);
    return true;
}

bool LayerColor::init(Color4B colour, float width, float height) {
    if (!init(colour)) return false;
    setContentSize({width, height});
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    QuadCommand quad;  // no texture: a solid quad
    quad.size = getContentSize();
    quad.nodeToWorld = nodeToWorld;
    quad.color = getColor();
    quad.opacity = getOpacity();
    renderer.drawQuad(quad);
}

}  // namespace engine
