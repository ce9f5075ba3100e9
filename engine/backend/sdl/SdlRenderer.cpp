// Quads and strips into an SDL_Renderer, design space mapped through the letterbox.
#include "sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/Director.h"
#include "engine/Log.h"
#include "sdl/PngFile.h"

namespace engine::sdl {

// The renderer's copy of a texture's pixels, kept in Texture2D::backendData.
// SDL destroys a renderer's textures with it, so the renderer lets go of
// every copy it made before it goes (and a copy outliving it frees nothing).
struct TextureRegistry;
struct SdlTextureData : Texture2D::BackendData {
    std::weak_ptr<TextureRegistry> registry;
    std::uint64_t generation = 0;
    TexturePtr texture;
    SDL_Color mod{255, 255, 255, 255};
    bool opaque = false;  // every pixel has full alpha: drawn without blending when not faded
    bool blending = true;
    // Software renderer: copies with a tint and opacity baked in (see modulated()).
    struct Variant {
        std::uint32_t key;
        TexturePtr texture;
        std::uint64_t lastUse;
    };
    std::vector<Variant> variants;
    ~SdlTextureData() override;
};

// Textures of pictures let go, kept a moment for the next picture of the
// same size: making a full-screen texture costs the software renderer
// 1.5 ms (SDL clears fresh memory for it), filling one it has 0.2 ms, and a
// hand-over lets full-screen pictures go just before it uploads the next
// ones. What is not taken within kKeepFrames frames goes, so the pool adds
// little to the memory a hand-over peaks at.
class TexturePool {
public:
    static constexpr std::size_t kMaxBytes = 5u * 1024 * 1024;  // two full-screen pictures
    static constexpr std::size_t kMinBytes = 256u * 1024;       // smaller ones are cheap to make
    static constexpr std::uint64_t kKeepFrames = 120;

    void offer(TexturePtr texture) {
        int w = 0, h = 0;
        if (!texture || SDL_QueryTexture(texture.get(), nullptr, nullptr, &w, &h) != 0) return;
        const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        if (bytes < kMinBytes || bytes > kMaxBytes) return;
        // The oldest go first to make room.
        while (!kept_.empty() && bytes_ + bytes > kMaxBytes) dropOldest();
        kept_.push_back({std::move(texture), w, h, bytes, frame_});
        bytes_ += bytes;
    }
    // A kept texture of this size, newest first; null when there is none.
    TexturePtr take(int w, int h) {
        for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
            if (it->w != w || it->h != h) continue;
            TexturePtr out = std::move(it->texture);
            bytes_ -= it->bytes;
            kept_.erase(std::next(it).base());
            return out;
        }
        return nullptr;
    }
    // A frame begins: textures kept too long go.
    void nextFrame() {
        ++frame_;
        while (!kept_.empty() && frame_ - kept_.front().since > kKeepFrames) dropOldest();
    }
    void clear() {
        kept_.clear();
        bytes_ = 0;
    }
    std::size_t bytes() const { return bytes_; }

private:
    struct Kept {
        TexturePtr texture;
        int w, h;
        std::size_t bytes;
        std::uint64_t since;
    };
    void dropOldest() {
        bytes_ -= kept_.front().bytes;
        kept_.erase(kept_.begin());
    }
    std::vector<Kept> kept_;  // oldest first
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 0;
};

struct TextureRegistry {
    std::unordered_set<SdlTextureData*> items;
    TexturePool pool;
};

SdlTextureData::~SdlTextureData() {
    if (auto r = registry.lock()) {
        r->items.erase(this);
        r->pool.offer(std::move(texture));
    } else {
        (void)texture.release();  // its renderer is gone, and the texture with it
        for (Variant& v : variants) (void)v.texture.release();
    }
}

