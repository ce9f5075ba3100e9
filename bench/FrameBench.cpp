// One frame of a game-like scene (60 turned and tinted sprites of 64×64
// points, 10 labels, 30 running actions) through the engine into the
// offscreen surface, against a hand-written loop drawing the same quads into
// the same surface with the fastest raw SDL2 calls for that renderer.
// Also: the scene-graph update alone, and decoding a 640×960 and a 128×128 PNG.
// Ends with the line "frame-vs-raw ratio: R": the two sides are timed in
// turn, block by block, and R is the median of the pairs' ratios, so the
// machine's drift (other builds, frequency changes) falls on both alike.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/testing/HeadlessStage.h"
#include "sdl/SdlImageLoader.h"
#include "sdl/SdlRenderer.h"

namespace {

// Pictures drawn at run time so the benchmark needs no assets.
void writePicture(const std::string& path, int w, int h, std::uint8_t hue) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<std::uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Rows are stepped by pitch, which is in bytes and may be larger than w * 4.
            std::uint8_t* p = px + static_cast<std::ptrdiff_t>(y) * s->pitch + x * 4;
            // Both run from -1 at the left or top edge to just under 1 at the other, so d is 1 on
            // the ellipse that touches the picture's edges.
            const float dx = (x - w / 2.0f) / (w / 2.0f), dy = (y - h / 2.0f) / (h / 2.0f);
            const float d = std::sqrt(dx * dx + dy * dy);
            // The cast wraps past 255: with hue 180, x 127 and w 128 the sum is 180 + 253 = 433,
            // stored as 177.
            p[0] = static_cast<std::uint8_t>(hue + x * 255 / w);
            p[1] = static_cast<std::uint8_t>(y * 255 / h);
            p[2] = static_cast<std::uint8_t>(255 - hue);
            // The rim fades over the last twentieth of the radius: d = 0.975 gives 0.025 * 20 *
            // 255, stored as 127. Beyond d = 1 the corners are fully transparent.
            p[3] = d < 0.95f ? 255 : (d < 1.0f ? static_cast<std::uint8_t>((1.0f - d) * 20 * 255) : 0);
        }
    }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

// What the engine asked the renderer to draw in one frame, turned into raw SDL calls.
struct RawQuad {
    // Not owned here: a baked texture belongs to the owned list, later rawTextures, and an
    // untinted one to the engine's renderer. Both have to outlive the quad.
    SDL_Texture* texture;  // the picture with its tint and opacity baked in
    SDL_Rect src;
    SDL_FRect dst;
    double angle;
    SDL_Color mod;
};

