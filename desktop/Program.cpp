// The zipquarry program (see Program.h): set-up, the frame loop for a window
// and for headless runs, and the routing of input to the game or to the
// host's overlay.
#include "desktop/Program.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/GameApp.h"
#include "app/HostCallbacks.h"
#include "app/RendererStartup.h"
#include "core/GameManager.h"
#include "desktop/DesktopWindow.h"
#include "desktop/HostCallTrace.h"
#include "desktop/HostCatalogue.h"
#include "desktop/TraceAnalytics.h"
#include "desktop/TracingAudio.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "host/desktop/DesktopHost.h"
#include "sdl/SdlFontEngine.h"
#include "sdl/SdlImageLoader.h"
#include "sdl/SdlMixerAudioEngine.h"
#include "sdl/SdlRenderer.h"

#include "bot/Autoplay.h"

#ifndef ZQ_ASSETS_DIR
#define ZQ_ASSETS_DIR "assets"
#endif

namespace desktop {

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

// Taken while the program's statics are set up, just before main(); the start-up figure counts from here.
const std::chrono::steady_clock::time_point gMainStart = std::chrono::steady_clock::now();

// Draws the host's overlay over every frame the director draws.
class OverlayRenderer : public engine::Renderer {
public:
    OverlayRenderer(engine::Renderer& inner, host::HostOverlay& overlay) : inner_(inner), overlay_(overlay) {}
    float pixelsPerPoint() const override { return inner_.pixelsPerPoint(); }
    void beginFrame(engine::Color4B c) override { inner_.beginFrame(c); }
    void drawQuad(const engine::QuadCommand& q) override { inner_.drawQuad(q); }
    void drawTriangleStrip(const engine::Texture2D* t, const std::vector<engine::StripVertex>& v) override {
        inner_.drawTriangleStrip(t, v);
    }
    void endFrame() override {
        overlay_.draw(inner_);
        inner_.endFrame();
    }
    bool savePng(const std::string& path) override { return inner_.savePng(path); }
    std::uint64_t quadsDrawn() const override { return inner_.quadsDrawn(); }

private:
    engine::Renderer& inner_;
    host::HostOverlay& overlay_;
};

std::string defaultDataDir() {
    char* pref = SDL_GetPrefPath("trelvangames", "zipquarry");
    if (!pref) return {};
    std::string dir = pref;
    SDL_free(pref);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

std::vector<std::string> layersOf(engine::Scene* scene) {
    std::vector<std::string> names;
    if (scene)
        for (engine::Node* child : scene->getChildren()) names.push_back(child->className());
    return names;
}

}  // namespace

// The bot (--autoplay), when the build has it. It sees the game's scene only,
// so the host's screens are closed for it, as a player would close them.
class AutoplayDriver {
public:
    bot::Autoplay bot;
    int overlayFrames = 0;
    static constexpr int kOverlayCloseFrames = 30;
};

Program::Program(Options options) : options_(std::move(options)) {}

Program::~Program() {
    if (logListener_ >= 0) engine::Log::removeListener(logListener_);
}

double Program::nowMs() const { return engine::Clock::shared().nowMs(); }

// --- set-up ---------------------------------------------------------------------

bool Program::setUp() {
    namespace fs = std::filesystem;

    // The input script is checked before anything starts, so a typo costs nothing.
    if (!options_.inputFile.empty()) {
        std::ifstream in(options_.inputFile, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "zipquarry: cannot read the input file %s\n", options_.inputFile.c_str());
            std::exit(2);
        }
        std::stringstream text;
        text << in.rdbuf();
        ParsedInputScript parsed = parseInputScript(text.str());
        if (!parsed.script) {
            std::fprintf(stderr, "zipquarry: %s\n", parsed.error.describe(options_.inputFile).c_str());
            std::exit(2);
        }
        script_ = std::move(*parsed.script);
    }
    if (options_.autoplay) {
        autoplay_ = std::make_unique<AutoplayDriver>();
    }

    if (!options_.traceFile.empty() && !trace_.open(options_.traceFile)) {
        std::fprintf(stderr, "zipquarry: cannot write the trace file %s\n", options_.traceFile.c_str());
        return false;
    }
    if (!options_.recordFile.empty()) {
        recordFile_.reset(std::fopen(options_.recordFile.c_str(), "w"));
        if (!recordFile_) {
            std::fprintf(stderr, "zipquarry: cannot write the record file %s\n", options_.recordFile.c_str());
            return false;
        }
        std::fprintf(recordFile_.get(), "# zipquarry input, recorded\n");
    }