namespace {

constexpr float kEpsilon = 1e-3f;

SDL_FPoint sub(SDL_FPoint a, SDL_FPoint b) { return {a.x - b.x, a.y - b.y}; }
float len(SDL_FPoint v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Sets a texture's colour and alpha modulation only when they change: on the
// software renderer a change of modulation can rebuild the blitter.
void setBlend(SdlTextureData& data, bool blend) {
    if (blend == data.blending) return;
    SDL_SetTextureBlendMode(data.texture.get(), blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    data.blending = blend;
}

void setMod(SdlTextureData& data, SDL_Color c) {
    if (c.r != data.mod.r || c.g != data.mod.g || c.b != data.mod.b) {
        SDL_SetTextureColorMod(data.texture.get(), c.r, c.g, c.b);
    }
    if (c.a != data.mod.a) SDL_SetTextureAlphaMod(data.texture.get(), c.a);
    data.mod = c;
    // An opaque picture drawn at full opacity replaces what is under it: no blending needed.
    setBlend(data, !data.opaque || c.a != 255);
}

// The pixels of a texture made for the software renderer (streaming, so SDL
// hands out the surface it blits from); null elsewhere.
const std::uint32_t* softwarePixels(SDL_Texture* texture, int& pitchWords) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return nullptr;
    SDL_UnlockTexture(texture);  // the software renderer's unlock copies nothing
    pitchWords = pitch / 4;
    return static_cast<const std::uint32_t*>(pixels);
}

// SDL's software blitter has a fast path only for unmodulated blending; a
// colour or alpha modulation costs it four to five times as much. Tints and
// opacities change seldom, so the software renderer keeps a few copies of a
// picture with them baked in and blits those unmodulated.
// Up to 32 copies of a small picture (a scene of tinted copies of one sprite
// must not thrash), fewer of a big one: about 16 MB of copies per picture at most.
constexpr long kMaxVariantPixels = 1024 * 1024;
constexpr long kVariantPixelBudget = 4 * 1024 * 1024;
std::size_t maxVariants(long pixels) {
    return static_cast<std::size_t>(std::clamp(kVariantPixelBudget / std::max(1L, pixels), 4L, 32L));
}

SDL_Texture* modulated(SDL_Renderer* renderer, const Texture2D& texture, SdlTextureData& data, SDL_Color c,
                       std::uint64_t now) {
    const std::uint32_t key = (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | c.a;
    for (auto& v : data.variants) {
        if (v.key == key) {
            v.lastUse = now;
            return v.texture.get();
        }
    }
    const int w = texture.pixelsWide(), h = texture.pixelsHigh();
    const long pixels = static_cast<long>(w) * h;
    if (pixels > kMaxVariantPixels) return nullptr;
    int pitch = 0;
    const std::uint32_t* base = softwarePixels(data.texture.get(), pitch);
    if (!base) return nullptr;
    // Streaming, as the picture's own texture, so a scaled copy can read it (SdlRenderer::copyScaled).
    TexturePtr made(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h));
    if (!made) return nullptr;
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* src = base + static_cast<std::ptrdiff_t>(y) * pitch;
        std::uint32_t* dst = argb.data() + static_cast<std::ptrdiff_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = src[x];
            const std::uint32_t r = ((p >> 16) & 0xff) * c.r / 255u, g = ((p >> 8) & 0xff) * c.g / 255u;
            const std::uint32_t b = (p & 0xff) * c.b / 255u, a = (p >> 24) * c.a / 255u;
            dst[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    SDL_UpdateTexture(made.get(), nullptr, argb.data(), w * 4);
    SDL_SetTextureBlendMode(made.get(), data.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (data.variants.size() >= maxVariants(pixels)) {
        auto oldest = std::min_element(data.variants.begin(), data.variants.end(),
                                       [](const auto& x, const auto& y) { return x.lastUse < y.lastUse; });
        data.variants.erase(oldest);
    }
    data.variants.push_back({key, std::move(made), now});
    return data.variants.back().texture.get();
}

// A picture copied unscaled with blending: its rows of full alpha are copied
// without (a blended copy costs SDL's software blitter ten times as much),
// the rows between them blended. The pieces never overlap, so the blended
// ones go first and the blend mode changes twice, not at every band.
void copyInBands(SDL_Renderer* renderer, SdlTextureData& data, const std::vector<RowBand>& bands, const SDL_Rect& src,
                 const SDL_Rect& dst) {
    const int top = src.y, bottom = src.y + src.h;
    auto copyRows = [&](int from, int to) {
        from = std::max(from, top);
        to = std::min(to, bottom);
        if (from >= to) return;
        const SDL_Rect part{src.x, from, src.w, to - from};
        const SDL_Rect onto{dst.x, dst.y + (from - top), dst.w, to - from};
        SDL_RenderCopy(renderer, data.texture.get(), &part, &onto);
    };
    int row = top;
    for (const RowBand& band : bands) {
        copyRows(row, band.first);
        row = std::max(row, band.first + band.count);
    }
    copyRows(row, bottom);
    setBlend(data, false);
    for (const RowBand& band : bands) copyRows(band.first, band.first + band.count);
}

// A one-colour picture is drawn as a solid quad: its colour under the node's tint and opacity.
SDL_Color solidColour(const Color4B& picture, SDL_Color tint) {
    return {static_cast<Uint8>(picture.r * tint.r / 255u), static_cast<Uint8>(picture.g * tint.g / 255u),
            static_cast<Uint8>(picture.b * tint.b / 255u), static_cast<Uint8>(picture.a * tint.a / 255u)};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* windowRenderer)
    : renderer_(windowRenderer), registry_(std::make_shared<TextureRegistry>()) {
    SDL_RendererInfo info{};
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    scaleThroughTarget_ = software_;
    uploadInStrips_ = !software_;
    if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::SdlRenderer(SurfacePtr surface, RendererPtr owned)
    : SdlRenderer(owned.get()) {
    surface_ = std::move(surface);
    owned_ = std::move(owned);
    software_ = true;
    scaleThroughTarget_ = true;
    uploadInStrips_ = false;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int widthPx, int heightPx) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, widthPx, heightPx, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        log("SdlRenderer: cannot make a %dx%d offscreen surface: %s", widthPx, heightPx, SDL_GetError());
        return nullptr;
    }
    RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) {
        log("SdlRenderer: cannot make a software renderer: %s", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(surface), std::move(renderer)));
}

SdlRenderer::~SdlRenderer() {
    uploads_.clear();
    // Free our copies while the SDL renderer still exists; the texture objects forget them.
    for (SdlTextureData* item : registry_->items) {
        item->texture.reset();
        item->variants.clear();
        item->registry.reset();
    }
    registry_->items.clear();
    registry_->pool.clear();
}

namespace {
// The pictures' own density: at this output scale the frame is drawn straight into the output.
constexpr float kTargetScale = kPictureDensity;

bool overlaps(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
}  // namespace

void SdlRenderer::updateMapping() {
    const View& view = view_ ? *view_ : View::shared();
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0 || outW <= 0 || outH <= 0) {
        outW = static_cast<int>(view.getFrameSize().width);
        outH = static_cast<int>(view.getFrameSize().height);
    }
    // A window whose drawable has more pixels than the view's frame (high density displays).
    const Size frame = view.getFrameSize();
    const float k = frame.width > 0 ? static_cast<float>(outW) / frame.width : 1.0f;
    const Rect vp = view.viewportInPixels();
    output_ = {view.scale() * k, vp.origin.x * k, vp.origin.y * k};
    designH_ = view.getDesignResolutionSize().height;
    outputViewport_ = {static_cast<int>(std::lround(output_.offsetX)), static_cast<int>(std::lround(output_.offsetY)),
                       static_cast<int>(std::lround(vp.size.width * k)),
                       static_cast<int>(std::lround(vp.size.height * k))};
    useTarget_ = scaleThroughTarget_ && std::fabs(output_.scale - kTargetScale) > kEpsilon;
    if (useTarget_) {
        const Size design = view.getDesignResolutionSize();
        const int w = static_cast<int>(std::lround(design.width * kTargetScale));
        const int h = static_cast<int>(std::lround(design.height * kTargetScale));
        int tw = 0, th = 0;
        if (!target_ || SDL_QueryTexture(target_.get(), nullptr, nullptr, &tw, &th) != 0 || tw != w || th != h) {
            // In the window's own format: SDL's scaled copy between two formats goes
            // through a fresh frame-sized surface every time.
            Uint32 format = SDL_PIXELFORMAT_ARGB8888;
            if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) {
                const Uint32 own = SDL_GetWindowPixelFormat(window);
                if (own != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_FOURCC(own) && SDL_BYTESPERPIXEL(own) == 4)
                    format = own;
            }
            target_.reset(SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h));
            if (target_) {
                SDL_SetTextureScaleMode(target_.get(), SDL_ScaleModeLinear);
                SDL_SetTextureBlendMode(target_.get(), SDL_BLENDMODE_NONE);
            } else {
                log("SdlRenderer: no %dx%d target (%s); drawing straight at the output's scale", w, h, SDL_GetError());
            }
        }
        useTarget_ = target_ != nullptr;
    }
    if (useTarget_) {
        scale_ = kTargetScale;
        offsetX_ = offsetY_ = 0;
        int tw = 0, th = 0;
        SDL_QueryTexture(target_.get(), nullptr, nullptr, &tw, &th);
        viewport_ = {0, 0, tw, th};
    } else {
        scale_ = output_.scale;
        offsetX_ = output_.offsetX;
        offsetY_ = output_.offsetY;
        viewport_ = outputViewport_;
    }
}

