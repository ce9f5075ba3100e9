// Decodes PNG and JPEG files with SDL_image and converts them to RGBA rows.
#include "sdl/SdlImageLoader.h"

#include <cstring>

#include "sdl/SdlHandles.h"

namespace engine::sdl {

SdlImageLoader::SdlImageLoader() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }

bool SdlImageLoader::load(const std::string& fullPath, Image& out, std::string& error) {
    SurfacePtr loaded(IMG_Load(fullPath.c_str()));
    if (!loaded) {
        error = IMG_GetError();
        return false;
    }
    SurfacePtr rgba(loaded->format->format == SDL_PIXELFORMAT_RGBA32
                        ? loaded.release()
                        : SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    if (rgba->w <= 0 || rgba->h <= 0) {
        error = "the picture has no pixels";
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    out.rgba.resize(row * static_cast<std::size_t>(rgba->h));
    SDL_LockSurface(rgba.get());
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(out.rgba.data() + row * static_cast<std::size_t>(y), src + static_cast<std::ptrdiff_t>(y) * rgba->pitch, row);
    }
    SDL_UnlockSurface(rgba.get());
    return true;
}

}  // namespace engine::sdl