    if (options_.headless) engine::Clock::setShared(&manualClock_);
    wireTrace();

    // Where things are read from and written to.
    std::string data = options_.dataDir.empty() ? defaultDataDir() : options_.dataDir;
    std::error_code ec;
    if (data.empty() || (fs::create_directories(data, ec), !fs::is_directory(data))) {
        std::fprintf(stderr, "zipquarry: cannot use the data directory \"%s\"\n", data.c_str());
        return false;
    }
    const char* assetsEnv = std::getenv("ZIPQUARRY_ASSETS");
    std::string assets = assetsEnv && *assetsEnv ? assetsEnv : ZQ_ASSETS_DIR;
    if (!fs::is_directory(assets)) {
        std::fprintf(stderr, "zipquarry: the asset tree \"%s\" is missing (set ZIPQUARRY_ASSETS)\n", assets.c_str());
        return false;
    }
    engine::FileUtils::shared().setResourceRoot(assets);
    engine::FileUtils::shared().setWritablePath(data);

    if (options_.seed) engine::Random::seed(*options_.seed);
    else engine::Random::seedFromEntropy();

    Uint32 subsystems = options_.headless ? 0 : SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;
    if (SDL_Init(subsystems) != 0) {
        std::fprintf(stderr, "zipquarry: SDL cannot start: %s\n", SDL_GetError());
        return false;
    }
    images_ = std::make_unique<engine::sdl::SdlImageLoader>();
    fonts_ = std::make_unique<engine::sdl::SdlFontEngine>();
    engine::Platform::setImageLoader(images_.get());
    engine::Platform::setFontEngine(fonts_.get());

    // Sound: the mixer in a window; the silent recorder headless or muted.
    engine::AudioEngine* inner = nullptr;
    if (options_.headless || options_.mute) {
        auto silent = std::make_unique<engine::RecordingAudioEngine>();
        silentAudio_ = silent.get();
        audioDevice_ = std::move(silent);
        inner = audioDevice_.get();
    } else {
        auto mixer = std::make_unique<engine::sdl::SdlMixerAudioEngine>();
        silentAudio_ = mixer->fallback();
        audioDevice_ = std::move(mixer);
        inner = audioDevice_.get();
    }
    audio_ = std::make_unique<TracingAudio>(*inner, trace_, [this] { return nowMs(); });
    engine::AudioEngine::setShared(audio_.get());

    analytics_ = std::make_unique<TraceAnalytics>(trace_, [this] { return nowMs(); });
    engine::Analytics::setShared(analytics_.get());

    // The desktop host behind the bridge.
    host::HostConfig config;
    config.accountDir = data + "/host";
    const char* cloud = std::getenv("ZIPQUARRY_CLOUD_FILE");
    config.cloudFile = cloud && *cloud ? cloud : data + "/host/cloud-save.txt";
    config.ads = !options_.noAds;
    fillCatalogue(config);
    host::HostCallbacks callbacks;
    callbacks.loginSucceeded = [] { HostCallbacks::notifyLoginHasSucceeded(); };
    callbacks.logoutSucceeded = [] { HostCallbacks::notifyLogoutHasSucceeded(); };
    callbacks.purchaseResult = [](int r, const std::string& id) { HostCallbacks::resultOfPurchaseOperation(r, id); };
    callbacks.returnSaveString = [] { return HostCallbacks::returnSaveString(); };
    callbacks.dataLoaded = [](const std::string& s) { HostCallbacks::dataLoaded(s); };
    callbacks.languageLabel = [] { return std::string(GameManager::singleton()->getLanguageLabel()); };
    callbacks.setBackground = [this](bool on) { setBackgroundReason(HostOverlay, on); };
    host_ = std::make_unique<host::DesktopHost>(std::move(config), std::move(callbacks));
    bridge_ = std::make_unique<engine::RegistryHostBridge>();
    host_->install(*bridge_);
    bridge_->setCallListener([this](const engine::RegistryHostBridge::Call& call) {
        trace_.host(nowMs(), call.method, hostArgsJson(call));
    });
    engine::HostBridge::setShared(bridge_.get());

