// Decodes PNG and JPEG files with SDL_image and converts them, in one step,
// to the pixel format asked for.
#include "sdl/SdlImageLoader.h"

#include <cstring>

#include "sdl/SdlHandles.h"

namespace engine::sdl {

// Loads a picture file through SDL_image, converts it if its format differs from the one wanted,
// and copies the pixels into an Image as tightly packed rows of four bytes per pixel. load() is
// decode() with RGBA bytes as the format. Each failure returns before `out` is written, with the
// reason in `error`.
SdlImageLoader::SdlImageLoader() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }

// The cache's worker may be decoding with this loader right now.
SdlImageLoader::~SdlImageLoader() { TextureCache::shared().cancelPrefetchesOf(this); }

bool SdlImageLoader::load(const std::string& fullPath, Image& out, std::string& error) {
    return decode(fullPath, PixelFormat::Rgba32, out, error);
}

bool SdlImageLoader::decode(const std::string& fullPath, PixelFormat format, Image& out, std::string& error) {
    SurfacePtr loaded(IMG_Load(fullPath.c_str()));
    if (!loaded) {
        error = IMG_GetError();
        return false;
    }
    const Uint32 want = format == PixelFormat::Rgba32 ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_ARGB8888;
    // release() hands the surface over when no conversion is needed, so one owner frees it either
    // way.
    SurfacePtr converted(loaded->format->format == want ? loaded.release()
                                                        : SDL_ConvertSurfaceFormat(loaded.get(), want, 0));
    if (!converted) {
        error = SDL_GetError();
        return false;
    }
    if (converted->w <= 0 || converted->h <= 0) {
        error = "the picture has no pixels";
        return false;
    }
    out.width = converted->w;
    out.height = converted->h;
    out.format = format;
    const std::size_t row = static_cast<std::size_t>(converted->w) * 4;
    SDL_LockSurface(converted.get());
    const auto* src = static_cast<const std::uint8_t*>(converted->pixels);
    // SDL may pad its rows: 3 pixels take 12 bytes, but the pitch can be larger. Only unpadded
    // rows can be copied as one block; otherwise the padding would shift each later row.
    if (static_cast<std::size_t>(converted->pitch) == row) {
        out.rgba.assign(src, src + row * static_cast<std::size_t>(converted->h));
    } else {
        out.rgba.resizeForOverwrite(row * static_cast<std::size_t>(converted->h));  // every row is copied next
        for (int y = 0; y < converted->h; ++y) {
            std::memcpy(out.rgba.data() + row * static_cast<std::size_t>(y),
                        src + static_cast<std::ptrdiff_t>(y) * converted->pitch, row);
        }
    }
    SDL_UnlockSurface(converted.get());
    return true;
}

}  // namespace engine::sdl
