// The renderer start-up entry: the host calls it once its drawing surface
// exists, with the surface's size in pixels, and again whenever the surface
// is re-created.
#pragma once

class GameApp;

// The first call sets the view's frame size, creates the one GameApp and
// runs it (which launches the game); later calls do nothing.
void rendererStartup(int widthPx, int heightPx);

// The GameApp made by the first start-up, or null before it.
GameApp* startedGameApp();