// Stands in for the real renderer during one frame: calls are passed on, so the frame is drawn as
// usual, and drawQuad also records a RawQuad for each textured quad. Triangle strips are passed on
// without being recorded.
class CapturingRenderer : public engine::Renderer {
public:
    explicit CapturingRenderer(engine::sdl::SdlRenderer& real) : real_(real) {}
    // Tinted quads get a copy of their picture with the tint multiplied in:
    // what a hand-written SDL program would draw to stay on the fast blit.
    SDL_Texture* bake(const engine::Texture2D& t, SDL_Color c) {
        // The cache lets a file's pixels go once the renderer has them: decode them again.
        if (!t.hasPixels()) t.reloadPixels();
        const engine::Image& img = t.image();
        if (img.empty()) {
            std::fprintf(stderr, "zq_bench: a tinted picture has no pixels to bake; the raw side would draw nothing\n");
            std::exit(1);
        }
        SDL_Texture* tex = SDL_CreateTexture(real_.sdlRenderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                             img.width, img.height);
        std::vector<std::uint32_t> argb(static_cast<std::size_t>(img.width) * img.height);
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                const engine::Color4B p = img.pixel(x, y);  // whatever format the cache decoded into
                // Integer multiply per channel: a value of 200 under a tint of 150 becomes 30000 /
                // 255 = 117. Alpha sits in the top byte, as ARGB8888 packs it.
                argb[static_cast<std::size_t>(y) * img.width + x] =
                    (std::uint32_t(p.a * c.a / 255u) << 24) | (std::uint32_t(p.r * c.r / 255u) << 16) |
                    (std::uint32_t(p.g * c.g / 255u) << 8) | std::uint32_t(p.b * c.b / 255u);
            }
        }
        SDL_UpdateTexture(tex, nullptr, argb.data(), img.width * 4);
        // Without blending, the transparent corners would overwrite what lies beneath them.
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        owned.emplace_back(tex);
        return tex;
    }
    float pixelsPerPoint() const override { return real_.pixelsPerPoint(); }
    void beginFrame(engine::Color4B c) override { real_.beginFrame(c); }
    void drawQuad(const engine::QuadCommand& q) override {
        real_.drawQuad(q);
        // A quad without a picture is still drawn by the real renderer above, but it gets no
        // RawQuad.
        if (!q.texture || q.texture->empty()) return;
        const SDL_Color mod{q.color.r, q.color.g, q.color.b, q.opacity};
        // The bitwise AND is 255 only when all four values are 255. Such a quad shares the
        // renderer's own texture; any other gets a baked copy of its own, even when several quads
        // show the same picture.
        SDL_Texture* tex = (mod.r & mod.g & mod.b & mod.a) == 255 ? real_.textureFor(q.texture) : bake(*q.texture, mod);
        const float w = q.size.width, h = q.size.height;
        // Three corners in pixels. In node space, with y upward, they are top left, top right and
        // bottom right, so p0 to p1 gives the width and p1 to p3 the height, whatever the
        // rotation.
        const SDL_FPoint p0 = real_.toPixels(q.nodeToWorld.apply({0, h}));
        const SDL_FPoint p1 = real_.toPixels(q.nodeToWorld.apply({w, h}));
        const SDL_FPoint p3 = real_.toPixels(q.nodeToWorld.apply({w, 0}));
        const float W = std::hypot(p1.x - p0.x, p1.y - p0.y);
        const float H = std::hypot(p3.x - p1.x, p3.y - p1.y);
        // p0 and p3 are opposite corners, so their midpoint is the centre, the one point a turn
        // leaves in place.
        const SDL_FPoint c{(p0.x + p3.x) / 2, (p0.y + p3.y) / 2};
        const float d = q.texture->density();
        // The destination is the unturned box around the centre, with the turn kept apart as SDL
        // wants it. Corners (100,100), (100,164) and (36,164) give W = H = 64, centre (68,132), a
        // box at (36,100) and an angle of 90 degrees.
        quads.push_back({tex,
                         {static_cast<int>(q.sourceRect.origin.x * d), static_cast<int>(q.sourceRect.origin.y * d),
                          static_cast<int>(q.sourceRect.size.width * d), static_cast<int>(q.sourceRect.size.height * d)},
                         {c.x - W / 2, c.y - H / 2, W, H},
                         std::atan2(p1.y - p0.y, p1.x - p0.x) * 180.0 / M_PI,
                         mod});
    }
    void drawTriangleStrip(const engine::Texture2D* t, const std::vector<engine::StripVertex>& v) override {
        real_.drawTriangleStrip(t, v);
    }
    void endFrame() override { real_.endFrame(); }
    bool savePng(const std::string& path) override { return real_.savePng(path); }
    std::uint64_t quadsDrawn() const override { return real_.quadsDrawn(); }

    std::vector<RawQuad> quads;
    std::vector<engine::sdl::TexturePtr> owned;

private:
    engine::sdl::SdlRenderer& real_;
};

// Owns what the benchmarks share. The constructor's order matters: the pictures must exist before
// the scene loads them, the scene must have run before its actions are counted, and the capture
// comes last, from a scene already in motion.
struct Fixture {
    std::string dir;
    std::unique_ptr<engine::testing::HeadlessStage> stage;
    engine::sdl::SdlRenderer* renderer = nullptr;
    std::vector<RawQuad> raw;
    std::vector<engine::sdl::TexturePtr> rawTextures;
    std::size_t labels = 0;
    unsigned actions = 0;
    float turnedInSixFrames = 0;

    Fixture() {
        // mkdtemp writes the directory's name over the X's, so this has to be a writable array and
        // not a string literal.
        char pattern[] = "/tmp/zq-bench-XXXXXX";
        dir = mkdtemp(pattern);
        for (int i = 0; i < 4; ++i) writePicture(dir + "/sprite" + std::to_string(i) + ".png", 128, 128, static_cast<std::uint8_t>(i * 60));
        writePicture(dir + "/big.png", 640, 960, 30);
        writePicture(dir + "/small.png", 128, 128, 90);

        engine::testing::StageOptions options;
        options.resourceRoot = dir;
        stage = std::make_unique<engine::testing::HeadlessStage>(options);
        // Borrowed from the stage and valid only as long as it. The cast relies on the headless
        // stage drawing through an SdlRenderer.
        renderer = static_cast<engine::sdl::SdlRenderer*>(&stage->renderer());
        buildScene();
        stage->advanceFrames(2);  // the scene arrives and its actions start
        for (engine::Node* layer : engine::Director::shared().getRunningScene()->getChildren()) {
            for (engine::Node* n : layer->getChildren()) actions += n->numberOfRunningActions();
        }

        {
            // The first sprite turns 360 degrees in 2 s, so six frames at 60 a second should show
            // about 18 degrees; main prints the figure as evidence that the actions run.
            engine::Node* first = engine::Director::shared().getRunningScene()->getChildren()[0]->getChildren()[0];
            const float before = first->getRotation();
            stage->advanceFrames(6);
            turnedInSixFrames = first->getRotation() - before;
        }
        CapturingRenderer capture(*renderer);
        engine::Director::shared().mainLoop(1.0f / 60, &capture);
        raw = capture.quads;
        // The raw quads point at these textures, so ownership must leave the local capture before
        // it is destroyed. Moving the list does not change the textures' addresses.
        rawTextures = std::move(capture.owned);
    }
    ~Fixture() {
        // The textures go before the stage, because they were made by its SDL renderer and must
        // not be destroyed after it.
        rawTextures.clear();
        stage.reset();
        std::error_code ec;
        // The overload with an error code reports a failed removal without throwing out of the
        // destructor.
        std::filesystem::remove_all(dir, ec);
    }

