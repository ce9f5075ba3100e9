// The game in a web page (see WebDriver.h).
#include "web/WebDriver.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/console.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "core/GameManager.h"
#include "session/GameTracer.h"
#include "session/GameWindow.h"
#include "session/InputRouter.h"
#include "session/ScriptPlayer.h"
#include "session/SdlEventPump.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/Texture.h"
#include "host/local/LocalHost.h"
#include "sdl/SdlMixerAudioEngine.h"
#include "sdl/SdlRenderer.h"
#include "web/WebOnline.h"
#include "web/WebPictures.h"
#include "web/WebSounds.h"
#include "web/WebStorage.h"

namespace web {

namespace {

// On a page, focus moves to the browser's own bars and panels while the game
// is still in view, and SDL's "shown" and "hidden" follow the page's
// visibility, which the page reports itself (pageVisible): only those
// reports send the game to the background and back.
int dropFocusAndVisibility(void*, SDL_Event* event) {
    if (event->type != SDL_WINDOWEVENT) return 1;
    switch (event->window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED: return 0;
        default: return 1;
    }
}

// A page's input file comes from a link: one that does not read is left
// out (with a log line) and the game starts without it, never a dead page.
WebOptions withReadableInput(WebOptions web) {
    if (web.options.inputFile.empty()) return web;
    std::string error;
    if (!session::readInputScriptFile(web.options.inputFile, error)) {
        web.refused.push_back("the input file is not played: " + error);
        web.options.inputFile.clear();
    }
    return web;
}

}  // namespace

WebDriver::WebDriver(WebOptions options) : web_(withReadableInput(std::move(options))), session_(withSiteOnline(web_.options)) {}

WebDriver::~WebDriver() = default;

int WebDriver::prepare() {
    // emscripten starts with a umask of 0777, which would leave the host's
    // new files unreadable to the next visit; files are made as on a desktop.
    ::umask(022);
    // The packed asset tree, and SDL's WebGL renderer (the desktop draws in
    // software when it finds no GPU device, which a browser never shows).
    setenv("ZIPQUARRY_ASSETS", kAssetDir, 1);
    setenv("SDL_RENDER_DRIVER", "opengles2", 0);
    if (web_.traceToConsole)
        session_.trace().sendLinesTo([](const std::string& line) { emscripten_console_log(("trace " + line).c_str()); });
    // A page with a mouse has no back gesture: the host's navigation strip shows there (--strip).
    session_.setMachine(web_.options.strip == true ? host::Machine::DesktopBrowser : host::Machine::PhoneBrowser);
    session_.setOnlineHooks(onlineHooks());  // the site's game service, through fetch and an HTML form
    if (int status = session_.prepare(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS)) return status;
    for (const std::string& why : web_.refused) engine::log("web: page parameter left out: %s", why.c_str());
    SDL_SetEventFilter(dropFocusAndVisibility, nullptr);
    installStorageSaving();
    // A write's save (SQLite through the JavaScript file system, then
    // IndexedDB) waits a frame: the frame that wrote, a minigame's end with
    // its title and the next card, has enough to do.
    engine::KeyValueStore::shared().setFlushNextFrame(true);
    // The store's file is this page's alone (in memory, saved to IndexedDB between frames).
    engine::KeyValueStore::shared().setSoleUser(true);
    // A first visit has no store yet: the file (and SQLite's first statements,
    // 80 ms at a phone's speed) is made after the main menu's first frame,
    // which reads the defaults a fresh store would give it.
    engine::KeyValueStore::shared().setMakeMissingFileLater(true);
    // No thread can be made here: pictures decoded ahead go to the page's worker.
    static WebPictures pictures;
    engine::TextureCache::shared().setOffThreadDecoder(&pictures);
    // ... and effects go to the browser's own audio decoder.
    static WebSounds sounds;
    engine::sdl::SdlMixerAudioEngine::setEffectDecoder(&sounds);
    return 0;
}

// The renderer is made inside the first animation frame: SDL sets the
// frame timing to the screen's refresh, which needs the browser's loop running.
bool WebDriver::start() {
    std::string error;
    window_ = session::GameWindow::open(session_.options().scale, false, error);
    if (!window_) {
        engine::log("web: %s", error.c_str());
        return false;
    }
    renderer_ = std::make_unique<engine::sdl::SdlRenderer>(window_->renderer());
    // A phone's screen has up to 3 pixels a CSS pixel: the scene is drawn at
    // the pictures' own scale and scaled up once, so the fill stays bounded.
    renderer_->setScaleThroughTarget(true);
    events_ = std::make_unique<session::SdlEventPump>(*window_, session_.input(), session_.motion());
    session_.start(*renderer_, window_->pixelSize());
    last_ = std::chrono::steady_clock::now();
    started_ = true;
    return true;
}

void WebDriver::animationFrame() {
    if (stopped_) return;
    if (!started_ && !start()) {
        emscripten_cancel_main_loop();
        emscripten_force_exit(1);  // the page learns of it through Module.onExit
        return;
    }
    events_->poll();  // a page is never asked to close: the player leaves it
    auto now = std::chrono::steady_clock::now();
    double dt = std::min(std::chrono::duration<double>(now - last_).count(), 0.1);
    last_ = now;
    // In the background the game does not run (as a minimised window); the page keeps its last picture.
    session_.windowFrame(dt, window_->pixelSize());
    reportScene();
    // The frame that drew the main menu is done ("Tap to play" follows it).
    if (++framesRun_ == 2) engine::KeyValueStore::shared().makeMissingFileNow();
}

// The page shows some things only on some screens (a new version is offered
// on the main menu, the screen is kept awake while a minigame runs): it is
// told the running scene's layers, as the trace names them, and the language.
void WebDriver::reportScene() {
    const std::vector<std::string>& layers = session_.tracer().layers();
    const char* language = std::string_view(GameManager::singleton()->getLanguageLabel()) == "Es" ? "es" : "en";
    if (layers == reportedLayers_ && reportedLanguage_ == language) return;  // most frames: nothing to say
    reportedLayers_ = layers;
    reportedLanguage_ = language;
    std::string scene;
    for (const std::string& layer : layers) scene += (scene.empty() ? "" : ",") + layer;
    scene += std::string("|") + language;
    EM_ASM({
        if (typeof Module['zqOnScene'] === 'function') {
            var text = UTF8ToString($0);
            var bar = text.lastIndexOf('|');
            Module['zqOnScene'](text.slice(0, bar).split(',').filter(Boolean), text.slice(bar + 1));
        }
    }, scene.c_str());
}

void WebDriver::stop() {
    if (stopped_) return;
    if (started_) {
        // As a page hidden: a minigame pauses and the music stops.
        pageVisible(false);
        events_.reset();
    }
    // No frame runs from now on: what waits for one is saved now.
    engine::KeyValueStore::shared().setFlushNextFrame(false);
    engine::KeyValueStore::shared().flush();
    stopped_ = true;
    started_ = false;
    emscripten_cancel_main_loop();
}

void WebDriver::deviceMotion(double x, double y, double z) {
    if (!started_) return;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
    // The device's sensor, as a game controller's is on the desktop.
    session_.motion().setController({x, y, z});
}

void WebDriver::backKey() {
    if (started_) session_.input().key(engine::Key::Back, true);
}

void WebDriver::pageVisible(bool visible) {
    if (!started_) return;
    session::InputRouter& router = session_.input();
    if (router.holds(session::InputRouter::Minimised) == !visible) return;
    router.setBackgroundReason(session::InputRouter::Minimised, !visible);
    // The page may be closed while hidden: what was flushed must be saved now, not on the next frame.
    if (!visible) {
        engine::KeyValueStore::shared().saveWaitingFlush();
        saveStorageNow();
    }
}

void WebDriver::canvasResized(int cssWidth, int cssHeight) {
    if (!started_ || cssWidth <= 0 || cssHeight <= 0 || cssWidth > 16384 || cssHeight > 16384) return;
    // SDL sizes the canvas to the CSS size times the device pixel ratio and
    // tells its renderer; the game letterboxes into it on the next frame.
    SDL_SetWindowSize(window_->window(), cssWidth, cssHeight);
}

}  // namespace web
