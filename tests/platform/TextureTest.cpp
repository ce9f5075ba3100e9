// Textures, the texture cache and labels: sizes in points, bad pictures, missing fonts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "CountingFonts.h"
#include "PlatformTestSupport.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "engine/testing/HeadlessStage.h"
#include "sdl/SdlImageLoader.h"

using engine::RefPtr;
using engine::TextureCache;

namespace {
// A stage whose resource root is a temporary directory with a few pictures.
struct EngineTexture : ::testing::Test {
    // Declared before stage, so it is destroyed after it: the stage goes while its resource
    // directory is still there.
    zqtest::TempDir dir;
    std::unique_ptr<engine::testing::HeadlessStage> stage;
    // Fills the directory first, then names it as the stage's resource root, so that relative
    // names such as "Pics/wide.png" resolve inside it.
    void SetUp() override {
        std::filesystem::create_directories(dir.file("Pics"));
        ASSERT_TRUE(zqtest::writePng(zqtest::makePicture(128, 64), dir.file("Pics/wide.png")));
        // The content begins like a PNG, so the failure has to come from decoding it, not from a
        // missing file.
        std::ofstream(dir.file("Pics/garbage.png"), std::ios::binary) << "\x89PNG but not really a picture";
        std::filesystem::create_directories(dir.file("Fonts"));
        std::filesystem::copy_file(std::string(ZQ_ASSETS_DIR) + "/Fonts/DroidSans.ttf", dir.file("Fonts/DroidSans.ttf"));
        engine::testing::StageOptions options;
        options.resourceRoot = dir.path();
        stage = std::make_unique<engine::testing::HeadlessStage>(options);
    }
};
}  // namespace

TEST_F(EngineTexture, PictureSizeInPointsIsHalfItsPixels) {
    engine::Texture2D* t = TextureCache::shared().addImage("Pics/wide.png");
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->empty());
    EXPECT_EQ(t->pixelsWide(), 128);
    EXPECT_EQ(t->pixelsHigh(), 64);
    // Two pixels make one point here: 128 by 64 pixels are 64 by 32 points.
    EXPECT_EQ(t->getContentSize(), (engine::Size{64, 32}));
    // The decoded pixels are the ones written (straight alpha, rows from the
    // top), in the renderer's own format.
    const engine::Image expected = zqtest::makePicture(128, 64);
    ASSERT_TRUE(t->hasPixels());
    EXPECT_EQ(t->image().format, engine::PixelFormat::Argb8888);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) ASSERT_EQ(t->image().pixel(x, y), expected.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(TextureCache::shared().addImage("Pics/wide.png"), t) << "loaded once";
    EXPECT_EQ(TextureCache::shared().textureForKey("Pics/wide.png"), t);
}

// A failed load gives an empty texture rather than null, so callers need no null check. That
// texture is cached too, which is why the second request returns the same pointer and logs nothing
// more.
TEST_F(EngineTexture, BadPicturesGiveAnEmptyTextureAndOneLogLine) {
    for (const char* path : {"Pics/missing.png", "Pics/garbage.png"}) {
        SCOPED_TRACE(path);
        zqtest::LogCapture log;
        engine::Texture2D* t = TextureCache::shared().addImage(path);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->empty());
        EXPECT_EQ(t->getContentSize(), (engine::Size{0, 0}));
        EXPECT_EQ(TextureCache::shared().addImage(path), t);
        // An ASSERT, because lines()[0] is read next.
        ASSERT_EQ(log.lines().size(), 1u) << "one line, also when asked again";
        EXPECT_NE(log.lines()[0].find(path), std::string::npos);
    }
}

TEST_F(EngineTexture, PathsLeavingTheAssetTreeAreRefused) {
    // The file really exists just outside the resource root, so an empty answer means the path was
    // refused and not that nothing was there.
    std::ofstream(dir.file("../zq-outside.png")) << "x";
    // The third path starts inside the tree and climbs out: into Pics, back to the root, then
    // above it. A check of the first component alone would let it through.
    for (const char* path : {"../zq-outside.png", "/etc/passwd", "Pics/../../zq-outside.png", ""}) {
        SCOPED_TRACE(path);
        zqtest::LogCapture log;
        EXPECT_EQ(engine::FileUtils::shared().fullPathForFilename(path), "");
        EXPECT_FALSE(engine::FileUtils::shared().readFile(path).has_value());
        EXPECT_TRUE(TextureCache::shared().addImage(path)->empty());
        EXPECT_GE(log.count("refusing"), 1u);
    }
    // It lies beside the temporary directory, not in it, so the test removes it itself.
    std::filesystem::remove(dir.file("../zq-outside.png"));
    EXPECT_TRUE(engine::FileUtils::shared().fileExists("Pics/wide.png"));
    EXPECT_TRUE(engine::FileUtils::shared().readFile("Pics/wide.png").has_value());
}

