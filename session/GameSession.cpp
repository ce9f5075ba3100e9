// One run of the game as a program hosts it (see GameSession.h).
#include "session/GameSession.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/RendererStartup.h"
#include "core/GameManager.h"
#include "session/AutoplayDriver.h"
#include "session/DataPaths.h"
#include "session/GameServices.h"
#include "session/GameTracer.h"
#include "session/Gamepads.h"
#include "session/HostControls.h"
#include "session/InputRouter.h"
#include "session/util/Json.h"
#include "session/OverlayRenderer.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Store.h"
#include "engine/Texture.h"
#include "host/local/HostServices.h"
#include "host/online/AccountFile.h"
#include "host/online/ServiceUrl.h"

namespace session {

namespace {

// Taken while the program's statics are set up, just before main(); the start-up figure counts from here.
const std::chrono::steady_clock::time_point gMainStart = std::chrono::steady_clock::now();

double nowMs() { return engine::Clock::shared().nowMs(); }

int cannotStart(const std::string& why) {
    std::fprintf(stderr, "zipquarry: %s\n", why.c_str());
    return 1;
}

}  // namespace

GameSession::GameSession(Options options) : options_(std::move(options)) {}

// A run that ends without finish() (the surface could not be made) closes the store all the same.
GameSession::~GameSession() { closeStore(); }

// The store is closed by the run that used it, so that after any normal end
// the player's progress is all in UserDefault.sqlite (SQLite folds its log
// back and removes it). The trace is still open for what closing logs; it and
// the record close with the session.
void GameSession::closeStore() {
    engine::KeyValueStore& store = engine::KeyValueStore::shared();
    if (store.isOpen()) store.close();
}

host::HostServices& GameSession::host() { return services_->host(); }

int GameSession::prepare(std::uint32_t sdlSubsystems) {
    // The input script is checked before anything starts, so a typo costs nothing.
    std::optional<std::uint64_t> scriptSeed;
    if (!options_.inputFile.empty()) {
        std::string error;
        std::optional<InputScript> script = readInputScriptFile(options_.inputFile, error);
        if (!script) {
            std::fprintf(stderr, "zipquarry: %s\n", error.c_str());
            return 2;
        }
        scriptSeed = script->seed;
        script_ = ScriptPlayer(std::move(*script));
    }
    if (options_.autoplay) autoplay_ = std::make_unique<AutoplayDriver>();
    screenshots_ = Screenshots(options_.screenshots);

    if (!options_.traceFile.empty() && !trace_.open(options_.traceFile))
        return cannotStart("cannot write the trace file " + options_.traceFile + ": " + trace_.error());
    if (!options_.recordFile.empty() && !recorder_.open(options_.recordFile))
        return cannotStart("cannot write the record file " + options_.recordFile + ": " + recorder_.error());
    if (!options_.frameStatsFile.empty()) {
        frameStatsFile_.reset(std::fopen(options_.frameStatsFile.c_str(), "w"));
        if (!frameStatsFile_) return cannotStart("cannot write the frame statistics file " + options_.frameStatsFile);
    }
    if (std::string why = screenshots_.checkFiles(); !why.empty()) return cannotStart(why);
    tracer_ = std::make_unique<GameTracer>(trace_, nowMs);

    // Where things are read from and written to.
    std::string error;
    std::optional<std::string> data = prepareDataDir(options_.dataDir, error);
    if (!data) return cannotStart(error);
    // Before anything in the folder is read: one running game per data folder.
    std::string lockNote;
    switch (dataDirLock_.hold(*data, lockNote)) {
        case DataDirLock::Outcome::Taken:
            return cannotStart("Zipquarry is already running with this data folder (" + *data + ")");
        case DataDirLock::Outcome::Unheld:
            engine::log("desktop: %s; the data folder is used without a lock", lockNote.c_str());
            break;
        case DataDirLock::Outcome::Held: break;
    }
    std::optional<std::string> assets = findAssetTree(error);
    if (!assets) return cannotStart(error);
    engine::FileUtils::shared().setResourceRoot(*assets);
    engine::log("desktop: assets from %s", assets->c_str());
    engine::FileUtils::shared().setWritablePath(*data);

    // --seed, else the seed the input file was recorded with, else a new one;
    // recorded, so that --record's file replays the same game.
    const std::optional<std::uint64_t> chosenSeed = options_.seed ? options_.seed : scriptSeed;
    std::uint64_t seed = 0;
    if (chosenSeed) {
        seed = *chosenSeed;
        engine::Random::seed(seed);
    } else {
        seed = engine::Random::seedFromEntropy();
    }
    recorder_.recordSeed(seed);

    if (SDL_Init(sdlSubsystems) != 0)
        return cannotStart(std::string("SDL cannot start: ") + SDL_GetError() +
                           ((sdlSubsystems & SDL_INIT_VIDEO) ? " (try --headless)" : ""));

    ServicesConfig config;
    // Our game service, when one is named; the local stand-ins otherwise.
    std::string online = options_.online;
    if (const char* env = std::getenv("ZIPQUARRY_ONLINE"); online.empty() && env && *env) online = env;
    if (!online.empty()) {
        host::online::ServiceUrl url = host::online::checkServiceUrl(online);
        if (!url.error.empty()) {
            std::fprintf(stderr, "zipquarry: %s\n", url.error.c_str());
            return 2;
        }
        if (!url.warning.empty()) {
            std::fprintf(stderr, "zipquarry: warning: %s\n", url.warning.c_str());
            engine::log("desktop: warning: %s", url.warning.c_str());
        }
        config.onlineBase = url.base;
    }
    if (!options_.onlineAccount.empty()) {
        if (online.empty()) {
            std::fprintf(stderr, "zipquarry: --online-account needs a game service (--online URL or ZIPQUARRY_ONLINE)\n");
            return 2;
        }
        std::string why;
        if (!host::online::readAccountFile(options_.onlineAccount, why)) {
            std::fprintf(stderr, "zipquarry: %s\n", why.c_str());
            return 2;
        }
        config.onlineAccountFile = options_.onlineAccount;
    }
    config.onlineTransport = onlineHooks_.transport;
    config.onlineSignInForm = onlineHooks_.signInForm;
    config.dataDir = *data;
    config.silent = options_.headless || options_.mute;
    config.ads = options_.ads;
    config.nowMs = nowMs;
    config.hostCoversGame = [this](bool on) { router_->setBackgroundReason(InputRouter::HostOverlay, on); };
    services_ = std::make_unique<GameServices>(config, trace_);
    router_ = std::make_unique<InputRouter>(services_->host().overlay(), motion_, recorder_);
    HostControlsConfig controls;
    controls.machine = machine_;
    controls.strip = options_.strip.value_or(machine_ == host::Machine::Desktop && !options_.headless);
    controls.canQuit = machine_ == host::Machine::Desktop;
    controls.dataDir = *data;
    controls.spanish = [] { return std::string(GameManager::singleton()->getLanguageLabel()) == "Es"; };
    controls.nowMs = nowMs;
    controls.quit = [this] { quitRequested_ = true; };
    controls_ = std::make_unique<HostControls>(std::move(controls), services_->host().overlay(), *router_, motion_);
    router_->setHostControls(controls_.get());

    if (!options_.lang.empty()) GameManager::singleton()->setOptionsLanguage(options_.lang == "es" ? 2 : 1);
    return 0;
}

void GameSession::start(engine::Renderer& renderer, engine::Size pixels) {
    renderer_ = &renderer;
    overlayRenderer_ = std::make_unique<OverlayRenderer>(renderer, services_->host().overlay(), controls_->chrome());
    pixels_ = pixels;
    // The game starts as on the phone: the drawing surface exists, then the start-up entry runs.
    rendererStartup(static_cast<int>(pixels.width), static_cast<int>(pixels.height));
    applyLayout();
    // The first screen's pictures go to the renderer now, not in its first frame.
    engine::TextureCache::shared().uploadAll(renderer);
    services_->host().start();
}

void GameSession::frame(double dtSeconds, bool draw) {
    // The frame's time is the game's own work: input, update, scene change,
    // draw and present; the bot and the screenshots' files come after it.
    const auto workStart = std::chrono::steady_clock::now();
    const double cpuStart = frameStatsFile_ ? threadCpuMs() : 0;
    engine::TextureCache& textures = engine::TextureCache::shared();
    const std::size_t decodedBefore = textures.decodedOnDemand();
    double now = nowMs();
    services_->host().beginFrame();
    applyLayout();
    script_.deliverDue(now, *router_, motion_);
    if (autoplay_) autoplay_->deliver(services_->host().overlay(), *router_, motion_);
    motion_.keys().step(dtSeconds);
    // The pads' events of this frame (a script's virtual pad among them), then the pointer they move.
    controls_->gamepads().takeQueuedEvents();
    controls_->gamepads().step(dtSeconds, pixels_);
    router_->deliverMotion(now);

    engine::Director& director = engine::Director::shared();
    if (!router_->inBackground() && director.isAnimating()) {
        float dt = director.consumeResetDeltaTime() ? 0.0f : static_cast<float>(dtSeconds);
        director.mainLoop(dt, draw ? overlayRenderer_.get() : nullptr);
    } else if (draw) {
        drawSuspended();
    } else {
        engine::AutoreleasePool::drain();
    }
    const auto workEnd = std::chrono::steady_clock::now();
    const double cpuEnd = frameStatsFile_ ? threadCpuMs() : 0;
    tracer_->checkScene();
    controls_->sceneIs(tracer_->layers(), static_cast<int>(GameManager::singleton()->getCurrentGameId()));
    if (frameStatsFile_)
        frameStats_.add(now, sceneName(tracer_->layers()),
                        {std::chrono::duration<double, std::milli>(workEnd - workStart).count(), cpuEnd - cpuStart,
                         textures.decodedOnDemand() - decodedBefore});
    if (autoplay_) autoplay_->step(services_->host().overlay(), *router_);
    services_->forgetFrameCalls();

    if (draw && !firstFramePresented_) {
        firstFramePresented_ = true;
        reportFirstFrame();
    }
    if (draw) screenshots_.writeDue(now, *renderer_);
}

bool GameSession::windowFrame(double dtSeconds, engine::Size pixels) {
    if (router_->holds(InputRouter::Minimised)) {
        services_->host().beginFrame();
        return false;
    }
    pixels_ = pixels;
    engine::View::shared().setFrameSize(pixels.width, pixels.height);
    frame(dtSeconds, true);
    return true;
}

// The host's navigation strip takes its band of the surface; the game's view fits into the rest.
void GameSession::applyLayout() {
    const engine::Size game = controls_->layoutFor(pixels_);
    if (stripShown()) engine::View::shared().setFrameSize(game.width, game.height);
}

bool GameSession::stripShown() const { return controls_ && controls_->chrome().stripShown(); }

// The game is frozen: its last picture stays, with the host's overlay over it.
void GameSession::drawSuspended() {
    engine::Director& director = engine::Director::shared();
    overlayRenderer_->beginFrame(director.clearColor());
    if (engine::Scene* scene = director.getRunningScene())
        scene->visit(*overlayRenderer_, engine::AffineTransform::identity());
    overlayRenderer_->endFrame();
    engine::AutoreleasePool::drain();
}

void GameSession::reportFirstFrame() {
    if (!std::getenv("ZIPQUARRY_REPORT_STARTUP")) return;
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gMainStart).count();
    auto wall = std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::system_clock::now().time_since_epoch()).count();
    std::fprintf(stderr, "zipquarry: first frame presented %.1f ms after start-up (wall clock %lld ns)\n", ms,
                 static_cast<long long>(wall));
}