    if (!options_.lang.empty()) GameManager::singleton()->setOptionsLanguage(options_.lang == "es" ? 2 : 1);

    return setUpWindowOrSurface();
}

void Program::wireTrace() {
    logListener_ = engine::Log::addListener([this](const std::string& line) { trace_.log(nowMs(), line); });
    engine::Director::shared().setSceneChangeListener([this](engine::Scene* scene) {
        tracedScene_ = scene;
        tracedLayers_ = layersOf(scene);
        trace_.scene(nowMs(), tracedLayers_);
    });
}

bool Program::setUpWindowOrSurface() {
    engine::Size px;
    if (options_.headless) {
        int w = static_cast<int>(std::lround(320 * options_.scale));
        int h = static_cast<int>(std::lround(480 * options_.scale));
        renderer_ = engine::sdl::SdlRenderer::createOffscreen(w, h);
        if (!renderer_) {
            std::fprintf(stderr, "zipquarry: cannot make the offscreen surface\n");
            return false;
        }
        px = {static_cast<float>(w), static_cast<float>(h)};
    } else {
        std::string error;
        window_ = DesktopWindow::open(options_.scale, options_.display == DisplayMode::Fullscreen, error);
        if (!window_) {
            std::fprintf(stderr, "zipquarry: %s (try --headless)\n", error.c_str());
            return false;
        }
        renderer_ = std::make_unique<engine::sdl::SdlRenderer>(window_->renderer());
        renderer_->setKeepFrames(!options_.screenshots.empty());
        px = window_->pixelSize();
    }
    overlayRenderer_ = std::make_unique<OverlayRenderer>(*renderer_, host_->overlay());

    // The game starts as on the phone: the drawing surface exists, then the start-up entry runs.
    rendererStartup(static_cast<int>(px.width), static_cast<int>(px.height));
    host_->start();
    return true;
}

// --- background and foreground ----------------------------------------------------

void Program::setBackgroundReason(Reason reason, bool on) {
    bool was = inBackground();
    reasons_ = on ? (reasons_ | reason) : (reasons_ & ~static_cast<unsigned>(reason));
    bool now = inBackground();
    if (was == now) return;
    engine::Application* app = engine::Application::shared();
    if (now) {
        // A finger on the game is lifted away from it, as when another activity covers it.
        if (touch_) {
            engine::Director::shared().touchDispatcher().touchCancelled(touch_.get());
            touch_.reset();
        }
        motion_.keys().release();
        engine::log("desktop: the game goes to the background");
        if (app) app->applicationDidEnterBackground();
    } else {
        engine::log("desktop: the game comes back to the foreground");
        if (app) app->applicationWillEnterForeground();
    }
}

// --- input ------------------------------------------------------------------------------

void Program::record(InputEvent e) {
    if (!recordFile_) return;
    e.ms = nowMs();
    std::fprintf(recordFile_.get(), "%s\n", formatInputEvent(e).c_str());
    std::fflush(recordFile_.get());
}

void Program::pointerDown(engine::Vec2 px, bool player) {
    engine::Vec2 design = engine::View::shared().viewToDesign(px);
    if (player) record({0, InputKind::Down, design.x, design.y});
    if (host_->overlay().visible()) {
        fingerOnOverlay_ = true;
        host_->overlay().touchDown(design);
        return;
    }
    if (inBackground() || touch_) return;
    touch_ = std::make_unique<engine::Touch>(0, px);
    engine::Director::shared().touchDispatcher().touchBegan(touch_.get());
}

void Program::pointerMove(engine::Vec2 px, bool player) {
    engine::Vec2 design = engine::View::shared().viewToDesign(px);
    if (player) record({0, InputKind::Move, design.x, design.y});
    if (fingerOnOverlay_) {
        host_->overlay().touchMove(design);
        return;
    }
    if (!touch_) return;
    touch_->moveTo(px);
    engine::Director::shared().touchDispatcher().touchMoved(touch_.get());
}