float SdlRenderer::pixelsPerPoint() const {
    if (inFrame_) return output_.scale;  // a target may be set: SDL would answer with its size
    const View& view = view_ ? *view_ : View::shared();
    int outW = 0, outH = 0;
    const Size frame = view.getFrameSize();
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &outW, &outH) == 0 && frame.width > 0 && outW > 0) {
        return view.scale() * static_cast<float>(outW) / frame.width;
    }
    return view.scale();
}

SDL_FPoint SdlRenderer::toPixels(Vec2 design) const {
    return {offsetX_ + design.x * scale_, offsetY_ + (designH_ - design.y) * scale_};
}

void SdlRenderer::beginFrame(Color4B clearColor) {
    if (!renderer_) return;
    registry_->pool.nextFrame();
    continueUploads();
    updateMapping();
    inFrame_ = true;
    deferred_.clear();
    if (useTarget_) SDL_SetRenderTarget(renderer_, target_.get());
    int outW = 0, outH = 0;
    if (useTarget_) SDL_QueryTexture(target_.get(), nullptr, nullptr, &outW, &outH);
    else SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (viewport_.x <= 0 && viewport_.y <= 0 && viewport_.w >= outW && viewport_.h >= outH) {
        // No bars: one clear is the whole job (a full-screen fill costs as much again in software).
        SDL_SetRenderDrawColor(renderer_, clearColor.r, clearColor.g, clearColor.b, 255);
        SDL_RenderClear(renderer_);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);  // the letterbox bars
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, clearColor.r, clearColor.g, clearColor.b, 255);
    SDL_RenderFillRect(renderer_, &viewport_);
    SDL_RenderSetClipRect(renderer_, &viewport_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SDL_FRect SdlRenderer::boxOf(const QuadCommand& quad) const {
    const float w = quad.size.width, h = quad.size.height;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vec2 c : {Vec2{0, 0}, Vec2{w, 0}, Vec2{0, h}, Vec2{w, h}}) {
        const SDL_FPoint p = toPixels(quad.nodeToWorld.apply(c));
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2};  // a pixel of margin for filtering
}

