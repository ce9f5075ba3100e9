// What the scene graph asks of a drawing backend. Coordinates are in design
// space; the backend maps them to its output (letterboxed) itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

class Texture2D;

struct QuadCommand {
    const Texture2D* texture = nullptr;  // null draws a solid quad
    Rect sourceRect;                      // in the texture's points
    Size size;                            // quad size in node space
    AffineTransform nodeToWorld;          // node space -> design space
    Color3B color = kWhite;
    std::uint8_t opacity = 255;
    bool flipX = false;
    bool flipY = false;
    bool text = false;  // a label's raster: a backend that scales its frame may draw it at the output's own size
};

struct StripVertex {
    Vec2 position;   // design space
    Vec2 texCoord;   // 0..1
    Color4B color;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Output pixels per design point (2 at 640×960); text rasterises at this scale.
    virtual float pixelsPerPoint() const = 0;
    virtual void beginFrame(Color4B clearColor) = 0;
    virtual void drawQuad(const QuadCommand& quad) = 0;
    virtual void drawTriangleStrip(const Texture2D* texture, const std::vector<StripVertex>& vertices) = 0;
    virtual void endFrame() = 0;
    // From here to the end of the frame, coordinates are the output's own
    // points: the whole output at the frame's pixels per point, origin at its
    // bottom left, bars included and nothing clipped. What a host draws around
    // the game (its own bars and notes) goes here, after the game's frame.
    // A backend without bars may leave the mapping as it is.
    virtual void beginOutputSpace() {}
    // The output's size in those points (the design size for a backend without bars).
    virtual Size outputPoints() const { return {320, 480}; }
    // Makes the renderer's own copy of a texture now, between frames (pictures
    // decoded ahead of time), so its first draw costs no more than any other.
    virtual void prepareTexture(const Texture2D& texture) { (void)texture; }
    // Writes the last finished frame as a PNG; false when it cannot.
    virtual bool savePng(const std::string& path) = 0;
    // Counters for tests and benchmarks.
    virtual std::uint64_t quadsDrawn() const = 0;
};

}  // namespace engine
