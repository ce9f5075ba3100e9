// zipquarry in a web page: the page's parameters arrive as the command line
// (Module.arguments); the game then runs on the browser's animation frames.
// Also the C functions the page calls (docs/web.md).
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "web/WebDriver.h"
#include "web/WebOptions.h"

namespace {

// Lives as long as the page: main returns while the browser keeps calling the frame.
web::WebDriver* gDriver = nullptr;

void animationFrame() {
    try {
        gDriver->animationFrame();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "web: frame failed: %s\n", e.what());
        throw;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    gDriver = new web::WebDriver(web::webOptionsFrom(args));
    // The reason is on the console already; the page learns of it through Module.onExit.
    if (int status = gDriver->prepare()) {
        emscripten_force_exit(status);
        return status;
    }
    // fps 0: the browser's animation frames, no loop of our own.
    emscripten_set_main_loop(animationFrame, 0, 0);
    return 0;
}

extern "C" {

// Acceleration including gravity in g, on the game's axes and signs.
EMSCRIPTEN_KEEPALIVE void zq_web_motion(double x, double y, double z) {
    if (gDriver) gDriver->deviceMotion(x, y, z);
}

// The back key (the browser's back gesture while the game runs).
EMSCRIPTEN_KEEPALIVE void zq_web_back() {
    if (gDriver) gDriver->backKey();
}

// 0: the page is hidden (the game goes to the background); 1: shown again.
EMSCRIPTEN_KEEPALIVE void zq_web_set_visible(int visible) {
    if (gDriver) gDriver->pageVisible(visible != 0);
}

// The canvas's new CSS size; its pixels are that times the device pixel ratio.
EMSCRIPTEN_KEEPALIVE void zq_web_resize(int cssWidth, int cssHeight, double devicePixelRatio) {
    (void)devicePixelRatio;  // SDL reads window.devicePixelRatio itself
    if (gDriver) gDriver->canvasResized(cssWidth, cssHeight);
}

// Another window takes the game over: save, stop the frames, write nothing more.
EMSCRIPTEN_KEEPALIVE void zq_web_stop() {
    if (gDriver) gDriver->stop();
}

}  // extern "C"