void SdlRenderer::flushTextUnder(const SDL_FRect& box) {
    // Everything up to the last label under the box goes in, in order: a label
    // left out could end up above one it lay below.
    std::size_t last = deferred_.size();
    for (std::size_t i = deferred_.size(); i-- > 0;) {
        if (overlaps(deferred_[i].box, box)) {
            last = i;
            break;
        }
    }
    if (last == deferred_.size()) return;
    std::vector<DeferredText> now(std::make_move_iterator(deferred_.begin()),
                                  std::make_move_iterator(deferred_.begin() + static_cast<std::ptrdiff_t>(last) + 1));
    deferred_.erase(deferred_.begin(), deferred_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    for (const DeferredText& d : now) drawQuadNow(d.quad);
}

void SdlRenderer::presentTarget() {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const SDL_Rect& vp = outputViewport_;
    if (vp.x > 0 || vp.y > 0 || vp.w < outW || vp.h < outH) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);  // the letterbox bars
        SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, target_.get(), nullptr, &vp);
    // The labels nothing covered, at the output's own scale.
    scale_ = output_.scale;
    offsetX_ = output_.offsetX;
    offsetY_ = output_.offsetY;
    viewport_ = outputViewport_;
    SDL_RenderSetClipRect(renderer_, &viewport_);
    std::vector<DeferredText> labels = std::move(deferred_);
    deferred_.clear();
    useTarget_ = false;  // drawQuad draws straight from here on
    for (const DeferredText& d : labels) drawQuadNow(d.quad);
}

SDL_Texture* SdlRenderer::textureFor(const Texture2D* texture) {
    if (!texture || texture->empty() || !renderer_) return nullptr;
    TextureRegistry* reg = registry_.get();
    auto* data = dynamic_cast<SdlTextureData*>(texture->backendData.get());
    if (data && data->registry.lock().get() == reg && data->generation == texture->generation() && data->texture) {
        return data->texture.get();
    }
    if (SDL_Texture* finished = finishUpload(texture)) return finished;  // drawn before its last strip went up
    if (!texture->reloadPixels()) return nullptr;  // pixels let go by another renderer come back from the file
    const Image& image = texture->image();
    TexturePtr made = makeTexture(image.width, image.height);
    if (!made) return nullptr;
    if (image.format == PixelFormat::Argb8888) {
        SDL_UpdateTexture(made.get(), nullptr, image.rgba.data(), image.width * 4);
    } else {
        // SDL works in the output's ARGB order; convert once here rather than at every blit.
        std::vector<std::uint8_t> argb(image.rgba.size());
        SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4,
                          SDL_PIXELFORMAT_ARGB8888, argb.data(), image.width * 4);
        SDL_UpdateTexture(made.get(), nullptr, argb.data(), image.width * 4);
    }
    return attach(texture, std::move(made));
}

