// The game in a web page: one game session (session/GameSession.h) drawn on
// the page's canvas through SDL's WebGL renderer, its frames driven by the
// browser's animation frames, SDL's events as on the desktop, plus what the
// page itself tells the game (device motion, the back gesture, the page
// hidden or shown, a new canvas size).
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "session/GameSession.h"
#include "web/WebOptions.h"

namespace engine::sdl {
class SdlRenderer;
}

namespace session {
class GameWindow;
class SdlEventPump;
}  // namespace session

namespace web {

class WebDriver {
public:
    explicit WebDriver(WebOptions options);
    ~WebDriver();

    // Before the first frame; 0 when ready, else the desktop's exit status.
    int prepare();
    // One animation frame (the first opens the canvas's renderer and starts the game).
    void animationFrame();

    // What the page tells the game; ignored until the game has started.
    void deviceMotion(double x, double y, double z);
    void backKey();
    void pageVisible(bool visible);
    void canvasResized(int cssWidth, int cssHeight);
    // Another window of the same browser takes the game over: what was
    // written is saved, and from now on nothing runs, draws or writes here.
    void stop();


private:
    bool start();
    // Tells the page (Module.zqOnScene) which screen runs and in which
    // language, whenever either changes.
    void reportScene();

    WebOptions web_;
    session::GameSession session_;
    std::unique_ptr<session::GameWindow> window_;
    std::unique_ptr<engine::sdl::SdlRenderer> renderer_;
    std::unique_ptr<session::SdlEventPump> events_;
    std::chrono::steady_clock::time_point last_;
    bool started_ = false;
    bool stopped_ = false;
    int framesRun_ = 0;
    std::vector<std::string> reportedLayers_;
    std::string reportedLanguage_;
};

}  // namespace web
