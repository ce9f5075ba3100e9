// Shared helpers of the platform tests.
#include "PlatformTestSupport.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "sdl/SdlImageLoader.h"

namespace zqtest {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zq-platform-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

LogCapture::LogCapture() : id_(engine::Log::addListener([this](const std::string& l) { lines_.push_back(l); })) {}
LogCapture::~LogCapture() { engine::Log::removeListener(id_); }

std::size_t LogCapture::count(const std::string& needle) const {
    std::size_t n = 0;
    for (const auto& l : lines_) n += l.find(needle) != std::string::npos;
    return n;
}

engine::Image makePicture(int width, int height, engine::Color4B tint) {
    engine::Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    const float cx = width * 0.65f, cy = height * 0.35f, r = std::min(width, height) * 0.2f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            const float fx = static_cast<float>(x) / width, fy = static_cast<float>(y) / height;
            int rr = static_cast<int>(255 * fx), gg = static_cast<int>(255 * fy), bb = 160, aa = 255;
            if (fx + fy < 0.35f) aa = 0;                     // transparent top-left corner
            if (std::hypot(x - cx, y - cy) < r) rr = gg = bb = 250;  // a near-white disc
            if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2) { rr = 20; gg = 20; bb = 20; }  // a dark frame
            p[0] = static_cast<std::uint8_t>(rr * tint.r / 255);
            p[1] = static_cast<std::uint8_t>(gg * tint.g / 255);
            p[2] = static_cast<std::uint8_t>(bb * tint.b / 255);
            p[3] = static_cast<std::uint8_t>(aa * tint.a / 255);
        }
    }
    return image;
}

bool writePng(const engine::Image& image, const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    for (int y = 0; y < image.height; ++y) {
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
    d.meanAbs = sum / static_cast<double>(pixels * 4);
    d.fractionOver = static_cast<double>(over) / static_cast<double>(pixels);
    return d;
}

engine::Color4B pixelAt(const engine::Image& image, int x, int y) {
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace zqtest