TexturePtr SdlRenderer::makeTexture(int w, int h) {
    // Streaming on the software renderer: the baked tints read the pixels back from it.
    TexturePtr made = registry_->pool.take(w, h);
    if (made) {
        SDL_SetTextureColorMod(made.get(), 255, 255, 255);
        SDL_SetTextureAlphaMod(made.get(), 255);
    } else {
        made.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h));
    }
    if (!made) log("SdlRenderer: cannot make a %dx%d texture: %s", w, h, SDL_GetError());
    return made;
}

SDL_Texture* SdlRenderer::attach(const Texture2D* texture, TexturePtr made) {
    SDL_SetTextureBlendMode(made.get(), SDL_BLENDMODE_BLEND);
    if (!software_) SDL_SetTextureScaleMode(made.get(), SDL_ScaleModeLinear);
    auto fresh = std::make_unique<SdlTextureData>();
    fresh->registry = registry_;
    fresh->generation = texture->generation();
    fresh->texture = std::move(made);
    fresh->opaque = texture->traits().opaque;
    registry_->items.insert(fresh.get());
    SDL_Texture* raw = fresh->texture.get();
    texture->backendData = std::move(fresh);
    texture->dropPixelsIfReloadable();  // SDL has its copy now
    return raw;
}

bool SdlRenderer::uploadRows(Upload& upload, int rows) {
    const Image& image = upload.texture->image();
    const int count = std::min(rows, image.height - upload.rowsDone);
    const SDL_Rect strip{0, upload.rowsDone, image.width, count};
    SDL_UpdateTexture(upload.made.get(), &strip,
                      image.rgba.data() + static_cast<std::size_t>(upload.rowsDone) * image.width * 4, image.width * 4);
    upload.rowsDone += count;
    return upload.rowsDone >= image.height;
}

bool SdlRenderer::stillWanted(const Upload& upload) const {
    const Texture2D& t = *upload.texture;
    return t.generation() == upload.generation && t.hasPixels() && t.image().format == PixelFormat::Argb8888 &&
           t.pixelsWide() == t.image().width && t.referenceCount() > 1;
}

SDL_Texture* SdlRenderer::finishUpload(const Texture2D* texture) {
    auto it = std::find_if(uploads_.begin(), uploads_.end(), [&](const Upload& u) { return u.texture.get() == texture; });
    if (it == uploads_.end()) return nullptr;
    Upload upload = std::move(*it);
    uploads_.erase(it);
    if (upload.generation != texture->generation() || !texture->hasPixels()) return nullptr;  // made again from scratch
    uploadRows(upload, texture->image().height);
    return attach(texture, std::move(upload.made));
}

void SdlRenderer::continueUploads() {
    std::size_t budget = kUploadBytesPerFrame;
    while (!uploads_.empty() && budget > 0) {
        Upload& upload = uploads_.front();
        if (!stillWanted(upload)) {  // its pixels changed, or nobody holds it any more
            registry_->pool.offer(std::move(upload.made));
            uploads_.erase(uploads_.begin());
            continue;
        }
        const std::size_t rowBytes = static_cast<std::size_t>(upload.texture->image().width) * 4;
        const int rows = static_cast<int>(std::max<std::size_t>(1, budget / rowBytes));
        budget -= std::min(budget, rows * rowBytes);
        if (!uploadRows(upload, rows)) continue;
        Upload done = std::move(upload);
        uploads_.erase(uploads_.begin());
        attach(done.texture.get(), std::move(done.made));
    }
}

std::size_t SdlRenderer::pooledTextureBytes() const { return registry_->pool.bytes(); }

std::size_t SdlRenderer::maxPooledTextureBytes() { return TexturePool::kMaxBytes; }

