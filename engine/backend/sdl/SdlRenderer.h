// The SDL2 drawing backend: draws the scene graph's quads and strips into
// the SDL_Renderer of a window or into an offscreen surface.
//
// Design points map to output pixels through the View's letterbox. On SDL's
// software renderer quads that are only turned, scaled or mirrored go
// through SDL_RenderCopyExF (several times faster there than geometry);
// sheared quads, strips and every quad on a hardware renderer go through
// SDL_RenderGeometry.
//
// On the software renderer, at any output scale but the pictures' own (2
// pixels a point) the scene is drawn into a 640 x 960 target and the target
// is scaled onto the output once per frame, so sprites cost what they cost at
// 2x; a GPU renderer draws every quad straight at the output's scale. Labels, rasterised at
// the output's real scale, are drawn after that scale-up at their own size,
// sharp; a label that something drawn later overlaps goes into the target
// instead, just before that draw, so the stacking order holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "sdl/SdlHandles.h"

namespace engine {
class View;
}

namespace engine::sdl {

struct TextureRegistry;

class SdlRenderer : public Renderer {
public:
    // Draws with the window's renderer (not owned).
    explicit SdlRenderer(SDL_Renderer* windowRenderer);
    // An offscreen ARGB surface of the given size with SDL's software renderer; no display needed.
    static std::unique_ptr<SdlRenderer> createOffscreen(int widthPx, int heightPx);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // The mapping from design points to pixels; default View::shared().
    void setView(const View* view) { view_ = view; }
    // Keep a copy of each finished frame before it is presented (for screenshots of a window).
    void setKeepFrames(bool on) { keepFrames_ = on; }
    // Draw every quad as geometry, as on a hardware renderer (tests compare the two paths).
    void setForceGeometry(bool on) { forceGeometry_ = on; }
    // Software renderer: stretch a scaled picture before blending it (the
    // default); off, SDL scales and blends in one pass (tests compare the two).
    void setStretchBeforeBlend(bool on) { stretchBeforeBlend_ = on; }
    // At an output scale other than the pictures' own, draw the scene into a
    // target at their scale and scale that onto the output once a frame. The
    // default on the software renderer (a scaled blend costs it several times
    // an unscaled one); off by default on a GPU, which scales each quad for
    // nothing. A page on a dense phone screen may want it on to bound the fill.
    void setScaleThroughTarget(bool on) { scaleThroughTarget_ = on; }
    // Pictures prepared ahead of their first draw go up a quarter of a
    // full-screen picture a frame (at beginFrame) instead of whole. The
    // default on a GPU; off on the software renderer, whose upload is a copy
    // (tests turn it on there).
    void setUploadInStrips(bool on) { uploadInStrips_ = on; }
    // Strip uploads under way (tests).
    std::size_t uploadsUnderWay() const { return uploads_.size(); }

    float pixelsPerPoint() const override;
    void beginFrame(Color4B clearColor) override;
    void drawQuad(const QuadCommand& quad) override;
    void drawTriangleStrip(const Texture2D* texture, const std::vector<StripVertex>& vertices) override;
    void endFrame() override;
    void beginOutputSpace() override;
    Size outputPoints() const override;
    void prepareTexture(const Texture2D& texture) override;
    bool savePng(const std::string& path) override;
    std::uint64_t quadsDrawn() const override { return quads_; }

    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // The offscreen surface (null for a window).
    SDL_Surface* surface() const { return surface_.get(); }
    bool isSoftware() const { return software_; }
    // The texture for an engine texture, uploaded when its pixels changed (null when empty).
    SDL_Texture* textureFor(const Texture2D* texture);
    // Output pixel of a design point, after the letterbox.
    SDL_FPoint toPixels(Vec2 design) const;

    // Bytes of textures let go and kept for the next picture of their size.
    std::size_t pooledTextureBytes() const;
    static std::size_t maxPooledTextureBytes();

    // True while frames are drawn into the design-scale target (tests).
    bool drawsThroughTarget() const { return target_ != nullptr; }

private:
    struct Mapping {
        float scale = 1, offsetX = 0, offsetY = 0;
    };
    struct DeferredText {
        QuadCommand quad;
        RefPtr<Texture2D> texture;
        SDL_FRect box;  // in target pixels
    };
    SdlRenderer(SurfacePtr surface, RendererPtr owned);
    void updateMapping();
    void drawQuadNow(const QuadCommand& quad);
    SDL_FRect boxOf(const QuadCommand& quad) const;
    // Draws into the target the deferred labels that a draw over `box` would cover (and those below them).
    void flushTextUnder(const SDL_FRect& box);
    void presentTarget();
    void drawGeometry(SDL_Texture* texture, const SDL_FPoint corners[4], const SDL_FPoint uv[4], SDL_Color color);
    // Software renderer: `src` of `texture` stretched onto `dst` through the
    // scratch texture; false when it cannot (SDL's own scaled copy then).
    bool copyScaled(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst);

    // A big picture going up to a GPU in strips, a frame's worth at a time.
    struct Upload {
        RefPtr<Texture2D> texture;
        std::uint64_t generation = 0;
        TexturePtr made;
        int rowsDone = 0;
    };
    static constexpr std::size_t kUploadBytesPerFrame = 640u * 240 * 4;  // a quarter of a full-screen picture
    TexturePtr makeTexture(int w, int h);
    // Gives the engine texture its SDL copy.
    SDL_Texture* attach(const Texture2D* texture, TexturePtr made);
    // Uploads up to `rows` more rows; true once every row is up.
    bool uploadRows(Upload& upload, int rows);
    bool stillWanted(const Upload& upload) const;
    // The rest of a strip upload under way for `texture`, done now; null when there is none.
    SDL_Texture* finishUpload(const Texture2D* texture);
    // A frame's worth of the strip uploads, from beginFrame.
    void continueUploads();

    SurfacePtr surface_;     // offscreen target, or null
    RendererPtr owned_;      // the software renderer of the surface
    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;
    bool scaleThroughTarget_ = false;
    bool uploadInStrips_ = false;
    const View* view_ = nullptr;
    bool keepFrames_ = false;
    bool forceGeometry_ = false;
    bool stretchBeforeBlend_ = true;
    SurfacePtr lastFrame_;
    // The copies of textures this renderer made; they die with it.
    std::shared_ptr<TextureRegistry> registry_;
    float scale_ = 1, offsetX_ = 0, offsetY_ = 0, designH_ = 480;
    SDL_Rect viewport_{0, 0, 0, 0};
    // The output's own mapping; scale_ and the offsets are the target's while drawing into it.
    Mapping output_;
    SDL_Rect outputViewport_{0, 0, 0, 0};
    TexturePtr target_;
    TexturePtr scratch_;  // software renderer: where scaled pictures are stretched before they are blended
    bool useTarget_ = false;
    bool inFrame_ = false;
    std::vector<DeferredText> deferred_;
    std::uint64_t quads_ = 0;
    std::vector<Upload> uploads_;  // oldest first
};

}  // namespace engine::sdl
