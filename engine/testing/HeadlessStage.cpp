// The headless stage: the game's real director and dispatchers, with a
// manual clock, recording services, a throw-away data directory and the
// offscreen SDL renderer. Frames are updated without drawing unless captured.
#include "engine/testing/HeadlessStage.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Store.h"
#include "engine/Texture.h"
#include "sdl/SdlFontEngine.h"
#include "sdl/SdlImageLoader.h"
#include "sdl/SdlRenderer.h"

#ifndef ZQ_ASSETS_DIR
// A relative fallback, looked up from the working directory; it serves when neither the build nor
// StageOptions names a directory.
#define ZQ_ASSETS_DIR "assets"
#endif

namespace engine::testing {

// Holds the stage's own loaders, renderer and live touches, and the services that were installed
// before it. Members are destroyed in reverse order, so the renderer goes before the fonts and the
// image loader.
struct HeadlessStage::Impl {
    sdl::SdlImageLoader images;
    sdl::SdlFontEngine fonts;
    std::unique_ptr<sdl::SdlRenderer> renderer;
    std::map<int, std::unique_ptr<Touch>> touches;

    // What was installed before, put back at the end.
    Clock* clock = nullptr;
    AudioEngine* audio = nullptr;
    Analytics* analytics = nullptr;
    HostBridge* host = nullptr;
    ImageLoader* imageLoader = nullptr;
    FontEngine* fontEngine = nullptr;
    std::string resourceRoot, writablePath;
};

namespace {
std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zq-stage-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in this very string, which is why the pattern
    // itself is returned.
    if (!mkdtemp(pattern.data())) {
        log("HeadlessStage: cannot make a temporary directory");
        std::abort();
    }
    return pattern;
}
}  // namespace

// The order matters: the old services are noted before they are replaced, and the data directory
// is set before the store opens in it. The director is reset only once the stage's clock and
// services are in place.
HeadlessStage::HeadlessStage(StageOptions options) : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    s.clock = &Clock::shared();
    s.audio = &AudioEngine::shared();
    s.analytics = &Analytics::shared();
    s.host = &HostBridge::shared();
    s.imageLoader = Platform::imageLoader();
    s.fontEngine = Platform::fontEngine();
    s.resourceRoot = FileUtils::shared().resourceRoot();
    s.writablePath = FileUtils::shared().writablePath();

    // The globals now point into this object, so it must outlive every use of them; the destructor
    // puts the old ones back.
    Clock::setShared(&clock_);
    AudioEngine::setShared(&audio_);
    Analytics::setShared(&analytics_);
    HostBridge::setShared(&host_);
    Platform::setImageLoader(&s.images);
    Platform::setFontEngine(&s.fonts);
    // Pictures decoded ahead come in on the game thread, a few a frame: the same frames on every machine.
    TextureCache::shared().setDecodeOnWorker(false);

    FileUtils& files = FileUtils::shared();
    files.setResourceRoot(options.resourceRoot.empty() ? std::string(ZQ_ASSETS_DIR) : options.resourceRoot);
    // Only a directory made here is marked as owned and deleted at the end. One passed in is
    // created if missing and kept, so a later stage can open the same store.
    if (options.dataDir.empty()) {
        dataDir_ = makeTempDir();
        ownsDataDir_ = true;
    } else {
        dataDir_ = options.dataDir;
        std::error_code ec;
        std::filesystem::create_directories(dataDir_, ec);
    }
    files.setWritablePath(dataDir_);
    KeyValueStore::shared().open((std::filesystem::path(dataDir_) / "UserDefault.sqlite").string());
    Random::seed(options.seed);

    Director& director = Director::shared();
    director.resetForTests();
    View& view = View::shared();
    view.setFrameSize(static_cast<float>(options.widthPx), static_cast<float>(options.heightPx));
    view.setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
    director.setView(&view);

    s.renderer = sdl::SdlRenderer::createOffscreen(options.widthPx, options.heightPx);
    if (!s.renderer) {
        log("HeadlessStage: no offscreen renderer");
        std::abort();
    }
    s.renderer->setView(&view);
}