void SdlRenderer::prepareTexture(const Texture2D& texture) {
    if (texture.traits().uniform) {
        texture.dropPixelsIfReloadable();  // drawn as a solid quad, never uploaded
        return;
    }
    // A GPU takes a big picture in strips over the next frames (a full-screen
    // one in one go is a long frame on a phone); one drawn before its last
    // strip takes the rest then. The software renderer's upload is a copy.
    // A texture used before it was prepared goes up whole, as it is drawn.
    const bool big = texture.hasPixels() && texture.image().format == PixelFormat::Argb8888 &&
                     texture.image().rgba.size() > kUploadBytesPerFrame;
    for (const Upload& u : uploads_)
        if (u.texture.get() == &texture) return;
    // One at a time: a card takes a minigame's pictures faster than strips
    // go up, and a queue of them would all be finished in the first frame
    // that draws them. The others go up whole, as they are taken.
    if (!uploadInStrips_ || !renderer_ || !big || !uploads_.empty()) {
        textureFor(&texture);
        return;
    }
    auto* data = dynamic_cast<SdlTextureData*>(texture.backendData.get());
    if (data && data->registry.lock() == registry_ && data->generation == texture.generation() && data->texture) return;
    TexturePtr made = makeTexture(texture.image().width, texture.image().height);
    if (!made) return;
    uploads_.push_back({RefPtr<Texture2D>(const_cast<Texture2D*>(&texture)), texture.generation(), std::move(made), 0});
}

void SdlRenderer::drawGeometry(SDL_Texture* texture, const SDL_FPoint corners[4], const SDL_FPoint uv[4],
                               SDL_Color color) {
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{corners[i], color, uv[i]};
    static const int kIndices[6] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(renderer_, texture, v, 4, kIndices, 6);
}

void SdlRenderer::drawQuad(const QuadCommand& quad) {
    if (!renderer_ || quad.opacity == 0 || quad.size.width == 0 || quad.size.height == 0) return;
    if (useTarget_) {
        const SDL_FRect box = boxOf(quad);
        if (quad.text && quad.texture) {
            deferred_.push_back({quad, RefPtr<Texture2D>(const_cast<Texture2D*>(quad.texture)), box});
            return;
        }
        flushTextUnder(box);
    }
    drawQuadNow(quad);
}

