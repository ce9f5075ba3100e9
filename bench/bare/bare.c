/* A bare SDL2 WebGL page, built with the game's compiler, flags and SDL:
   the floor the web benchmark sets the game's start and frames beside.
   It opens the canvas's renderer, then clears and fills a rectangle on
   every animation frame; its first frame says so to the page. */
#include <SDL.h>
#include <emscripten.h>

static SDL_Renderer* renderer;
static int frames;

static void frame(void) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    SDL_SetRenderDrawColor(renderer, 63, 180, 240, 255);
    SDL_RenderClear(renderer);
    SDL_Rect r = {40 + frames % 200, 80, 120, 120};
    SDL_SetRenderDrawColor(renderer, 250, 250, 250, 255);
    SDL_RenderFillRect(renderer, &r);
    SDL_RenderPresent(renderer);
    if (frames++ == 0) EM_ASM({ window.__bareReady = performance.now(); });
}

int main(void) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 320, 480, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : NULL;
    if (!renderer) return 1;
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