TEST_F(EngineTexture, UnusedTexturesLeaveTheCache) {
    TextureCache& cache = TextureCache::shared();
    // This RefPtr is what marks the wide picture as in use. The missing one, cached on the next
    // line, has no holder and is expected to go.
    RefPtr<engine::Texture2D> held = cache.addImage("Pics/wide.png");
    cache.addImage("Pics/missing.png");
    // Lets go of autoreleased references before the sweep, so that a pending one does not count as
    // a user.
    engine::AutoreleasePool::drain();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.textureForKey("Pics/wide.png"), held.get());
    EXPECT_EQ(cache.textureForKey("Pics/missing.png"), nullptr);
}

TEST_F(EngineTexture, LabelSizeIsInDesignPointsWhateverTheOutput) {
    RefPtr<engine::LabelTTF> label = engine::LabelTTF::create(" Level 12 ", "Fonts/DroidSans.ttf", 20);
    const engine::Size size = label->getContentSize();
    // Ranges rather than exact values, as the measured size depends on the font engine's rounding
    // and metrics.
    EXPECT_GT(size.width, 40);
    EXPECT_LT(size.width, 140);
    EXPECT_GT(size.height, 18);
    EXPECT_LT(size.height, 32);
    // Rasters follow the output's pixels per point; the size in points does not.
    engine::Texture2D* at2 = label->textureForScale(2);
    EXPECT_NEAR(at2->pixelsWide(), size.width * 2, 1);
    EXPECT_NEAR(at2->pixelsHigh(), size.height * 2, 1);
    engine::Texture2D* at3 = label->textureForScale(3);
    // The tolerance is relative here: a label 80 points wide may come out at 240 pixels, give or
    // take 8.
    EXPECT_NEAR(at3->pixelsWide(), size.width * 3, size.width * 0.1);
    EXPECT_NEAR(at3->getContentSize().width, size.width, size.width * 0.05);
    EXPECT_EQ(label->textureForScale(3), at3) << "cached while text and scale stay";
    // Making rasters at two scales must not have changed the size that layout relies on.
    EXPECT_EQ(label->getContentSize(), size);
}

// A counter coming back to a value, or a title shown again, costs no new raster.
TEST_F(EngineTexture, LabelsShowingATextShownBeforeReuseItsRaster) {
    const char* font = "Fonts/DroidSans.ttf";
    RefPtr<engine::LabelTTF> coins = engine::LabelTTF::create(" 12 ", font, 20);
    // A bare pointer that holds no reference. The comparisons and the image read below rely on the
    // shared rasters keeping this texture alive while the label shows another text.
    engine::Texture2D* twelve = coins->textureForScale(3);
    coins->setString(" 13 ");
    EXPECT_NE(coins->textureForScale(3), twelve);
    coins->setString(" 12 ");
    EXPECT_EQ(coins->textureForScale(3), twelve) << "the counter came back to a value it showed";
    RefPtr<engine::LabelTTF> same = engine::LabelTTF::create(" 12 ", font, 20);
    EXPECT_EQ(same->textureForScale(3), twelve) << "another label in the same style";
    RefPtr<engine::LabelTTF> bigger = engine::LabelTTF::create(" 12 ", font, 24);
    RefPtr<engine::LabelTTF> boxed = engine::LabelTTF::create(" 12 ", font, 20, 100, engine::TextAlignment::Left);
    // Font size, box width and scale each have to tell rasters apart. Sharing on the text alone
    // would show a label at the wrong size or wrapping.
    EXPECT_NE(bigger->textureForScale(3), twelve);
    EXPECT_NE(boxed->textureForScale(3), twelve);
    EXPECT_NE(same->textureForScale(2), twelve) << "another scale";
    // White text whose alpha is the coverage, in the renderer's upload format.
    const engine::Image& img = twelve->image();
    EXPECT_EQ(img.format, engine::PixelFormat::Argb8888);
    // Counts fully opaque and fully clear pixels. Antialiased edges, with an alpha in between,
    // fall into neither.
    int ink = 0, clear = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const auto p = zqtest::pixelAt(img, x, y);
            // The colour must be white even where alpha is 0, so only alpha carries the shape of
            // the text.
            ASSERT_TRUE(p.r == 255 && p.g == 255 && p.b == 255) << x << "," << y;
            ink += p.a == 255;
            clear += p.a == 0;
        }
    EXPECT_GT(ink, 0);
    EXPECT_GT(clear, ink);
}

