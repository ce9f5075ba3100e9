// The offscreen renderer: design-to-pixel mapping, tint and opacity, the
// letterbox, and golden images of a small demo scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "GoldenImage.h"
#include "PlatformTestSupport.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/MotionStreak.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/testing/HeadlessStage.h"
#include "sdl/SdlRenderer.h"

using engine::Sprite;
using engine::Vec2;

namespace {

engine::Image solid(int w, int h, engine::Color4B c) {
    engine::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = c.r;
        img.rgba[i + 1] = c.g;
        img.rgba[i + 2] = c.b;
        img.rgba[i + 3] = c.a;
    }
    return img;
}

class EngineRenderer : public ::testing::Test {
protected:
    zqtest::TempDir dir;
    std::unique_ptr<engine::testing::HeadlessStage> stage;

    void SetUp() override {
        ASSERT_TRUE(zqtest::writePng(zqtest::makePicture(96, 96), dir.file("card.png")));
        ASSERT_TRUE(zqtest::writePng(solid(40, 40, {255, 255, 255, 255}), dir.file("white.png")));
        std::filesystem::create_directories(dir.file("Fonts"));
        std::filesystem::copy_file(std::string(ZQ_ASSETS_DIR) + "/Fonts/DroidSans.ttf", dir.file("Fonts/DroidSans.ttf"));
    }
    void startStage(int w, int h) {
        engine::testing::StageOptions o;
        o.widthPx = w;
        o.heightPx = h;
        o.resourceRoot = dir.path();
        stage = std::make_unique<engine::testing::HeadlessStage>(o);
    }
    engine::Layer* runLayer() {
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer);
        engine::Director::shared().runWithScene(scene);
        return layer;
    }
    engine::Image capture(const std::string& name) {
        const std::string path = dir.file(name + ".png");
        EXPECT_TRUE(stage->screenshot(path));
        return zqtest::readPng(path);
    }

    // Sprites turned, scaled, tinted, faded and mirrored, one sheared by its
    // parent, a label and a motion streak drawn over a few frames.
    void buildDemoScene() {
        engine::Director::shared().setClearColor({36, 52, 84, 255});
        engine::Layer* layer = runLayer();
        auto add = [&](Vec2 at) {
            Sprite* s = Sprite::create("card.png");
            s->setPosition(at);
            layer->addChild(s);
            return s;
        };
        add({70, 400});
        Sprite* turned = add({170, 400});
        turned->setRotation(30);
        turned->setScale(1.2f);
        Sprite* tinted = add({260, 400});
        tinted->setColor({255, 110, 110});
        tinted->setOpacity(150);
        Sprite* mirrored = add({70, 300});
        mirrored->setFlipX(true);
        Sprite* upside = add({170, 300});
        upside->setFlipY(true);
        upside->setRotation(-20);
        upside->setScaleX(0.6f);
        engine::Node* squash = engine::Node::create();
        squash->setPosition(260, 300);
        squash->setScaleX(1.5f);
        layer->addChild(squash);
        Sprite* sheared = Sprite::create("card.png");
        sheared->setRotation(45);
        sheared->setScale(0.7f);
        squash->addChild(sheared);
        Sprite* behind = add({120, 200});
        behind->setColor({120, 255, 120});
        Sprite* front = add({150, 180});
        front->setOpacity(200);
        front->setRotation(90);

        engine::LabelTTF* label = engine::LabelTTF::create(" Score 42 ", "Fonts/DroidSans.ttf", 24);
        label->setPosition(160, 455);
        label->setColor({255, 220, 60});
        layer->addChild(label);

        engine::MotionStreak* streak = engine::MotionStreak::create(0.5f, 2, 12, {255, 255, 255}, "");
        layer->addChild(streak);
        for (int i = 0; i <= 20; ++i) {
            const float t = static_cast<float>(i) / 20;
            streak->setPosition(30 + 260 * t, 80 + 50 * std::sin(t * 6.0f));
            stage->advanceFrames(1);
        }
    }

    void expectMatchesGolden(const std::string& name, const engine::Image& actual) {
        golden.expectMatches(actual, name);
    }
    const zqtest::GoldenImages golden{ZQ_PLATFORM_GOLDEN_DIR, ZQ_PLATFORM_OUTPUT_DIR, zqtest::kRendererTolerance};
};

}  // namespace

