// The game's window: 320×480 design at a scale, resizable (the game is
// letterboxed into it), HiDPI-aware, vsynced at the display's own rate, with
// a fullscreen toggle.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/Geometry.h"

namespace session {

class GameWindow {
public:
    ~GameWindow();
    // Null (with the reason in `error`) when no window can be made.
    // `belowPoints` more of the design's points of height make room below the
    // game for the host's navigation strip.
    static std::unique_ptr<GameWindow> open(double scale, bool fullscreen, std::string& error,
                                            double belowPoints = 0);

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // The drawable size in pixels (larger than the window's size on HiDPI screens).
    engine::Size pixelSize() const;
    // Window coordinates (SDL's mouse units) to drawable pixels.
    engine::Vec2 toPixels(int x, int y) const;
    // The display's refresh rate in frames a second (60 when it does not say).
    int refreshRate() const;
    // True when presenting a frame waits for the display's vertical blank
    // (a GPU renderer with vsync): the present itself paces the loop.
    bool presentWaitsForVsync() const;
    void toggleFullscreen();
    bool isFullscreen() const;

private:
    GameWindow() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace session
