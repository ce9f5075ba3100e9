// Owning handles for SDL resources: unique_ptr with the matching free function.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <memory>

namespace engine::sdl {

// Each deleter passes its pointer to the SDL library's own release call, and the aliases below
// bind it to unique_ptr, which skips null. Handles can therefore be moved but not copied. They
// must be gone before the library or device behind them is closed, and textures before the
// renderer that made them.
struct SurfaceFree { void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); } };
struct TextureFree { void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); } };
struct RendererFree { void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); } };
struct FontFree { void operator()(TTF_Font* f) const { TTF_CloseFont(f); } };
struct ChunkFree { void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); } };
struct MusicFree { void operator()(Mix_Music* m) const { Mix_FreeMusic(m); } };

using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureFree>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererFree>;
using FontPtr = std::unique_ptr<TTF_Font, FontFree>;
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;
using MusicPtr = std::unique_ptr<Mix_Music, MusicFree>;

}  // namespace engine::sdl