TEST_F(EngineRenderer, DesignPointsLandOnTheirPixelsWithTintAndOpacity) {
    startStage(640, 960);
    engine::Layer* layer = runLayer();
    Sprite* red = Sprite::create("white.png");  // 20 × 20 points
    red->setPosition(100, 100);
    red->setColor({255, 0, 0});
    red->setOpacity(128);
    layer->addChild(red);
    engine::Image frame = capture("tint");
    ASSERT_EQ(frame.width, 640);
    // Design (100, 100) is pixel (200, 760); the quad spans 40 pixels.
    engine::Color4B centre = zqtest::pixelAt(frame, 200, 760);
    EXPECT_NEAR(centre.r, 128, 3);
    EXPECT_EQ(centre.g, 0);
    EXPECT_EQ(centre.b, 0);
    EXPECT_EQ(zqtest::pixelAt(frame, 181, 741).r, centre.r);
    EXPECT_EQ(zqtest::pixelAt(frame, 218, 778).r, centre.r);
    EXPECT_EQ(zqtest::pixelAt(frame, 178, 760).r, 0) << "left of the quad";
    EXPECT_EQ(zqtest::pixelAt(frame, 200, 738).r, 0) << "above the quad";
    EXPECT_EQ(stage->renderer().pixelsPerPoint(), 2);
    EXPECT_EQ(stage->renderer().quadsDrawn(), 1u);
}

TEST_F(EngineRenderer, LetterboxBarsStayBlackAndTheSceneFits) {
    startStage(480, 800);  // 1.5 pixels a point: 720 rows of scene, 40-row bars above and below
    engine::Director::shared().setClearColor({0, 0, 255, 255});
    engine::Layer* layer = runLayer();
    Sprite* corner = Sprite::create("white.png");
    corner->setAnchorPoint({0, 0});
    corner->setPosition(0, 0);
    layer->addChild(corner);
    engine::Image frame = capture("letterbox");
    EXPECT_EQ(stage->renderer().pixelsPerPoint(), 1.5f);
    EXPECT_EQ(zqtest::pixelAt(frame, 240, 20).b, 0) << "top bar";
    EXPECT_EQ(zqtest::pixelAt(frame, 240, 780).b, 0) << "bottom bar";
    EXPECT_EQ(zqtest::pixelAt(frame, 240, 400).b, 255) << "the design area";
    // The white square sits on the design area's bottom-left corner: 30 × 30 pixels.
    EXPECT_EQ(zqtest::pixelAt(frame, 1, 758).r, 255);
    EXPECT_EQ(zqtest::pixelAt(frame, 28, 731).r, 255);
    EXPECT_EQ(zqtest::pixelAt(frame, 32, 758).r, 0);
    EXPECT_EQ(zqtest::pixelAt(frame, 1, 762).r, 0) << "nothing spills into the bar";
}

TEST_F(EngineRenderer, EmptyPictureDrawsNothing) {
    startStage(320, 480);
    engine::Layer* layer = runLayer();
    Sprite* missing = Sprite::create("nothing-here.png");
    ASSERT_NE(missing, nullptr);
    missing->setPosition(160, 240);
    layer->addChild(missing);
    engine::Image frame = capture("empty");
    EXPECT_EQ(zqtest::pixelAt(frame, 160, 240), (engine::Color4B{0, 0, 0, 255}));
}

TEST_F(EngineRenderer, DemoSceneMatchesGolden) {
    startStage(640, 960);
    buildDemoScene();
    expectMatchesGolden("demo_640x960", capture("demo"));
}

TEST_F(EngineRenderer, DemoSceneMatchesGoldenLetterboxed) {
    startStage(480, 800);
    buildDemoScene();
    expectMatchesGolden("demo_480x800", capture("demo-lb"));
}

