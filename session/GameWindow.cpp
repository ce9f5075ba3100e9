// Opening the window and its renderer (see GameWindow.h).
#include "session/GameWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"

namespace session {

namespace {

// Without a GPU device, "accelerated" drawing is OpenGL emulated on the CPU,
// which costs a tenth of a second to start and tens of megabytes; SDL's own
// software renderer straight into the window is cheaper. SDL_RENDER_DRIVER
// still decides when it is set.
bool shouldDrawInSoftware() {
    if (const char* chosen = std::getenv("SDL_RENDER_DRIVER"); chosen && *chosen) return false;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return false;
    }
    return true;
}

// SDL falls back to its offscreen or dummy video driver when there is no
// display: a window would open nowhere and the game run unseen. Those drivers
// are for runs that name them (SDL_VIDEODRIVER, a comma-separated list).
bool isInvisibleDriverNotAskedFor(const char* driver) {
    if (!driver || (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0)) return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    std::string list = asked ? asked : "";
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t comma = std::min(list.find(',', start), list.size());
        if (SDL_strcasecmp(list.substr(start, comma - start).c_str(), driver) == 0) return false;
        start = comma + 1;
    }
    return true;
}

}  // namespace

GameWindow::~GameWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

std::unique_ptr<GameWindow> GameWindow::open(double scale, bool fullscreen, std::string& error, double belowPoints) {
    if (const char* driver = SDL_GetCurrentVideoDriver(); isInvisibleDriverNotAskedFor(driver)) {
        error = std::string("no display to open a window on (SDL offers only its \"") + driver + "\" video driver)";
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Mouse and touch are one finger each; neither should fake the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");

    int w = static_cast<int>(std::lround(320 * scale));
    const double tall = 480 + std::max(0.0, belowPoints);
    int h = static_cast<int>(std::lround(tall * scale));
    // A window taller than the screen would hide the bottom of the game: shrink it, keeping the aspect.
    SDL_Rect usable;
    if (!fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && h > usable.h) {
        double fit = (usable.h * 0.95) / tall;
        w = static_cast<int>(320 * fit);
        h = static_cast<int>(tall * fit);
    }

    bool software = shouldDrawInSoftware();
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    std::unique_ptr<GameWindow> win(new GameWindow());
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    win->window_ = SDL_CreateWindow("Zipquarry", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(win->window_, 160, 240);
    if (software) engine::log("desktop: no GPU device; drawing in software");
    else win->renderer_ = SDL_CreateRenderer(win->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!win->renderer_ && !software) {
        engine::log("desktop: no accelerated renderer (%s); drawing in software", SDL_GetError());
    }
    if (!win->renderer_) win->renderer_ = SDL_CreateRenderer(win->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!win->renderer_) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    // The window shows black until the game's first frame. Its first present
    // also sets up the window's buffers (20-30 ms under X), which no frame of
    // the game should pay for.
    SDL_SetRenderDrawColor(win->renderer_, 0, 0, 0, 255);
    SDL_RenderClear(win->renderer_);
    SDL_RenderPresent(win->renderer_);
    return win;
}

engine::Size GameWindow::pixelSize() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

engine::Vec2 GameWindow::toPixels(int x, int y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    engine::Size px = pixelSize();
    return {x * px.width / std::max(ww, 1), y * px.height / std::max(wh, 1)};
}

int GameWindow::refreshRate() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate >= 24 && mode.refresh_rate <= 500)
        return mode.refresh_rate;
    return 60;
}

bool GameWindow::presentWaitsForVsync() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

bool GameWindow::isFullscreen() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void GameWindow::toggleFullscreen() {
    SDL_SetWindowFullscreen(window_, isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace session
