// The renderer start-up entry (see RendererStartup.h).
#include "app/RendererStartup.h"

#include "app/GameApp.h"
#include "engine/Director.h"

namespace {
GameApp* gApp = nullptr;  // lives as long as the process
}

void rendererStartup(int widthPx, int heightPx) {
    engine::Director& director = engine::Director::shared();
    // The surface was only re-created: the game is already running in it.
    if (director.getView()) return;
    engine::View::shared().setFrameSize(static_cast<float>(widthPx), static_cast<float>(heightPx));
    gApp = new GameApp();
    gApp->run();
}

GameApp* startedGameApp() { return gApp; }