// The software renderer's blits for turned, scaled and mirrored quads must put
// the same picture where the general geometry path (used on hardware) does.
TEST_F(EngineRenderer, FastBlitsAgreeWithGeometry) {
    startStage(640, 960);
    buildDemoScene();
    auto& sdl = static_cast<engine::sdl::SdlRenderer&>(stage->renderer());
    stage->drawFrame();  // the streak ages by a frame per capture: draw both from the same state
    engine::Image blits = capture("blits");
    sdl.setForceGeometry(true);
    engine::Image geometry = capture("geometry");
    zqtest::ImageDiff d = zqtest::compareImages(blits, geometry, 64);
    EXPECT_TRUE(d.sameSize);
    EXPECT_LT(d.meanAbs, 2.0);
    EXPECT_LT(d.fractionOver, 0.013);  // about 0.009 is edge sampling; one mirrored sprite wrong is 0.02
}

// Tints and opacities baked into cached copies: a colour that changes every
// frame (a fade) keeps drawing the right pixels as old copies are dropped.
TEST_F(EngineRenderer, ChangingTintEveryFrameDrawsEachFramesColour) {
    startStage(320, 480);
    engine::Layer* layer = runLayer();
    Sprite* s = Sprite::create("white.png");
    s->setPosition(160, 240);
    layer->addChild(s);
    for (int i = 0; i < 45; ++i) {
        const auto level = static_cast<std::uint8_t>(250 - i * 5);
        s->setColor({level, 255, static_cast<std::uint8_t>(i * 5)});
        s->setOpacity(static_cast<std::uint8_t>(255 - (i % 3) * 60));
        engine::Image frame = capture("fade");
        const engine::Color4B p = zqtest::pixelAt(frame, 160, 240);
        const int alpha = 255 - (i % 3) * 60;
        EXPECT_NEAR(p.r, level * alpha / 255, 2) << "frame " << i;
        EXPECT_NEAR(p.g, alpha, 2) << "frame " << i;
        EXPECT_NEAR(p.b, i * 5 * alpha / 255, 2) << "frame " << i;
    }
}

namespace {
// Opaque, and no two neighbours alike.
engine::Image opaqueGradient(int w, int h) {
    engine::Image img = solid(w, h, {0, 0, 0, 255});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 6);
            p[1] = static_cast<std::uint8_t>(y * 6);
            p[2] = 90;
        }
    return img;
}
}  // namespace

// A one-colour picture (the pause menu's shade) is a solid quad: never
// uploaded, its pixels let go; an opaque picture is copied without blending
// and still blends when faded; a one-colour layer is a solid quad as well.
TEST_F(EngineRenderer, CheapPicturesLookTheSameAsBlendedOnes) {
    ASSERT_TRUE(zqtest::writePng(solid(40, 40, {40, 29, 60, 140}), dir.file("shade.png")));
    ASSERT_TRUE(zqtest::writePng(opaqueGradient(40, 40), dir.file("opaque.png")));
    startStage(640, 960);
    engine::Director::shared().setClearColor({200, 100, 0, 255});
    engine::Layer* layer = runLayer();
    Sprite* shade = Sprite::create("shade.png");
    shade->setPosition(50, 50);
    layer->addChild(shade);
    Sprite* opaque = Sprite::create("opaque.png");
    opaque->setPosition(150, 50);
    layer->addChild(opaque);
    Sprite* faded = Sprite::create("opaque.png");
    faded->setPosition(250, 50);
    faded->setOpacity(128);
    layer->addChild(faded);
    engine::LayerColor* band = engine::LayerColor::create({0, 0, 255, 64}, 40, 20);
    band->setPosition(0, 300);
    layer->addChild(band);
    engine::Image frame = capture("cheap");

    EXPECT_TRUE(shade->getTexture()->traits().uniform);
    EXPECT_FALSE(shade->getTexture()->hasPixels());
    EXPECT_EQ(shade->getTexture()->backendData, nullptr) << "never uploaded";
    const engine::Color4B under{200, 100, 0, 255};
    auto blend = [](int src, int dst, int a) { return (src * a + dst * (255 - a)) / 255; };
    const engine::Color4B s = zqtest::pixelAt(frame, 100, 860);
    EXPECT_NEAR(s.r, blend(40, under.r, 140), 2);
    EXPECT_NEAR(s.g, blend(29, under.g, 140), 2);
    EXPECT_NEAR(s.b, blend(60, under.b, 140), 2);

    const engine::Image picture = opaqueGradient(40, 40);
    EXPECT_TRUE(opaque->getTexture()->traits().opaque);
    EXPECT_FALSE(opaque->getTexture()->hasPixels()) << "let go after the upload";
    // Design (150, 50) is the picture's centre: pixel (300, 860) shows its pixel (20, 20).
    for (int d : {-15, 0, 15}) EXPECT_EQ(zqtest::pixelAt(frame, 300 + d, 860 + d), picture.pixel(20 + d, 20 + d));
    const engine::Color4B f = zqtest::pixelAt(frame, 500, 860);
    EXPECT_NEAR(f.r, blend(picture.pixel(20, 20).r, under.r, 128), 2);
    EXPECT_NEAR(f.g, blend(picture.pixel(20, 20).g, under.g, 128), 2);

    const engine::Color4B b = zqtest::pixelAt(frame, 40, 320);  // design (20, 310)
    EXPECT_NEAR(b.r, blend(0, under.r, 64), 2);
    EXPECT_NEAR(b.b, blend(255, under.b, 64), 2);
    EXPECT_EQ(zqtest::pixelAt(frame, 100, 320), under) << "right of the band";
}