// Takes the game apart while the stage's services and renderer still exist, and only then puts the
// old services back. The members are destroyed after this body, when the globals no longer point
// at them.
HeadlessStage::~HeadlessStage() {
    Impl& s = *impl_;
    s.touches.clear();
    Director::shared().resetForTests();
    TextureCache::shared().removeAllTextures();
    TextureCache::shared().setDecodeOnWorker(true);
    // Comes after the director and the cache have let go, so objects held only by the pool are
    // freed here.
    AutoreleasePool::drain();
    // Closed before its directory is removed below.
    KeyValueStore::shared().close();

    Clock::setShared(s.clock);
    AudioEngine::setShared(s.audio);
    Analytics::setShared(s.analytics);
    HostBridge::setShared(s.host);
    Platform::setImageLoader(s.imageLoader);
    Platform::setFontEngine(s.fontEngine);
    FileUtils::shared().setResourceRoot(s.resourceRoot);
    FileUtils::shared().setWritablePath(s.writablePath);

    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void HeadlessStage::advanceFrames(int n) {
    for (int i = 0; i < n; ++i) {
        // The clock moves first, so the frame already sees its new time. The null renderer means
        // update without drawing.
        clock_.advanceMs(kFrameMs);
        Director::shared().mainLoop(1.0f / 60.0f, nullptr);
    }
}

void HeadlessStage::advanceSeconds(double seconds) {
    // Rounds to the nearest whole frame: 0.25 s is 15 frames, 0.01 s (0.6 of a frame) is one, and
    // 0.008 s (0.48) is none.
    advanceFrames(static_cast<int>(std::lround(seconds * 60.0)));
}

void HeadlessStage::drawFrame() {
    clock_.advanceMs(kFrameMs);
    Director::shared().mainLoop(1.0f / 60.0f, impl_->renderer.get());
}

// Draws a new frame for the picture, so each screenshot also moves the game and its clock on by
// one frame.
bool HeadlessStage::screenshot(const std::string& path) {
    drawFrame();
    return impl_->renderer->savePng(path);
}

void HeadlessStage::touchDown(Vec2 design, int id) {
    auto& touches = impl_->touches;
    TouchDispatcher& dispatcher = Director::shared().touchDispatcher();
    if (auto it = touches.find(id); it != touches.end()) {
        // A finger cannot go down twice: the old touch is given up first.
        dispatcher.touchCancelled(it->second.get());
        touches.erase(it);
    }
    auto touch = std::make_unique<Touch>(id, View::shared().designToView(design));
    Touch* raw = touch.get();
    // Stored before the dispatch, so the touch is owned while handlers run. The raw pointer stays
    // good because moving a unique_ptr does not move the Touch.
    touches.emplace(id, std::move(touch));
    dispatcher.touchBegan(raw);
}

void HeadlessStage::touchMove(Vec2 design, int id) {
    auto it = impl_->touches.find(id);
    // A finger that is not down is ignored, here and in touchUp and touchCancel.
    if (it == impl_->touches.end()) return;
    it->second->moveTo(View::shared().designToView(design));
    Director::shared().touchDispatcher().touchMoved(it->second.get());
}

void HeadlessStage::touchUp(Vec2 design, int id) {
    auto it = impl_->touches.find(id);
    if (it == impl_->touches.end()) return;
    it->second->moveTo(View::shared().designToView(design));
    // Taken out of the map before the dispatch, so the id is already free if a handler starts a
    // new touch with it. The local pointer keeps this one alive until touchEnded returns.
    std::unique_ptr<Touch> touch = std::move(it->second);
    impl_->touches.erase(it);
    Director::shared().touchDispatcher().touchEnded(touch.get());
}

void HeadlessStage::touchCancel(int id) {
    auto it = impl_->touches.find(id);
    if (it == impl_->touches.end()) return;
    std::unique_ptr<Touch> touch = std::move(it->second);
    impl_->touches.erase(it);
    Director::shared().touchDispatcher().touchCancelled(touch.get());
}

// With holdFrames at 0 the touch ends without a frame in between, so nothing that needs an update
// while the finger is down will run.
void HeadlessStage::tap(Vec2 design, int holdFrames) {
    touchDown(design);
    advanceFrames(holdFrames);
    touchUp(design);
}

void HeadlessStage::pressBack() { Director::shared().keypadDispatcher().dispatch(Key::Back); }
void HeadlessStage::pressMenu() { Director::shared().keypadDispatcher().dispatch(Key::Menu); }

void HeadlessStage::accelerate(double x, double y, double z) {
    // The time comes from the stage's clock, with milliseconds scaled to nanoseconds: 50 ms gives
    // 50,000,000. Samples sent without advancing a frame carry the same time.
    Acceleration sample{x, y, z, static_cast<std::int64_t>(clock_.nowMs() * 1e6)};
    Director::shared().accelerometerDispatcher().dispatch(sample);
}

Renderer& HeadlessStage::renderer() { return *impl_->renderer; }

Scene* HeadlessStage::runningScene() const { return Director::shared().getRunningScene(); }

}  // namespace engine::testing