    void buildScene() {
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer);
        // Local to this function, for the limits below; the member of the same name is counted
        // later from the nodes themselves.
        int actions = 0;
        for (int i = 0; i < 60; ++i) {
            engine::Sprite* s = engine::Sprite::create("sprite" + std::to_string(i % 4) + ".png");
            s->setPosition(30 + (i % 8) * 37.0f, 40 + (i / 8) * 55.0f);
            // The added 5 keeps the first sprite from starting at angle 0, where the raw loop
            // would use the cheaper unturned copy.
            s->setRotation(static_cast<float>(i * 17 % 360) + 5);
            // For i up to 59 red stays at 137 or more and green at 209 or less, so nothing wraps,
            // and no sprite is pure white: all of them take the baked path.
            s->setColor({static_cast<std::uint8_t>(255 - i * 2), static_cast<std::uint8_t>(150 + i), 200});
            layer->addChild(s);
            // Turning and moving sprites alternate until 20 actions exist, at i = 28; after that
            // only moving ones are added. The result is 10 turning and 20 moving sprites, 30
            // actions in all.
            if (actions < 20 && i % 3 == 0) {
                s->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.0f, 360)));
                ++actions;
            } else if (actions < 30 && i % 3 == 1) {
                // The two moves cancel out, so a sprite is back in place after one second and does
                // not drift off during a long run.
                s->runAction(engine::RepeatForever::create(engine::Sequence::create(
                    engine::MoveBy::create(0.5f, {10, 0}), engine::MoveBy::create(0.5f, {-10, 0}))));
                ++actions;
            }
        }
        for (int i = 0; i < 10; ++i) {
            engine::LabelTTF* l = engine::LabelTTF::create(" Score " + std::to_string(i * 1234) + " ", "", 18);
            l->setPosition(160, 60 + i * 40.0f);
            l->setColor({255, 230, 80});
            layer->addChild(l);
            ++labels;
        }

        engine::Director::shared().runWithScene(scene);
    }
};

// Points at main's local fixture, since the benchmark functions receive only their state; it must
// be set before any of them runs.
Fixture* gFixture = nullptr;

void engineFrame() {
    gFixture->stage->clock().advanceMs(engine::testing::HeadlessStage::kFrameMs);
    engine::Director::shared().mainLoop(1.0f / 60, gFixture->renderer);
}

// The same quads with the software renderer's fastest calls: a clear, one
// RenderCopyExF per quad (RenderCopyF when it is not turned), then present.
void rawSdlFrame() {
    SDL_Renderer* r = gFixture->renderer->sdlRenderer();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const RawQuad& q : gFixture->raw) {
        if (q.angle == 0) {
            SDL_RenderCopyF(r, q.texture, &q.src, &q.dst);
        } else {
            SDL_RenderCopyExF(r, q.texture, &q.src, &q.dst, q.angle, nullptr, SDL_FLIP_NONE);
        }
    }
    SDL_RenderPresent(r);
}

void BM_EngineFrame(benchmark::State& state) {
    for (auto _ : state) engineFrame();
    state.counters["quads"] = static_cast<double>(gFixture->raw.size());
}

void BM_RawSdlFrame(benchmark::State& state) {
    for (auto _ : state) rawSdlFrame();
    state.counters["quads"] = static_cast<double>(gFixture->raw.size());
}