namespace {
// A hillside: transparent sky, a soft grass edge, then opaque ground (two bands
// split by a row with one translucent pixel), no two neighbours alike.
engine::Image hillside(int w, int h) {
    engine::Image img = opaqueGradient(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t& a = img.rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3];
            if (y < 10) a = 0;
            else if (y < 16) a = static_cast<std::uint8_t>(40 * (y - 9) + x % 7);
            else if (y == 40 && x == w / 2) a = 200;
        }
    return img;
}
}  // namespace

// The opaque rows of a picture are copied without blending by the software
// renderer: whole or cut by a texture rect, at the window's scale or through
// the design-scale target, it looks exactly as when every row is blended.
TEST_F(EngineRenderer, OpaqueRowsCopiedWithoutBlendingLookAsBlended) {
    ASSERT_TRUE(zqtest::writePng(hillside(60, 70), dir.file("hill.png")));
    for (int width : {640, 960}) {
        startStage(width, width * 3 / 2);
        engine::Director::shared().setClearColor({200, 100, 0, 255});
        engine::Layer* layer = runLayer();
        Sprite* whole = Sprite::create("hill.png");
        whole->setPosition(50, 100);
        layer->addChild(whole);
        Sprite* cut = Sprite::create("hill.png");
        cut->setTextureRect({3, 5, 20, 12});  // points: pixel rows 10 to 33, the soft edge and part of a band
        cut->setPosition(150, 100);
        layer->addChild(cut);
        const engine::PixelTraits traits = whole->getTexture()->traits();
        ASSERT_EQ(traits.opaqueRows, (std::vector<engine::RowBand>{{16, 24}, {41, 29}}));
        engine::Image banded = capture("banded");

        engine::PixelTraits blendEverything = traits;
        blendEverything.opaqueRows.clear();
        whole->getTexture()->setTraits(blendEverything);
        engine::Image blended = capture("blended");
        const zqtest::ImageDiff d = zqtest::compareImages(banded, blended, 0);
        EXPECT_TRUE(d.sameSize);
        EXPECT_EQ(d.fractionOver, 0) << "output " << width << " wide";
        stage.reset();
    }
}

// A scaled picture is stretched first and blended unscaled by the software
// renderer: grown, shrunk, tinted and faded, cut by the screen's edge, at the
// window's scale or through the design-scale target, it shows the pixels
// SDL's own scaled blend shows (its blend rounds a little differently).
TEST_F(EngineRenderer, ScaledPicturesStretchedBeforeBlendingLookAsSdlScalesThem) {
    ASSERT_TRUE(zqtest::writePng(hillside(60, 70), dir.file("hill.png")));
    for (int width : {640, 960}) {
        startStage(width, width * 3 / 2);
        engine::Director::shared().setClearColor({200, 100, 0, 255});
        engine::Layer* layer = runLayer();
        auto add = [&](Vec2 at, float sx, float sy) {
            Sprite* s = Sprite::create("hill.png");
            s->setPosition(at);
            s->setScaleX(sx);
            s->setScaleY(sy);
            layer->addChild(s);
            return s;
        };
        add({60, 100}, 1.86f, 1.31f);
        add({160, 100}, 0.45f, 0.7f);
        Sprite* tinted = add({250, 100}, 1.5f, 1.5f);
        tinted->setColor({255, 120, 60});
        tinted->setOpacity(170);
        add({5, 300}, 2.5f, 2.5f);  // its left part off the screen
        auto& sdl = static_cast<engine::sdl::SdlRenderer&>(stage->renderer());
        engine::Image stretched = capture("stretched");
        sdl.setStretchBeforeBlend(false);
        engine::Image sdlScaled = capture("sdl-scaled");
        const zqtest::ImageDiff d = zqtest::compareImages(stretched, sdlScaled, 2);
        EXPECT_TRUE(d.sameSize);
        EXPECT_EQ(d.fractionOver, 0) << "output " << width << " wide";
        EXPECT_LT(d.meanAbs, 0.05) << "output " << width << " wide";
        stage.reset();
    }
}

