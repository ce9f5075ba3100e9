// A layer of one colour: the screen (or a box) filled with a colour and an
// opacity, drawn as one solid quad, with no picture behind it.
#pragma once

#include "engine/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    // Covers the whole design area.
    static LayerColor* create(Color4B colour);
    static LayerColor* create(Color4B colour, float width, float height);
    bool init() override;
    bool init(Color4B colour);
    bool init(Color4B colour, float width, float height);

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
};

}  // namespace engine