void BM_SceneGraphUpdate(benchmark::State& state) {
    engine::Director& director = engine::Director::shared();
    for (auto _ : state) {
        gFixture->stage->clock().advanceMs(engine::testing::HeadlessStage::kFrameMs);
        // With no renderer passed, the loop advances the scene without drawing it.
        director.mainLoop(1.0f / 60, nullptr);
    }
}

void BM_LoadPng(benchmark::State& state, const char* name) {
    engine::sdl::SdlImageLoader loader;
    const std::string path = gFixture->dir + "/" + name;
    for (auto _ : state) {
        engine::Image image;
        std::string error;
        if (!loader.load(path, image, error)) state.SkipWithError(error.c_str());
        // Keeps the compiler from discarding a decode whose result is not otherwise used.
        benchmark::DoNotOptimize(image.rgba.data());
    }
}

// Takes a copy because it sorts, and needs at least one value. {3, 1, 2} gives 2; {4, 1, 3, 2}
// gives the mean of the middle two, 2.5.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Microseconds per frame over a block of frames.
template <class Frame>
double timeBlock(Frame frame, int frames) {
    // A steady clock cannot be set back in mid-block. It is read once before and once after the
    // whole block, so its own cost is spread over the frames.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / frames;
}

struct PairedRatio {
    int pairs = 0;
    int framesPerBlock = 0;
    double engineUs = 0, rawUs = 0;       // medians of the blocks
    double ratio = 0, low = 0, high = 0;  // median and quartiles of the per-pair ratios
};

// Engine and raw blocks in turn; which side goes first alternates from pair to
// pair, so neither always finds the caches warmed by the other.
PairedRatio pairedRatio(int pairs, int framesPerBlock) {
    // One untimed block of both sides, so the first timed pair does not pay for cold caches.
    for (int i = 0; i < framesPerBlock; ++i) {
        engineFrame();
        rawSdlFrame();
    }
    std::vector<double> engineUs, rawUs, ratios;
    for (int p = 0; p < pairs; ++p) {
        double e, r;
        if (p % 2 == 0) {
            e = timeBlock(engineFrame, framesPerBlock);
            r = timeBlock(rawSdlFrame, framesPerBlock);
        } else {
            r = timeBlock(rawSdlFrame, framesPerBlock);
            e = timeBlock(engineFrame, framesPerBlock);
        }
        engineUs.push_back(e);
        rawUs.push_back(r);
        // Above 1 the engine is slower: 300 us against 200 us gives 1.5. Dividing within a pair
        // compares two blocks timed close together.
        ratios.push_back(e / r);
    }
    std::vector<double> sorted = ratios;
    std::sort(sorted.begin(), sorted.end());
    PairedRatio result;
    result.pairs = pairs;
    result.framesPerBlock = framesPerBlock;
    result.engineUs = median(engineUs);
    result.rawUs = median(rawUs);
    result.ratio = median(ratios);
    // Quartiles by plain index, without interpolation: for 31 pairs these are elements 7 and 23 of
    // the sorted ratios.
    result.low = sorted[sorted.size() / 4];
    result.high = sorted[sorted.size() * 3 / 4];
    return result;
}

}  // namespace

BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSdlFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneGraphUpdate)->Unit(benchmark::kMicrosecond);
// The second argument only names the case in the report; the file name is what BM_LoadPng
// receives.
BENCHMARK_CAPTURE(BM_LoadPng, 640x960, "big.png")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadPng, 128x128, "small.png")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // The final 0 leaves a driver already set in the environment alone. Both calls must come
    // before the fixture, whose stage starts SDL.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    // Leaves before the fixture exists, so a mistyped option creates no temporary directory.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Fixture fixture;
    gFixture = &fixture;
    std::printf("scene: %zu quads per frame (%zu labels), %u running actions (a turning sprite: %.1f degrees in 6 frames), "
                "renderer: %s\n",
                fixture.raw.size(), fixture.labels, fixture.actions, static_cast<double>(fixture.turnedInSixFrames),
                fixture.renderer->isSoftware() ? "software" : "hardware");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // An odd number of pairs makes the median ratio one that was really measured. Each side runs
    // 31 * 40 = 1240 timed frames, after 40 to warm up.
    const PairedRatio paired = pairedRatio(31, 40);
    std::printf("engine vs raw SDL, interleaved: %d pairs of %d frames; engine %.1f us, raw %.1f us a frame (medians); "
                "per-pair ratio quartiles %.2f to %.2f\n",
                paired.pairs, paired.framesPerBlock, paired.engineUs, paired.rawUs, paired.low, paired.high);
    std::printf("frame-vs-raw ratio: %.2f\n", paired.ratio);
    // The fixture is destroyed when main returns, so the pointer is cleared first.
    gFixture = nullptr;
    return 0;
}