void SdlRenderer::drawQuadNow(const QuadCommand& quad) {
    SDL_Texture* tex = nullptr;
    SdlTextureData* data = nullptr;
    float density = 1, texW = 1, texH = 1;
    SDL_Color color{quad.color.r, quad.color.g, quad.color.b, quad.opacity};
    if (quad.texture && quad.texture->traits().uniform) {
        if (quad.texture->empty()) return;
        quad.texture->dropPixelsIfReloadable();  // the colour is all it takes
        color = solidColour(quad.texture->traits().colour, color);
        if (color.a == 0) return;
    } else if (quad.texture) {
        tex = textureFor(quad.texture);
        if (!tex) return;  // an empty picture shows nothing
        data = static_cast<SdlTextureData*>(quad.texture->backendData.get());
        density = quad.texture->density();
        texW = static_cast<float>(quad.texture->pixelsWide());
        texH = static_cast<float>(quad.texture->pixelsHigh());
    }

    // Corner (s, t) of the picture, t downwards; node space has y up, so the
    // picture's top row sits at the top of the quad unless it is flipped.
    const float w = quad.size.width, h = quad.size.height;
    auto corner = [&](float s, float t) {
        float nx = (quad.flipX ? 1 - s : s) * w;
        float ny = (quad.flipY ? t : 1 - t) * h;
        return toPixels(quad.nodeToWorld.apply({nx, ny}));
    };
    const SDL_FPoint p[4] = {corner(0, 0), corner(1, 0), corner(0, 1), corner(1, 1)};
    ++quads_;

    const SDL_FPoint e1 = sub(p[1], p[0]);
    const SDL_FPoint e2 = sub(p[2], p[0]);
    const float W = len(e1), H = len(e2);
    if (W < kEpsilon || H < kEpsilon) return;
    const bool rectangular = std::fabs(e1.x * e2.x + e1.y * e2.y) / (W * H) < kEpsilon;

    SDL_Rect src{0, 0, 1, 1};
    if (tex) {
        src = {static_cast<int>(std::lround(quad.sourceRect.origin.x * density)),
               static_cast<int>(std::lround(quad.sourceRect.origin.y * density)),
               static_cast<int>(std::lround(quad.sourceRect.size.width * density)),
               static_cast<int>(std::lround(quad.sourceRect.size.height * density))};
        if (src.w <= 0 || src.h <= 0) return;
    }

    if (software_ && rectangular && !forceGeometry_) {
        // Angle of the picture's x axis, clockwise on screen (y down).
        float angle = std::atan2(e1.y, e1.x) * 180.0f / static_cast<float>(M_PI);
        const SDL_FPoint normal{-e1.y / W, e1.x / W};
        bool flipV = (e2.x * normal.x + e2.y * normal.y) < 0;
        int flip = flipV ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        // Turned half way round and mirrored vertically is a plain horizontal mirror.
        if (flipV && std::fabs(std::fabs(angle) - 180.0f) < kEpsilon) {
            angle = 0;
            flip = SDL_FLIP_HORIZONTAL;
        }
        const SDL_FPoint c{(p[0].x + p[3].x) / 2, (p[0].y + p[3].y) / 2};
        const SDL_FRect dst{c.x - W / 2, c.y - H / 2, W, H};
        const bool straight = std::fabs(angle) < kEpsilon && flip == SDL_FLIP_NONE;
        if (!tex) {
            if (straight || std::fabs(std::fabs(angle) - 90.0f) < kEpsilon || std::fabs(std::fabs(angle) - 180.0f) < kEpsilon) {
                const bool turned = std::fabs(std::fabs(angle) - 90.0f) < kEpsilon;
                const SDL_FRect box = turned ? SDL_FRect{c.x - H / 2, c.y - W / 2, H, W} : dst;
                SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
                SDL_RenderFillRectF(renderer_, &box);
                return;
            }
        } else {
            SDL_Texture* draw = tex;
            const bool plain = color.r == 255 && color.g == 255 && color.b == 255 && color.a == 255;
            if (!plain) {
                if (SDL_Texture* baked = modulated(renderer_, *quad.texture, *data, color, quads_)) {
                    draw = baked;
                } else {
                    setMod(*data, color);
                }
            }
            if (plain) setMod(*data, SDL_Color{255, 255, 255, 255});
            if (straight && std::fabs(dst.w - static_cast<float>(src.w)) < 0.5f &&
                std::fabs(dst.h - static_cast<float>(src.h)) < 0.5f) {
                // Unscaled but for rounding: SDL would take a float size a hair under the
                // picture's for a scaled copy, several times as slow and a pixel short.
                // (Placed as SDL places a float rectangle: cut to whole pixels.)
                const SDL_Rect whole{static_cast<int>(dst.x), static_cast<int>(dst.y), src.w, src.h};
                const std::vector<RowBand>& bands = quad.texture->traits().opaqueRows;
                if (draw == tex && data->blending && !bands.empty()) {
                    copyInBands(renderer_, *data, bands, src, whole);
                } else {
                    SDL_RenderCopy(renderer_, draw, &src, &whole);
                }
            } else if (straight) {
                if (!stretchBeforeBlend_ || !copyScaled(draw, src, dst)) SDL_RenderCopyF(renderer_, draw, &src, &dst);
            } else {
                SDL_RenderCopyExF(renderer_, draw, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
            }
            return;
        }
    }

    SDL_FPoint uv[4];
    const float u0 = static_cast<float>(src.x) / texW, v0 = static_cast<float>(src.y) / texH;
    const float u1 = static_cast<float>(src.x + src.w) / texW, v1 = static_cast<float>(src.y + src.h) / texH;
    uv[0] = {u0, v0};
    uv[1] = {u1, v0};
    uv[2] = {u0, v1};
    uv[3] = {u1, v1};
    if (data) {
        setMod(*data, SDL_Color{255, 255, 255, 255});  // geometry carries the tint in its vertices
        if (color.a != 255) setBlend(*data, true);
    }
    drawGeometry(tex, p, uv, color);
}

// SDL's software renderer blends a scaled picture pixel by pixel while it
// scales it, about six times as slow as a blended copy; stretching the
// picture first without blending (SDL's own nearest-pixel stretch, which
// picks the pixels its blended one does) and blending the stretched copy
// unscaled costs a quarter of that. The scratch texture grows to the largest
// picture stretched and is reused; locking it waits for the copy queued
// from it before.
bool SdlRenderer::copyScaled(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst) {
    // Cut to whole pixels, as SDL cuts a float rectangle.
    const SDL_Rect onto{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                        static_cast<int>(dst.h)};
    constexpr long kMaxScratchPixels = 4096L * 4096L;
    if (onto.w <= 0 || onto.h <= 0 || static_cast<long>(onto.w) * onto.h > kMaxScratchPixels) return false;
    int scratchW = 0, scratchH = 0;
    if (scratch_) SDL_QueryTexture(scratch_.get(), nullptr, nullptr, &scratchW, &scratchH);
    if (scratchW < onto.w || scratchH < onto.h) {
        TexturePtr bigger(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                            std::max(scratchW, onto.w), std::max(scratchH, onto.h)));
        if (!bigger) return false;
        scratch_ = std::move(bigger);
    }
    SDL_Surface* from = nullptr;
    SDL_Surface* to = nullptr;
    const SDL_Rect stretched{0, 0, onto.w, onto.h};
    if (SDL_LockTextureToSurface(texture, nullptr, &from) != 0) return false;  // a static texture
    bool ok = SDL_LockTextureToSurface(scratch_.get(), &stretched, &to) == 0;
    if (ok) {
        SDL_Rect whole = stretched;
        SDL_Rect part = src;
        ok = SDL_SoftStretch(from, &part, to, &whole) == 0;
        SDL_UnlockTexture(scratch_.get());
    }
    SDL_UnlockTexture(texture);
    if (!ok) return false;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    SDL_SetTextureBlendMode(scratch_.get(), blend);
    SDL_SetTextureColorMod(scratch_.get(), r, g, b);
    SDL_SetTextureAlphaMod(scratch_.get(), a);
    return SDL_RenderCopy(renderer_, scratch_.get(), &stretched, &onto) == 0;
}