// A big picture's texture, let go, is kept for the next picture of its size:
// that one shows its own pixels, whatever tint and opacity the texture was
// last drawn with; pictures of another size make their own; the textures
// kept stay under their budget however many go, and go after a few seconds.
TEST_F(EngineRenderer, ATextureLetGoIsReusedForTheNextPictureOfItsSize) {
    using engine::RefPtr;
    startStage(640, 960);
    auto& sdl = static_cast<engine::sdl::SdlRenderer&>(stage->renderer());
    auto picture = [](int w, int h, engine::Color4B c) {
        return RefPtr<engine::Texture2D>(
            engine::Texture2D::createWithImage(std::make_shared<engine::Image>(solid(w, h, c))));
    };
    RefPtr<engine::Texture2D> first = picture(400, 300, {10, 20, 30, 255});
    SDL_Texture* made = sdl.textureFor(first.get());
    ASSERT_NE(made, nullptr);
    SDL_SetTextureAlphaMod(made, 60);
    SDL_SetTextureColorMod(made, 255, 0, 0);
    first = nullptr;
    engine::AutoreleasePool::drain();
    EXPECT_EQ(sdl.pooledTextureBytes(), 400u * 300 * 4);

    RefPtr<engine::Texture2D> otherSize = picture(300, 400, {0, 0, 0, 255});
    EXPECT_NE(sdl.textureFor(otherSize.get()), made);
    RefPtr<engine::Texture2D> second = picture(400, 300, {200, 150, 100, 255});
    EXPECT_EQ(sdl.textureFor(second.get()), made);
    EXPECT_EQ(sdl.pooledTextureBytes(), 0u);

    engine::Director::shared().setClearColor({0, 0, 0, 255});
    engine::Layer* layer = runLayer();
    Sprite* shown = Sprite::createWithTexture(second.get());
    shown->setPosition(160, 240);
    layer->addChild(shown);
    EXPECT_EQ(zqtest::pixelAt(capture("reused"), 320, 480), (engine::Color4B{200, 150, 100, 255}));

    std::vector<RefPtr<engine::Texture2D>> many;
    for (int i = 0; i < 20; ++i) {
        many.push_back(picture(640, 960, {0, 0, 0, 255}));
        sdl.textureFor(many.back().get());
    }
    many.clear();
    engine::AutoreleasePool::drain();
    EXPECT_GT(sdl.pooledTextureBytes(), 0u);
    EXPECT_LE(sdl.pooledTextureBytes(), engine::sdl::SdlRenderer::maxPooledTextureBytes());
    for (int i = 0; i < 60; ++i) stage->drawFrame();
    EXPECT_GT(sdl.pooledTextureBytes(), 0u) << "kept for a second of frames drawn";
    for (int i = 0; i < 5 * 60; ++i) stage->drawFrame();
    EXPECT_EQ(sdl.pooledTextureBytes(), 0u);
}

// A picture whose pixels were let go after its upload is decoded again for
// a renderer that has no copy of it yet.
TEST_F(EngineRenderer, ASecondRendererGetsThePixelsBackFromTheFile) {
    ASSERT_TRUE(zqtest::writePng(opaqueGradient(40, 40), dir.file("opaque.png")));
    startStage(640, 960);
    engine::Layer* layer = runLayer();
    Sprite* opaque = Sprite::create("opaque.png");
    opaque->setPosition(160, 240);
    layer->addChild(opaque);
    capture("first");
    ASSERT_FALSE(opaque->getTexture()->hasPixels());
    auto second = engine::sdl::SdlRenderer::createOffscreen(640, 960);
    second->beginFrame({0, 0, 0, 255});
    opaque->visit(*second, engine::AffineTransform::identity());
    second->endFrame();
    SDL_Surface* out = second->surface();
    const auto* row = static_cast<const std::uint32_t*>(out->pixels) + 480 * (out->pitch / 4);
    const engine::Color4B want = opaqueGradient(40, 40).pixel(20, 20);
    const std::uint32_t got = row[320];
    EXPECT_EQ((got >> 16) & 0xff, want.r);
    EXPECT_EQ((got >> 8) & 0xff, want.g);
    EXPECT_EQ(got & 0xff, want.b);
}