bool GameSession::failed() const { return trace_.failed() || recorder_.failed() || screenshots_.failed(); }

bool GameSession::finish() {
    // Work asked for and not done is a failure, never a quiet success.
    std::vector<std::string> failures;
    if (frameStatsFile_) {
        const std::string json = frameStats_.json();
        std::FILE* file = frameStatsFile_.release();
        const bool written = std::fwrite(json.data(), 1, json.size(), file) == json.size();
        if (std::fclose(file) != 0 || !written)
            failures.push_back("cannot write the frame statistics file " + options_.frameStatsFile);
    }
    if (trace_.failed()) failures.push_back("cannot write the trace file " + options_.traceFile + ": " + trace_.error());
    if (recorder_.failed())
        failures.push_back("cannot write the record file " + options_.recordFile + ": " + recorder_.error());
    if (screenshots_.failed()) failures.push_back(screenshots_.failure());
    for (const Capture& c : screenshots_.pending())
        failures.push_back("the run ended at " + formatNumber(nowMs()) + " ms, before the screenshot " + c.file +
                           " at " + formatNumber(c.ms) + " ms");
    for (const std::string& f : failures) std::fprintf(stderr, "zipquarry: %s\n", f.c_str());
    if (services_) services_->host().beforeExit();
    closeStore();
    return failures.empty();
}

}  // namespace session