void SdlRenderer::drawTriangleStrip(const Texture2D* texture, const std::vector<StripVertex>& vertices) {
    if (!renderer_ || vertices.size() < 3) return;
    if (useTarget_ && !deferred_.empty()) {
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const StripVertex& v : vertices) {
            const SDL_FPoint p = toPixels(v.position);
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        flushTextUnder({x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2});
    }
    SDL_Texture* tex = texture ? textureFor(texture) : nullptr;
    if (texture && !tex) return;
    if (tex) {
        auto& data = *static_cast<SdlTextureData*>(texture->backendData.get());
        setMod(data, SDL_Color{255, 255, 255, 255});
        setBlend(data, true);  // the vertices carry their own alpha
    }
    std::vector<SDL_Vertex> v;
    v.reserve(vertices.size());
    for (const StripVertex& sv : vertices) {
        v.push_back(SDL_Vertex{toPixels(sv.position), SDL_Color{sv.color.r, sv.color.g, sv.color.b, sv.color.a},
                               SDL_FPoint{sv.texCoord.x, sv.texCoord.y}});
    }
    std::vector<int> indices;
    indices.reserve((vertices.size() - 2) * 3);
    for (int i = 0; i + 2 < static_cast<int>(vertices.size()); ++i) {
        indices.insert(indices.end(), {i, i + 1, i + 2});
    }
    SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void SdlRenderer::beginOutputSpace() {
    if (!renderer_ || !inFrame_) return;
    if (useTarget_) presentTarget();  // the game's labels go on first, as at the end of any frame
    deferred_.clear();
    const Size points = outputPoints();
    scale_ = output_.scale;
    offsetX_ = offsetY_ = 0;
    designH_ = points.height;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    viewport_ = {0, 0, outW, outH};
    SDL_RenderSetClipRect(renderer_, nullptr);
}

Size SdlRenderer::outputPoints() const {
    int outW = 0, outH = 0;
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) return {320, 480};
    const float ppp = pixelsPerPoint();
    if (!(ppp > 0)) return {320, 480};
    return {static_cast<float>(outW) / ppp, static_cast<float>(outH) / ppp};
}

void SdlRenderer::endFrame() {
    if (!renderer_) return;
    if (useTarget_) presentTarget();
    inFrame_ = false;
    if (keepFrames_) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        if (!lastFrame_ || lastFrame_->w != w || lastFrame_->h != h) {
            lastFrame_.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        }
        if (lastFrame_) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, lastFrame_->pixels, lastFrame_->pitch);
        }
    }
    SDL_RenderPresent(renderer_);
}

bool SdlRenderer::savePng(const std::string& path) {
    if (!renderer_) return false;
    std::string error;
    if (lastFrame_) {
        if (writePngFile(lastFrame_.get(), path, error)) return true;
        log("SdlRenderer: cannot write %s: %s", path.c_str(), error.c_str());
        return false;
    }
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!shot) return false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
        log("SdlRenderer: cannot read the frame: %s", SDL_GetError());
        return false;
    }
    if (!writePngFile(shot.get(), path, error)) {
        log("SdlRenderer: cannot write %s: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace engine::sdl