// At 3 pixels a point the scene is drawn at 2x and scaled up once; labels
// come after the scale-up at their own size, except where something drawn
// later covers them: there the later sprite still wins.
TEST_F(EngineRenderer, AtAnyOtherScaleLabelsStaySharpAndUnderWhatCoversThem) {
    startStage(960, 1440);
    engine::Director::shared().setClearColor({0, 0, 0, 255});
    engine::Layer* layer = runLayer();
    auto addLabel = [&](float y) {
        engine::LabelTTF* label = engine::LabelTTF::create("MMMM", "Fonts/DroidSans.ttf", 30);
        label->setPosition(160, y);
        label->setColor({255, 0, 0});
        layer->addChild(label);
        return label;
    };
    engine::LabelTTF* free = addLabel(300);
    addLabel(150);
    Sprite* cover = Sprite::create("white.png");  // 20 x 20 points
    cover->setScale(6);
    cover->setPosition(160, 150);
    layer->addChild(cover);
    engine::Image frame = capture("scaled");
    auto& sdl = static_cast<engine::sdl::SdlRenderer&>(stage->renderer());
    EXPECT_TRUE(sdl.drawsThroughTarget());
    EXPECT_EQ(sdl.pixelsPerPoint(), 3);
    EXPECT_NEAR(free->textureForScale(3)->pixelsWide(), free->getContentSize().width * 3, 2)
        << "rasterised at the output's scale";
    // The covered label's box is all white.
    for (int x = 380; x <= 580; x += 10) EXPECT_EQ(zqtest::pixelAt(frame, x, 990), (engine::Color4B{255, 255, 255, 255}));
    // The free one is drawn, with full-strength red in its strokes (not smeared by a scale-up).
    int fullRed = 0;
    for (int y = 500; y < 580; ++y)
        for (int x = 330; x < 630; ++x) {
            const engine::Color4B p = zqtest::pixelAt(frame, x, y);
            if (p.r == 255 && p.g == 0) ++fullRed;
        }
    EXPECT_GT(fullRed, 200);
}

namespace {
// Keeps the quads a label hands over, at three pixels a point.
class QuadsAtScale3 : public engine::Renderer {
public:
    float pixelsPerPoint() const override { return 3; }
    void beginFrame(engine::Color4B) override {}
    void drawQuad(const engine::QuadCommand& q) override { quads.push_back(q); }
    void drawTriangleStrip(const engine::Texture2D*, const std::vector<engine::StripVertex>&) override {}
    void endFrame() override {}
    bool savePng(const std::string&) override { return false; }
    std::uint64_t quadsDrawn() const override { return quads.size(); }
    std::vector<engine::QuadCommand> quads;
};
}  // namespace

// Hinted at 3 pixels a point, a raster can be a pixel or two off the box laid
// out at 2: it is drawn at its own size, centred on the box, never stretched.
TEST_F(EngineRenderer, ALabelIsDrawnAtItsRastersOwnSizeCentredOnItsBox) {
    startStage(960, 1440);
    int differing = 0;
    for (const char* text : {"MMMM", " 5009 ", " Score 10 ", "Level 0", "il1 .0"}) {
        SCOPED_TRACE(text);
        engine::LabelTTF* label = engine::LabelTTF::create(text, "Fonts/DroidSans.ttf", 19);
        QuadsAtScale3 renderer;
        label->draw(renderer, engine::AffineTransform::identity());
        ASSERT_EQ(renderer.quads.size(), 1u);
        const engine::QuadCommand& q = renderer.quads[0];
        const engine::Size shown = label->textureForScale(3)->getContentSize();
        const engine::Size box = label->getContentSize();
        differing += shown.width != box.width || shown.height != box.height;
        EXPECT_FLOAT_EQ(q.size.width, shown.width);
        EXPECT_FLOAT_EQ(q.size.height, shown.height);
        const engine::Vec2 centre = q.nodeToWorld.apply({shown.width / 2, shown.height / 2});
        EXPECT_NEAR(centre.x, box.width / 2, 1e-4);
        EXPECT_NEAR(centre.y, box.height / 2, 1e-4);
    }
    EXPECT_GT(differing, 0) << "no text here hints to another size: the case is not exercised";
}