TEST_F(EngineTexture, WrappedLabelTakesTheBoxWidthAndGrowsDown) {
    const std::string text = "Tap the numbers in order before the time runs out";
    RefPtr<engine::LabelTTF> one = engine::LabelTTF::create(text, "Fonts/DroidSans.ttf", 16);
    RefPtr<engine::LabelTTF> boxed =
        engine::LabelTTF::create(text, "Fonts/DroidSans.ttf", 16, 120, engine::TextAlignment::Left);
    EXPECT_EQ(boxed->getContentSize().width, 120);
    // At this width the sentence must wrap to several lines, so the box has to be at least three
    // times as tall as the unwrapped label.
    EXPECT_GE(boxed->getContentSize().height, one->getContentSize().height * 3);
    engine::Texture2D* raster = boxed->textureForScale(2);
    // The raster covers the whole box, not just the text: 120 points at scale 2 are 240 pixels.
    EXPECT_EQ(raster->pixelsWide(), 240);
    // Left aligned: ink starts in the first columns.
    const engine::Image& img = raster->image();
    // Starts past the last column, so a raster without ink keeps 240 and fails the check below.
    // The alpha threshold skips faint edge pixels.
    int firstInk = img.width;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (zqtest::pixelAt(img, x, y).a > 128) firstInk = std::min(firstInk, x);
    EXPECT_LT(firstInk, 8);
}