void Program::pointerUp(engine::Vec2 px, bool player) {
    engine::Vec2 design = engine::View::shared().viewToDesign(px);
    if (player) record({0, InputKind::Up, design.x, design.y});
    if (fingerOnOverlay_) {
        fingerOnOverlay_ = false;
        host_->overlay().touchUp(design);
        return;
    }
    if (!touch_) return;
    touch_->moveTo(px);
    std::unique_ptr<engine::Touch> ending = std::move(touch_);
    engine::Director::shared().touchDispatcher().touchEnded(ending.get());
}

void Program::key(engine::Key k, bool player) {
    if (player) record({0, k == engine::Key::Back ? InputKind::Back : InputKind::Menu});
    if (host_->overlay().visible()) {
        if (k == engine::Key::Back) host_->overlay().back();
        return;
    }
    if (inBackground()) return;
    engine::Director::shared().keypadDispatcher().dispatch(k);
}

void Program::deliverScript(double now) {
    const engine::View& view = engine::View::shared();
    while (nextScripted_ < script_.events.size() && script_.events[nextScripted_].ms <= now + 1e-6) {
        const InputEvent& e = script_.events[nextScripted_++];
        engine::Vec2 px = view.designToView({static_cast<float>(e.x), static_cast<float>(e.y)});
        switch (e.kind) {
            case InputKind::Down: pointerDown(px, false); break;
            case InputKind::Move: pointerMove(px, false); break;
            case InputKind::Up: pointerUp(px, false); break;
            case InputKind::Back: key(engine::Key::Back, false); break;
            case InputKind::Menu: key(engine::Key::Menu, false); break;
            case InputKind::Accel: motion_.setScripted({e.x, e.y, e.z}); break;
            case InputKind::Background: setBackgroundReason(Scripted, true); break;
            case InputKind::Foreground: setBackgroundReason(Scripted, false); break;
        }
    }
}

void Program::deliverMotion(double now) {
    Motion m = motion_.current();
    if (recordFile_ && (!lastRecordedMotion_ || !(*lastRecordedMotion_ == m))) {
        lastRecordedMotion_ = m;
        record({0, InputKind::Accel, m.x, m.y, m.z});
    }
    if (inBackground()) return;
    engine::Acceleration sample;
    sample.x = m.x;
    sample.y = m.y;
    sample.z = m.z;
    sample.timestamp = static_cast<std::int64_t>(std::llround(now * 1e6));
    engine::Director::shared().accelerometerDispatcher().dispatch(sample);
}

// --- frames ---------------------------------------------------------------------------

void Program::frame(double dtSeconds, bool draw) {
    double now = nowMs();
    host_->beginFrame();
    deliverScript(now);
    motion_.keys().step(dtSeconds);
    deliverMotion(now);

    engine::Director& director = engine::Director::shared();
    if (!inBackground() && director.isAnimating()) {
        float dt = director.consumeResetDeltaTime() ? 0.0f : static_cast<float>(dtSeconds);
        director.mainLoop(dt, draw ? overlayRenderer_.get() : nullptr);
    } else if (draw) {
        drawSuspended();
    } else {
        engine::AutoreleasePool::drain();
    }
    traceSceneIfChanged();
    if (autoplay_) autoplayStep();
    // The bridge and the silent engine remember every call; nobody needs more than this frame's.
    bridge_->clearCalls();
    if (silentAudio_) silentAudio_->clearCalls();

    if (draw && !firstFramePresented_) {
        firstFramePresented_ = true;
        if (std::getenv("ZIPQUARRY_REPORT_STARTUP")) {
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gMainStart).count();
            auto wall = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
            std::fprintf(stderr, "zipquarry: first frame presented %.1f ms after start-up (wall clock %lld ns)\n", ms,
                         static_cast<long long>(wall));
        }
    }
    if (draw) captureDue(now);
}

void Program::autoplayStep() {
    if (host_->overlay().visible()) {
        if (++autoplay_->overlayFrames >= AutoplayDriver::kOverlayCloseFrames) {
            autoplay_->overlayFrames = 0;
            host_->overlay().back();
        }
        return;
    }
    autoplay_->overlayFrames = 0;
    if (inBackground()) return;
    const engine::View& view = engine::View::shared();
    for (const bot::InputEvent& e : autoplay_->bot.step(engine::Director::shared().getRunningScene())) {
        engine::Vec2 px = view.designToView(e.at);
        switch (e.kind) {
            case bot::InputEvent::Kind::TouchDown: pointerDown(px, false); break;
            case bot::InputEvent::Kind::TouchMove: pointerMove(px, false); break;
            case bot::InputEvent::Kind::TouchUp: pointerUp(px, false); break;
            case bot::InputEvent::Kind::Back: key(engine::Key::Back, false); break;
            case bot::InputEvent::Kind::Tilt: motion_.setScripted({e.x, e.y, e.z}); break;
        }
    }
}

