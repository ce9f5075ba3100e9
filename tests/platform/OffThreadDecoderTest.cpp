// The texture cache with an off-thread decoder installed (what a page's
// worker does for the web build): prefetches go to it, its results are
// taken in order on the game thread, and whatever it fails or has not
// finished in time is decoded on the game thread instead.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "PlatformTestSupport.h"
#include "engine/OffThreadDecoder.h"
#include "engine/Platform.h"
#include "engine/Texture.h"
#include "engine/testing/HeadlessStage.h"

using engine::TextureCache;

namespace {

// Counts the decodes the game thread does itself.
class CountingLoader : public engine::ImageLoader {
public:
    explicit CountingLoader(engine::ImageLoader* real) : real_(real) {}
    bool load(const std::string& fullPath, engine::Image& out, std::string& error) override {
        ++decodes;
        return real_->load(fullPath, out, error);
    }
    bool decode(const std::string& fullPath, engine::PixelFormat format, engine::Image& out,
                std::string& error) override {
        ++decodes;
        return real_->decode(fullPath, format, out, error);
    }
    bool canDecodeOffThread() const override { return true; }
    int decodes = 0;

private:
    engine::ImageLoader* real_;
};

// Finishes its jobs only when the test says so, as a worker would between frames.
class FakeOffThreadDecoder : public engine::OffThreadDecoder {
public:
    explicit FakeOffThreadDecoder(engine::ImageLoader* real) : real_(real) {}
    struct Result {
        std::uint64_t id;
        bool ok;
        engine::Image image;
        std::string error;
        std::optional<engine::PixelTraits> traits;  // what it says it found in the pixels, if anything
    };
    bool start(std::uint64_t id, const std::string& fullPath) override {
        if (refuse) return false;
        started.push_back({id, fullPath});
        return true;
    }
    std::optional<std::uint64_t> finished() override {
        if (results.empty()) return std::nullopt;
        return results.front().id;
    }
    bool take(engine::Image* out, std::optional<engine::PixelTraits>& traits, std::string& error) override {
        Result r = std::move(results.front());
        results.pop_front();
        if (!r.ok) {
            error = r.error;
            return false;
        }
        if (out) *out = std::move(r.image);
        traits = std::move(r.traits);
        return true;
    }
    // Decodes the `index`th job started, as the worker does.
    void finish(std::size_t index) {
        Result r{started.at(index).first, true, {}, {}, {}};
        std::string error;
        r.ok = real_->decode(started.at(index).second, engine::PixelFormat::Argb8888, r.image, error);
        results.push_back(std::move(r));
    }
    void fail(std::size_t index, const std::string& why) {
        results.push_back({started.at(index).first, false, {}, why, {}});
    }
    void finishMalformed(std::size_t index) {
        Result r{started.at(index).first, true, {}, {}, {}};
        r.image.width = 4;
        r.image.height = 4;
        r.image.format = engine::PixelFormat::Argb8888;
        r.image.rgba.resize(12);  // far fewer bytes than 4 × 4 pixels
        results.push_back(std::move(r));
    }

    std::vector<std::pair<std::uint64_t, std::string>> started;
    std::deque<Result> results;
    bool refuse = false;

private:
    engine::ImageLoader* real_;
};

struct EngineOffThreadPictures : ::testing::Test {
    zqtest::TempDir dir;
    std::unique_ptr<engine::testing::HeadlessStage> stage;
    std::unique_ptr<CountingLoader> loader;
    std::unique_ptr<FakeOffThreadDecoder> fake;
    engine::ImageLoader* installed = nullptr;
    const engine::Image wide = zqtest::makePicture(128, 64);
    engine::Image solid;

    void SetUp() override {
        std::filesystem::create_directories(dir.file("Pics"));
        ASSERT_TRUE(zqtest::writePng(wide, dir.file("Pics/wide.png")));
        solid.width = 8;
        solid.height = 6;
        for (int i = 0; i < 8 * 6; ++i) solid.rgba.append({10, 200, 30, 255});
        ASSERT_TRUE(zqtest::writePng(solid, dir.file("Pics/solid.png")));
        engine::testing::StageOptions options;
        options.resourceRoot = dir.path();
        stage = std::make_unique<engine::testing::HeadlessStage>(options);
        installed = engine::Platform::imageLoader();
        loader = std::make_unique<CountingLoader>(installed);
        fake = std::make_unique<FakeOffThreadDecoder>(installed);
        engine::Platform::setImageLoader(loader.get());
        TextureCache::shared().setDecodeOnWorker(true);
        TextureCache::shared().setOffThreadDecoder(fake.get());
    }
    void TearDown() override {
        TextureCache::shared().setOffThreadDecoder(nullptr);
        TextureCache::shared().removeAllTextures();
        TextureCache::shared().setDecodeOnWorker(false);
        engine::Platform::setImageLoader(installed);
    }
    void expectWide(engine::Texture2D* t) {
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->pixelsWide(), 128);
        ASSERT_EQ(t->pixelsHigh(), 64);
        EXPECT_FALSE(t->traits().opaque) << "the test picture has a transparent corner";
        EXPECT_FALSE(t->traits().uniform);
        if (!t->hasPixels()) {
            ASSERT_TRUE(t->reloadPixels()) << "let go after the upload";
        }
        for (int y = 0; y < 64; y += 3)
            for (int x = 0; x < 128; x += 5) ASSERT_EQ(t->image().pixel(x, y), wide.pixel(x, y)) << x << "," << y;
    }
};

}  // namespace