TEST_F(EngineTexture, MissingFontFallsBackToTheDefaultWithOneLogLine) {
    zqtest::LogCapture log;
    RefPtr<engine::LabelTTF> label = engine::LabelTTF::create("Hello", "Fonts/NoSuchFont.ttf", 20);
    // A new text and then a raster give the label further occasions to look for the missing font;
    // the log must still hold one line.
    label->setString("Hello again");
    EXPECT_FALSE(label->textureForScale(2)->empty());
    EXPECT_GT(label->getContentSize().width, 20);
    EXPECT_EQ(log.count("NoSuchFont"), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(EngineTexture, LabelWithoutAFontEngineEstimatesItsSize) {
    // The engine is global to the platform, so it is kept here and put back at the end. The checks
    // between are EXPECTs, which do not return early and skip that.
    engine::FontEngine* installed = engine::Platform::fontEngine();
    engine::Platform::setFontEngine(nullptr);
    {
        RefPtr<engine::LabelTTF> label = engine::LabelTTF::create("12345", "Fonts/DroidSans.ttf", 20);
        EXPECT_GT(label->getContentSize().width, 20);
        EXPECT_GT(label->getContentSize().height, 15);
        RefPtr<engine::LabelTTF> two = engine::LabelTTF::create("1\n2", "", 20);
        // A line break must count in the estimate: two lines have to be clearly taller than one,
        // even with no font named.
        EXPECT_GT(two->getContentSize().height, label->getContentSize().height * 1.5f);
        // Without an engine there is a size for layout but nothing to draw, so the texture is
        // empty rather than null.
        EXPECT_TRUE(label->textureForScale(2)->empty());
    }
    engine::Platform::setFontEngine(installed);
}

// Decoding ahead gives the very pictures addImage would, on the worker thread
// or on the game thread, whether they are taken in by the frame loop or
// asked for while still queued.
TEST_F(EngineTexture, PrefetchedPicturesAreThePicturesLoadedOnDemand) {
    TextureCache& cache = TextureCache::shared();
    const engine::Image expected = zqtest::makePicture(128, 64);
    for (bool worker : {false, true}) {
        for (bool takenByTheFrameLoop : {false, true}) {
            SCOPED_TRACE(testing::Message() << "worker " << worker << ", frame loop " << takenByTheFrameLoop);
            // Empties the shared cache so that each of the four combinations decodes the picture
            // again instead of finding the last round's texture.
            cache.removeAllTextures();
            cache.setDecodeOnWorker(worker);
            zqtest::LogCapture log;
            cache.prefetch({"Pics/wide.png", "Pics/wide.png"});
            EXPECT_EQ(cache.prefetchesPending(), 1u) << "asked twice, decoded once";
            if (takenByTheFrameLoop) {
                cache.finishPrefetches(&stage->renderer());
                ASSERT_NE(cache.textureForKey("Pics/wide.png"), nullptr);
            }
            // When the frame loop did not take the picture in, this call meets it still queued and
            // has to finish it, leaving nothing pending.
            engine::Texture2D* t = cache.addImage("Pics/wide.png");
            EXPECT_EQ(cache.prefetchesPending(), 0u);
            ASSERT_EQ(t->pixelsWide(), 128);
            EXPECT_FALSE(t->traits().opaque) << "the test picture has a transparent corner";
            // Taking the picture in with a renderer may have uploaded it and dropped its pixels,
            // so they are loaded again before the comparison.
            if (!t->hasPixels()) {
                ASSERT_TRUE(t->reloadPixels()) << "let go after the upload";
            }
            // Samples 10 rows of 26 columns, 260 pixels in all, rather than comparing all 8192 in
            // each combination.
            for (int y = 0; y < 64; y += 7) {
                for (int x = 0; x < 128; x += 5) ASSERT_EQ(t->image().pixel(x, y), expected.pixel(x, y));
            }
            EXPECT_TRUE(log.lines().empty());
        }
    }
    // The cache is shared with the tests that follow, so the worker setting is put back.
    cache.setDecodeOnWorker(false);
}

// A frame that brings a scene in has that scene's uploads: a picture decoded
// ahead is taken in the frame after. Only pictures nobody decoded ahead count
// as decoded on demand.
TEST_F(EngineTexture, PicturesAheadWaitOutAFrameThatChangesScenes) {
    TextureCache& cache = TextureCache::shared();
    cache.prefetch({"Pics/wide.png"});
    engine::Director::shared().replaceScene(engine::Scene::create());
    // This is the frame that brings the new scene in, so the queued picture stays queued; the next
    // frame has no scene change and takes it.
    stage->advanceFrames(1);
    EXPECT_EQ(cache.textureForKey("Pics/wide.png"), nullptr);
    stage->advanceFrames(1);
    EXPECT_NE(cache.textureForKey("Pics/wide.png"), nullptr);

    // Compared with a starting count and not with zero, since the shared cache may already have
    // counted other loads.
    const std::size_t before = cache.decodedOnDemand();
    cache.addImage("Pics/wide.png");
    EXPECT_EQ(cache.decodedOnDemand(), before);
    cache.addImage("Pics/tall.png");
    EXPECT_EQ(cache.decodedOnDemand(), before + 1);
    EXPECT_EQ(cache.lastDecodedOnDemand(), "Pics/tall.png");
}

// At start-up the first screen's pictures are uploaded before its first
// frame: the renderer has them (and the cache let its own pixels go).
TEST_F(EngineTexture, UploadAllHandsEveryCachedPictureToTheRenderer) {
    TextureCache& cache = TextureCache::shared();
    engine::Texture2D* wide = cache.addImage("Pics/wide.png");
    engine::Texture2D* tall = cache.addImage("Pics/tall.png");
    // Makes sure there are pixels to lose, so that their absence afterwards is the upload's doing.
    ASSERT_TRUE(wide->hasPixels());
    cache.uploadAll(stage->renderer());
    EXPECT_FALSE(wide->hasPixels());
    EXPECT_FALSE(tall->hasPixels());
}

TEST_F(EngineTexture, APictureThatFailsAheadIsLoggedOnlyWhenAskedFor) {
    TextureCache& cache = TextureCache::shared();
    zqtest::LogCapture log;
    cache.prefetch({"Pics/garbage.png", "Pics/missing.png"});
    cache.finishPrefetches();
    // A failure ahead leaves no entry in the cache. The later addImage therefore tries the file
    // itself, and that is when the log line appears.
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(cache.addImage("Pics/garbage.png")->empty());
    EXPECT_EQ(log.count("garbage.png"), 1u);
}

// A decoder going away while the worker may be at one of its pictures.
TEST_F(EngineTexture, ADecoderThatGoesCancelsItsQueuedPictures) {
    TextureCache& cache = TextureCache::shared();
    cache.setDecodeOnWorker(true);
    {
        // Local to this scope, so the loader is destroyed while its picture may be queued or being
        // decoded on the worker.
        engine::sdl::SdlImageLoader own;
        engine::ImageLoader* before = engine::Platform::imageLoader();
        engine::Platform::setImageLoader(&own);
        cache.prefetch({"Pics/wide.png"});
        // The former loader goes back before own is destroyed, so the platform is not left
        // pointing at a dead object.
        engine::Platform::setImageLoader(before);
    }
    // Nothing may still be waiting for the loader that has gone; a queued entry left behind would
    // call into freed memory.
    EXPECT_EQ(cache.prefetchesPending(), 0u);
    cache.setDecodeOnWorker(false);
}

namespace {
// A picture 4 pixels wide whose rows have the given alphas; a row's alpha
// goes to its last pixel only, the others are opaque.
engine::Image rowsOfAlpha(const std::vector<std::uint8_t>& alphas, engine::PixelFormat format) {
    engine::Image img;
    img.width = 4;
    img.height = static_cast<int>(alphas.size());
    // Every byte starts at 255, so all pixels are opaque white until the last one of each row is
    // changed.
    img.rgba.assign(static_cast<std::size_t>(img.width) * img.height * 4, 255);
    for (int y = 0; y < img.height; ++y) {
        // Rows are 4 pixels of 4 bytes, so for y = 2 the last pixel is number 11 and begins at
        // byte 44.
        std::uint8_t* last = &img.rgba[(static_cast<std::size_t>(y) * 4 + 3) * 4];
        // The red byte gets the row number, which stays below 255 for the tables here. The pixel
        // then differs from its white neighbours even when its alpha is 255.
        last[0] = static_cast<std::uint8_t>(y);  // not uniform
        last[3] = alphas[static_cast<std::size_t>(y)];
    }
    if (format == engine::PixelFormat::Argb8888) img.convertTo(format);
    return img;
}
// Spells out runs as one alpha per row: {3, 0}, {12, 255} becomes three zeros followed by twelve
// 255s.
std::vector<std::uint8_t> rows(std::initializer_list<std::pair<int, std::uint8_t>> runs) {
    std::vector<std::uint8_t> out;
    for (auto [count, alpha] : runs) out.insert(out.end(), static_cast<std::size_t>(count), alpha);
    return out;
}
}  // namespace

// The bands of fully opaque rows a software renderer copies without blending:
// only runs of at least kMinOpaqueBand rows, none for a picture opaque throughout.
TEST(EngineTextureTraits, OpaqueRowBandsAreTheLongRunsOfFullAlpha) {
    static_assert(engine::PixelTraits::kMinOpaqueBand == 8, "the table's runs are sized for bands of 8");
    using Bands = std::vector<engine::RowBand>;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> alphas;
        bool opaque;
        Bands bands;
    };
    // Bands are written as first row and row count. In the splitting case the runs are 10, 1, 5, 1
    // and 9 rows: the run of 5 is too short, and the last begins at row 10 + 1 + 5 + 1 = 17, hence
    // {17, 9}.
    const Case cases[] = {
        {"opaque throughout", rows({{20, 255}}), true, {}},
        {"transparent throughout", rows({{20, 0}}), false, {}},
        {"a sky over a hillside", rows({{3, 0}, {12, 255}}), false, {{3, 12}}},
        {"a hillside under a sky", rows({{12, 255}, {3, 0}}), false, {{0, 12}}},
        {"one pixel short of full alpha splits a band",
         rows({{10, 255}, {1, 254}, {5, 255}, {1, 128}, {9, 255}}), false, {{0, 10}, {17, 9}}},
        {"exactly the shortest band", rows({{1, 0}, {8, 255}, {1, 0}}), false, {{1, 8}}},
        {"one row short of it", rows({{1, 0}, {7, 255}, {1, 0}}), false, {}},
    };
    for (const Case& c : cases) {
        // Alpha sits in a different place in each format, so the same rows must give the same
        // bands in both.
        for (auto format : {engine::PixelFormat::Rgba32, engine::PixelFormat::Argb8888}) {
            const engine::PixelTraits t = engine::examinePixels(rowsOfAlpha(c.alphas, format));
            EXPECT_EQ(t.opaque, c.opaque) << c.what;
            EXPECT_FALSE(t.uniform) << c.what;
            EXPECT_EQ(t.opaqueRows, c.bands) << c.what << (format == engine::PixelFormat::Rgba32 ? " (RGBA)" : " (ARGB)");
        }
    }
}

// Pixels let go once the renderer has its copy are freed on the decoder's
// worker where there is one (freeing a full-screen picture costs the game
// thread half a millisecond), on the calling thread before there is one.
TEST_F(EngineTexture, PixelsLetGoAfterAnUploadAreFreedOnTheWorker) {
    auto textureFreedOn = [&](std::thread::id& freedOn) {
        // The custom deleter notes the thread it runs on. It keeps a reference to the caller's id,
        // so that variable has to outlive the pixels. Ownership moves into the texture, leaving no
        // other holder here to delay the deletion.
        std::shared_ptr<const engine::Image> pixels(new engine::Image(zqtest::makePicture(8, 8)),
                                                    [&freedOn](const engine::Image* image) {
                                                        freedOn = std::this_thread::get_id();
                                                        delete image;
                                                    });
        RefPtr<engine::Texture2D> t(engine::Texture2D::createWithImage(std::move(pixels)));
        // The path names a real picture, which makes the texture one that can be reloaded;
        // dropPixelsIfReloadable would otherwise have no source to fall back on.
        t->setSourcePath(dir.file("Pics/wide.png"));
        return t;
    };
    TextureCache& cache = TextureCache::shared();
    std::thread::id beforeAWorker;
    RefPtr<engine::Texture2D> first = textureFreedOn(beforeAWorker);
    first->dropPixelsIfReloadable();
    EXPECT_EQ(beforeAWorker, std::this_thread::get_id());

    cache.setDecodeOnWorker(true);
    cache.prefetch({"Pics/wide.png"});  // the worker starts
    cache.finishPrefetches();
    std::thread::id withAWorker;
    RefPtr<engine::Texture2D> second = textureFreedOn(withAWorker);
    second->dropPixelsIfReloadable();
    EXPECT_FALSE(second->hasPixels());
    // The worker frees the pixels in its own time. Waiting comes before the id is read, or the
    // test could look too early and race with the deleter.
    cache.waitForDecoder();
    // A default-constructed id stands for no thread, so a different value shows that the deleter
    // has run; the next check shows it ran elsewhere.
    EXPECT_NE(withAWorker, std::thread::id()) << "freed by now";
    EXPECT_NE(withAWorker, std::this_thread::get_id());
    cache.setDecodeOnWorker(false);
}

// Texts asked for ahead are made one a frame, only in frames drawn, into the
// rasters labels share: a label showing one later renders nothing.
TEST_F(EngineTexture, TextsAheadAreMadeOneAFrameForTheLabelsToCome) {
    const std::string font = "Fonts/DroidSans.ttf";
    engine::LabelTTF::prefetch("Credits", font, 16);
    engine::LabelTTF::prefetch("Credits", font, 16);  // waiting already
    engine::LabelTTF::prefetch("Credits", font, 14);
    engine::LabelTTF::prefetch("", font, 16);  // nothing to make
    // Four requests leave two: the repeat and the empty text are dropped, while the same text at
    // size 14 is a separate one.
    EXPECT_EQ(engine::LabelTTF::textsAheadPending(), 2u);
    // These frames advance the game without drawing, so the queue must not move; the drawFrame
    // calls below take one text each.
    stage->advanceFrames(3);
    EXPECT_EQ(engine::LabelTTF::textsAheadPending(), 2u) << "made only for a renderer";

    engine::FontEngine* installed = engine::Platform::fontEngine();
    // Wraps the real engine and counts renders. It goes in before the first drawn frame, so both
    // texts made ahead are counted.
    zqtest::CountingFonts fonts(*installed);
    engine::Platform::setFontEngine(&fonts);
    stage->drawFrame();
    EXPECT_EQ(engine::LabelTTF::textsAheadPending(), 1u);
    stage->drawFrame();
    EXPECT_EQ(engine::LabelTTF::textsAheadPending(), 0u);
    EXPECT_EQ(fonts.renders, 2);
    for (float size : {16.0f, 14.0f}) {
        RefPtr<engine::LabelTTF> label = engine::LabelTTF::create("Credits", font, size);
        // Asks at the renderer's own scale, the one the texts were made for; another scale would
        // need a new raster and raise the count.
        EXPECT_FALSE(label->textureForScale(stage->renderer().pixelsPerPoint())->empty());
    }
    EXPECT_EQ(fonts.renders, 2) << "found made";
    // Put back before fonts goes out of scope, so the platform does not keep a pointer to it.
    engine::Platform::setFontEngine(installed);

    // The bound is inclusive, so this queues one text more than the limit. Each text differs, so
    // none is dropped as a repeat and the limit itself is what holds the count.
    for (std::size_t i = 0; i <= engine::LabelTTF::kMaxTextsAhead; ++i)
        engine::LabelTTF::prefetch("line " + std::to_string(i), font, 16);
    EXPECT_EQ(engine::LabelTTF::textsAheadPending(), engine::LabelTTF::kMaxTextsAhead) << "the oldest went";
}