// The game is frozen: its last picture stays, with the host's overlay over it.
void Program::drawSuspended() {
    engine::Director& director = engine::Director::shared();
    overlayRenderer_->beginFrame(director.clearColor());
    if (engine::Scene* scene = director.getRunningScene())
        scene->visit(*overlayRenderer_, engine::AffineTransform::identity());
    overlayRenderer_->endFrame();
    engine::AutoreleasePool::drain();
}

void Program::captureDue(double now) {
    while (nextCapture_ < options_.screenshots.size() && options_.screenshots[nextCapture_].ms <= now + 1e-6) {
        const Capture& c = options_.screenshots[nextCapture_++];
        if (renderer_->savePng(c.file)) engine::log("desktop: screenshot %s", c.file.c_str());
        else engine::log("desktop: cannot write the screenshot %s", c.file.c_str());
    }
}

void Program::traceSceneIfChanged() {
    engine::Scene* scene = engine::Director::shared().getRunningScene();
    std::vector<std::string> layers = layersOf(scene);
    if (scene == tracedScene_ && layers == tracedLayers_) return;
    tracedScene_ = scene;
    tracedLayers_ = std::move(layers);
    trace_.scene(nowMs(), tracedLayers_);
}

bool Program::shouldStop(std::int64_t frames, double now) const {
    if (quit_) return true;
    if (options_.frames && frames >= *options_.frames) return true;
    double seconds = options_.seconds ? *options_.seconds : (options_.headless ? kDefaultHeadlessSeconds : 0);
    // The next frame would pass the end.
    if (seconds > 0 && now + (options_.headless ? kFrameMs : 0) > seconds * 1000 + 1e-6) return true;
    return false;
}

void Program::runHeadless() {
    std::int64_t frames = 0;
    while (!shouldStop(frames, nowMs())) {
        manualClock_.advanceMs(kFrameMs);
        bool capture = nextCapture_ < options_.screenshots.size() &&
                       options_.screenshots[nextCapture_].ms <= nowMs() + 1e-6;
        // The start-up benchmark wants one drawn frame even without a capture.
        bool draw = capture || (frames == 0 && std::getenv("ZIPQUARRY_REPORT_STARTUP"));
        frame(1.0 / 60, draw);
        ++frames;
    }
}

void Program::runWindowed() {
    using clock = std::chrono::steady_clock;
    std::int64_t frames = 0;
    auto last = clock::now();
    const auto frameTime = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / 60));
    while (!shouldStop(frames, nowMs())) {
        pollWindowEvents();
        if (quit_) break;
        auto start = clock::now();
        double dt = std::min(std::chrono::duration<double>(start - last).count(), 0.1);
        last = start;
        // Minimised, there is nothing to draw: wait for the window to come back.
        if (reasons_ & Minimised) {
            host_->beginFrame();
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        engine::View::shared().setFrameSize(window_->pixelSize().width, window_->pixelSize().height);
        frame(dt, true);
        ++frames;
        // Vsync paces a 60 Hz screen; on faster screens (or without vsync) keep to 60 frames a second.
        auto spent = clock::now() - start;
        if (spent < frameTime - std::chrono::milliseconds(1))
            std::this_thread::sleep_for(frameTime - spent - std::chrono::microseconds(500));
    }
}