TEST_F(EngineOffThreadPictures, PicturesAreDecodedAwayAndTakenInInOrder) {
    TextureCache& cache = TextureCache::shared();
    zqtest::LogCapture log;
    cache.prefetch({"Pics/wide.png", "Pics/solid.png", "Pics/wide.png"});
    ASSERT_EQ(fake->started.size(), 2u) << "asked twice, sent once";
    EXPECT_NE(fake->started[0].second.find("Pics/wide.png"), std::string::npos);
    EXPECT_NE(fake->started[0].first, fake->started[1].first);
    EXPECT_EQ(cache.prefetchesPending(), 2u);

    cache.takePrefetched(&stage->renderer());
    EXPECT_EQ(cache.count(), 0u) << "nothing back yet, and the game thread does not wait";
    // The second comes back first: it waits for the first, as the order asks.
    fake->finish(1);
    cache.takePrefetched(&stage->renderer());
    EXPECT_EQ(cache.count(), 0u);
    fake->finish(0);
    cache.takePrefetched(&stage->renderer());
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.prefetchesPending(), 0u);

    EXPECT_EQ(loader->decodes, 0) << "the game thread decoded nothing";
    expectWide(cache.textureForKey("Pics/wide.png"));
    engine::Texture2D* s = cache.textureForKey("Pics/solid.png");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->traits().opaque);
    EXPECT_TRUE(s->traits().uniform);
    EXPECT_EQ(s->traits().colour, (engine::Color4B{10, 200, 30, 255}));
    EXPECT_EQ(cache.addImage("Pics/solid.png"), s);
    EXPECT_TRUE(log.lines().empty());
}

// A whole folder asked for at once (a minigame's, at its card) reaches the
// decoder a few pictures a frame: handing one over reads its whole file.
TEST_F(EngineOffThreadPictures, AFolderAskedForAtOnceIsHandedOverAFewAFrameAndComesBackInOrder) {
    TextureCache& cache = TextureCache::shared();
    std::vector<std::string> paths;
    for (int n = 0; n < 7; ++n) {
        paths.push_back("Pics/copy" + std::to_string(n) + ".png");
        ASSERT_TRUE(zqtest::writePng(n % 2 ? solid : wide, dir.file(paths.back())));
    }
    cache.prefetch(paths);
    ASSERT_EQ(fake->started.size(), 3u) << "a frame's worth handed over at once";
    cache.takePrefetched(&stage->renderer());
    ASSERT_EQ(fake->started.size(), 6u) << "the next frame's worth";
    for (std::size_t i = 0; i < fake->started.size(); ++i)
        EXPECT_NE(fake->started[i].second.find(paths[i]), std::string::npos) << "handed over in the order asked";
    for (std::size_t i = 0; i < 6; ++i) fake->finish(i);
    cache.takePrefetched(&stage->renderer());
    ASSERT_EQ(fake->started.size(), 7u);
    fake->finish(6);
    for (int frame = 0; frame < 4; ++frame) cache.takePrefetched(&stage->renderer());
    EXPECT_EQ(cache.prefetchesPending(), 0u);
    EXPECT_EQ(loader->decodes, 0) << "the game thread decoded nothing";
    for (std::size_t i = 0; i < paths.size(); ++i) {
        engine::Texture2D* t = cache.textureForKey(paths[i]);
        ASSERT_NE(t, nullptr) << paths[i];
        EXPECT_EQ(t->pixelsWide(), i % 2 ? 8 : 128);
    }
    // One still waiting to be handed over when the game needs it is decoded there and then.
    cache.removeAllTextures();
    fake->started.clear();
    cache.prefetch(paths);
    ASSERT_EQ(fake->started.size(), 3u);
    loader->decodes = 0;
    engine::Texture2D* last = cache.addImage(paths.back());
    EXPECT_EQ(last->pixelsWide(), 128);
    EXPECT_EQ(loader->decodes, 1);
}