// Prepared ahead of its first draw, a big picture goes up a strip a frame;
// one drawn before its last strip is up takes the rest then, and one whose
// pixels were replaced meanwhile goes up afresh. Each draws its own pixels.
TEST_F(EngineRenderer, BigPicturesPreparedAheadGoUpInStrips) {
    const engine::Image big = opaqueGradient(640, 960);
    ASSERT_TRUE(zqtest::writePng(big, dir.file("big.png")));
    ASSERT_TRUE(zqtest::writePng(opaqueGradient(640, 960), dir.file("big2.png")));
    startStage(640, 960);
    auto& sdl = static_cast<engine::sdl::SdlRenderer&>(stage->renderer());
    sdl.setUploadInStrips(true);
    engine::Layer* layer = runLayer();
    auto drawsTheGradient = [&](const std::string& name) {
        const engine::Image frame = capture(name);
        for (int y = 5; y < 960; y += 97)
            for (int x = 3; x < 640; x += 89) {
                const engine::Color4B got = zqtest::pixelAt(frame, x, y);
                ASSERT_EQ(got.r, big.pixel(x, y).r) << x << "," << y;
                ASSERT_EQ(got.g, big.pixel(x, y).g) << x << "," << y;
            }
    };
    for (int drawnAfter : {4, 1, 0}) {
        SCOPED_TRACE(drawnAfter);
        layer->removeAllChildren();
        engine::TextureCache::shared().removeAllTextures();
        engine::Texture2D* texture = engine::TextureCache::shared().addImage("big.png");
        ASSERT_NE(texture, nullptr);
        sdl.prepareTexture(*texture);
        sdl.prepareTexture(*texture);  // asked twice, sent once
        EXPECT_EQ(sdl.uploadsUnderWay(), 1u);
        // Another meanwhile goes up whole: one at a time.
        engine::Texture2D* other = engine::TextureCache::shared().addImage("big2.png");
        sdl.prepareTexture(*other);
        EXPECT_EQ(sdl.uploadsUnderWay(), 1u);
        EXPECT_FALSE(other->hasPixels()) << "up, and let go";
        for (int frame = 0; frame < drawnAfter; ++frame) {
            stage->drawFrame();
            EXPECT_EQ(sdl.uploadsUnderWay(), frame < 3 ? 1u : 0u) << "a quarter a frame";
        }
        EXPECT_TRUE(texture->hasPixels() || drawnAfter == 4) << "kept until the last strip is up";
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(160, 240);
        layer->addChild(sprite);
        drawsTheGradient("strips" + std::to_string(drawnAfter));
        EXPECT_EQ(sdl.uploadsUnderWay(), 0u);
    }
    // Replaced under way: the new pixels go up, never a mix.
    layer->removeAllChildren();
    engine::TextureCache::shared().removeAllTextures();
    engine::Texture2D* texture = engine::TextureCache::shared().addImage("big2.png");
    sdl.prepareTexture(*texture);
    stage->drawFrame();
    ASSERT_EQ(sdl.uploadsUnderWay(), 1u);
    engine::Image flat = solid(640, 960, {200, 10, 10, 255});
    flat.convertTo(engine::PixelFormat::Argb8888);
    texture->replaceImage(std::make_shared<engine::Image>(flat));
    stage->drawFrame();
    EXPECT_EQ(sdl.uploadsUnderWay(), 0u) << "dropped";
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(160, 240);
    layer->addChild(sprite);
    const engine::Image frame = capture("replaced");
    for (int y : {5, 300, 700, 955}) EXPECT_EQ(zqtest::pixelAt(frame, 320, y), (engine::Color4B{200, 10, 10, 255})) << y;
}