void Program::pollWindowEvents() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                        setBackgroundReason(Minimised, true);
                        record({0, InputKind::Background});
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        if (reasons_ & Minimised) {
                            setBackgroundReason(Minimised, false);
                            record({0, InputKind::Foreground});
                        }
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        setBackgroundReason(FocusLost, true);
                        record({0, InputKind::Background});
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (reasons_ & FocusLost) {
                            setBackgroundReason(FocusLost, false);
                            record({0, InputKind::Foreground});
                        }
                        break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.button != SDL_BUTTON_LEFT || motion_.mouseTilt() || fingerId_ >= 0) break;
                mouseDown_ = true;
                pointerDown(window_->toPixels(ev.button.x, ev.button.y), true);
                break;
            case SDL_MOUSEMOTION: {
                if (motion_.mouseTilt()) {
                    int w = 1, h = 1;
                    SDL_GetWindowSize(window_->window(), &w, &h);
                    motion_.setPointer((ev.motion.x - w / 2.0) / (w / 2.0), -(ev.motion.y - h / 2.0) / (h / 2.0));
                } else if (mouseDown_) {
                    pointerMove(window_->toPixels(ev.motion.x, ev.motion.y), true);
                }
                break;
            }
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
                mouseDown_ = false;
                pointerUp(window_->toPixels(ev.button.x, ev.button.y), true);
                break;
            case SDL_FINGERDOWN:
                if (fingerId_ >= 0 || mouseDown_) break;  // one finger is the touch; the others are ignored
                fingerId_ = static_cast<long long>(ev.tfinger.fingerId);
                pointerDown({ev.tfinger.x * window_->pixelSize().width, ev.tfinger.y * window_->pixelSize().height},
                            true);
                break;
            case SDL_FINGERMOTION:
                if (static_cast<long long>(ev.tfinger.fingerId) != fingerId_) break;
                pointerMove({ev.tfinger.x * window_->pixelSize().width, ev.tfinger.y * window_->pixelSize().height},
                            true);
                break;
            case SDL_FINGERUP:
                if (static_cast<long long>(ev.tfinger.fingerId) != fingerId_) break;
                fingerId_ = -1;
                pointerUp({ev.tfinger.x * window_->pixelSize().width, ev.tfinger.y * window_->pixelSize().height},
                          true);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = ev.type == SDL_KEYDOWN;
                SDL_Keycode k = ev.key.keysym.sym;
                KeyTilt& tilt = motion_.keys();
                auto tiltKey = [&](void (KeyTilt::*set)(bool)) {
                    (tilt.*set)(down);
                    motion_.playerTookOver();
                };
                switch (k) {
                    case SDLK_LEFT: case SDLK_a: tiltKey(&KeyTilt::setLeft); break;
                    case SDLK_RIGHT: case SDLK_d: tiltKey(&KeyTilt::setRight); break;
                    case SDLK_UP: case SDLK_w: tiltKey(&KeyTilt::setUp); break;
                    case SDLK_DOWN: case SDLK_s: tiltKey(&KeyTilt::setDown); break;
                    default: break;
                }
                if (!down || ev.key.repeat) break;
                if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK) key(engine::Key::Back, true);
                else if (k == SDLK_F1 || k == SDLK_MENU || k == SDLK_APPLICATION) key(engine::Key::Menu, true);
                else if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (ev.key.keysym.mod & KMOD_ALT)))
                    window_->toggleFullscreen();
                else if (k == SDLK_F2) {
                    motion_.setMouseTilt(!motion_.mouseTilt());
                    engine::log("desktop: mouse tilt %s", motion_.mouseTilt() ? "on" : "off");
                }
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which)) {
                    if (SDL_GameControllerHasSensor(pad, SDL_SENSOR_ACCEL) &&
                        SDL_GameControllerSetSensorEnabled(pad, SDL_SENSOR_ACCEL, SDL_TRUE) == 0)
                        engine::log("desktop: %s: its motion sensor is the accelerometer",
                                    SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "controller");
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(ev.cdevice.which)) {
                    SDL_GameControllerClose(pad);
                    motion_.clearController();
                }
                break;
            case SDL_CONTROLLERSENSORUPDATE:
                if (ev.csensor.sensor == SDL_SENSOR_ACCEL) motion_.setController(fromControllerSensor(ev.csensor.data));
                break;
            case SDL_CONTROLLERBUTTONDOWN:
                if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_B) key(engine::Key::Back, true);
                else if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_START) key(engine::Key::Menu, true);
                break;
            default: break;
        }
    }
}

int Program::run() {
    if (!setUp()) return 1;
    if (options_.headless) runHeadless();
    else runWindowed();
    if (recordFile_) std::fflush(recordFile_.get());
    return 0;
}

}  // namespace desktop
