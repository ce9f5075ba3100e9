// PNG reading and writing through SDL_image, and the image comparison.
#include "ImageFiles.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "sdl/SdlImageLoader.h"

namespace zqtest {

// Moves RGBA pictures to and from PNG files and measures how far two of them differ. Writing
// copies the pixels into a temporary SDL surface, reading goes through the engine's own SDL
// loader, and the comparison works on the raw channel bytes.
bool writePng(const engine::Image& image, const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    for (int y = 0; y < image.height; ++y) {
        // Rows are copied one at a time because the surface's pitch may be wider than width * 4
        // bytes.
        std::memcpy(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                    image.rgba.data() + static_cast<std::size_t>(y) * image.width * 4,
                    static_cast<std::size_t>(image.width) * 4);
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

engine::Image readPng(const std::string& path) {
    engine::sdl::SdlImageLoader loader;
    engine::Image image;
    std::string error;
    if (!loader.load(path, image, error)) return {};
    return image;
}

ImageDiff compareImages(const engine::Image& a, const engine::Image& b, int threshold) {
    ImageDiff d;
    // Unequal sizes or empty pictures leave both differences at 0, so callers must look at
    // sameSize or check the sizes first.
    if (a.width != b.width || a.height != b.height || a.empty()) return d;
    d.sameSize = true;
    double sum = 0;
    std::size_t over = 0;
    const std::size_t pixels = static_cast<std::size_t>(a.width) * a.height;
    for (std::size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int c = 0; c < 4; ++c) {
            int diff = std::abs(a.rgba[i * 4 + c] - b.rgba[i * 4 + c]);
            sum += diff;
            worst = std::max(worst, diff);
        }
        over += worst > threshold;
    }
    // In a 2x1 picture with one channel off by 40, the mean is 40 / 8 = 5 and, at threshold 24,
    // the fraction is 1 / 2.
    d.meanAbs = sum / static_cast<double>(pixels * 4);
    d.fractionOver = static_cast<double>(over) / static_cast<double>(pixels);
    return d;
}

}  // namespace zqtest