// Whatever goes wrong away, the picture still comes, from the game thread, with one log line.
TEST_F(EngineOffThreadPictures, AFailedJobIsDecodedOnTheGameThreadWithOneLogLine) {
    TextureCache& cache = TextureCache::shared();
    for (int how : {0, 1, 2, 3}) {
        SCOPED_TRACE(how == 0 ? "failed" : how == 1 ? "malformed pixels" : how == 2 ? "refused" : "broke, said why");
        cache.removeAllTextures();
        fake->started.clear();
        fake->results.clear();
        fake->refuse = how == 2;
        loader->decodes = 0;
        zqtest::LogCapture log;
        cache.prefetch({"Pics/wide.png"});
        if (how == 0) fake->fail(0, "the worker could not start");
        if (how == 1) fake->finishMalformed(0);
        if (how == 3) fake->fail(0, "");
        cache.takePrefetched(&stage->renderer());
        EXPECT_EQ(loader->decodes, 1);
        EXPECT_EQ(cache.prefetchesPending(), 0u);
        expectWide(cache.textureForKey("Pics/wide.png"));
        if (how >= 2) {
            EXPECT_TRUE(log.lines().empty()) << "the decoder says why itself";
        } else {
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find("Pics/wide.png"), std::string::npos);
            EXPECT_NE(log.lines()[0].find(how == 0 ? "the worker could not start" : "malformed"), std::string::npos);
        }
    }
    fake->refuse = false;
}

// Nobody waits for the page's worker: a picture needed before it is back is
// decoded here, and its late result is dropped; so is a cancelled one's.
TEST_F(EngineOffThreadPictures, APictureNeededBeforeItIsBackIsDecodedHere) {
    TextureCache& cache = TextureCache::shared();
    zqtest::LogCapture log;
    cache.prefetch({"Pics/wide.png", "Pics/solid.png"});
    expectWide(cache.addImage("Pics/wide.png"));
    EXPECT_EQ(loader->decodes, 1);
    fake->finish(0);
    // Finished, but not taken in: asked for now, it is the worker's picture.
    fake->finish(1);
    EXPECT_EQ(cache.addImage("Pics/solid.png")->pixelsWide(), 8);
    EXPECT_EQ(loader->decodes, 1);
    EXPECT_TRUE(fake->results.empty());
    EXPECT_EQ(cache.prefetchesPending(), 0u);

    cache.removeAllTextures();
    cache.prefetch({"Pics/wide.png"});
    cache.removeAllTextures();
    fake->finish(2);
    cache.takePrefetched(&stage->renderer());
    EXPECT_TRUE(fake->results.empty());
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_TRUE(log.lines().empty());
}

// What the worker found in the pixels is taken as it says (the game thread
// does not look at every pixel again), unless it cannot be so.
TEST_F(EngineOffThreadPictures, TheDecodersLookAtThePixelsIsTakenUnlessItCannotBeSo) {
    TextureCache& cache = TextureCache::shared();
    const engine::PixelTraits examined = engine::examinePixels(wide);
    ASSERT_FALSE(examined.opaque);
    struct Case {
        const char* what;
        bool opaque;
        std::vector<engine::RowBand> bands;
        bool taken;
    };
    const Case cases[] = {
        {"no bands", false, {}, true},
        {"two bands", false, {{0, 8}, {9, 55}}, true},
        {"opaque", true, {}, true},
        {"opaque with bands", true, {{0, 64}}, false},
        {"a band past the bottom", false, {{60, 8}}, false},
        {"a band too short", false, {{0, 7}}, false},
        {"bands out of order", false, {{20, 8}, {0, 8}}, false},
        {"bands touching", false, {{0, 8}, {8, 8}}, false},
        {"a band above the top", false, {{-1, 9}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cache.removeAllTextures();
        fake->started.clear();
        cache.prefetch({"Pics/wide.png"});
        fake->finish(0);
        engine::PixelTraits said;
        said.opaque = c.opaque;
        said.uniform = true;  // said of a picture that is not: taken all the same when plausible
        said.colour = {1, 2, 3, 4};
        said.opaqueRows = c.bands;
        fake->results.back().traits = said;
        cache.takePrefetched(&stage->renderer());
        engine::Texture2D* t = cache.textureForKey("Pics/wide.png");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(loader->decodes, 0);
        const engine::PixelTraits& got = t->traits();
        const engine::PixelTraits& want = c.taken ? said : examined;
        EXPECT_EQ(got.opaque, want.opaque);
        EXPECT_EQ(got.uniform, want.uniform);
        EXPECT_EQ(got.opaqueRows, want.opaqueRows);
        EXPECT_EQ(got.colour, wide.pixel(0, 0)) << "the colour is always the first pixel's";
    }
}

// finishPrefetches cannot wait for a worker that answers between frames: what is not back is decoded here.
TEST_F(EngineOffThreadPictures, FinishingPrefetchesNeverWaitsForTheWorker) {
    TextureCache& cache = TextureCache::shared();
    cache.prefetch({"Pics/wide.png", "Pics/solid.png"});
    fake->finish(0);
    cache.finishPrefetches(&stage->renderer());
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(loader->decodes, 1) << "the solid one, which was not back";
    cache.waitForDecoder();  // returns: nothing of this cache's is on a thread
}
