// Shared helpers of the platform tests.
#include "PlatformTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace zqtest {

// mkdtemp replaces the six X's in the string's own buffer, so afterwards the pattern holds the
// real directory name. A failure ends the whole process, so no live object has a path without a
// directory behind it.
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zq-platform-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal in ec, which is ignored, instead of
    // throwing from a destructor.
    std::filesystem::remove_all(path_, ec);
}

// The listener holds this object's address, which is why it must be removed before the object
// goes.
LogCapture::LogCapture() : id_(engine::Log::addListener([this](const std::string& l) { lines_.push_back(l); })) {}
LogCapture::~LogCapture() { engine::Log::removeListener(id_); }

std::size_t LogCapture::count(const std::string& needle) const {
    std::size_t n = 0;
    // A line counts once however often it holds the needle; an empty needle matches every line.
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
            // The frame replaces colour but not alpha, so where it crosses the cut corner, as at
            // (0, 0), it stays transparent.
            if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2) { rr = 20; gg = 20; bb = 20; }  // a dark frame
            // Integer scaling rounds down: 250 under a tint of 128 gives 125, and 255 changes
            // nothing.
            p[0] = static_cast<std::uint8_t>(rr * tint.r / 255);
            p[1] = static_cast<std::uint8_t>(gg * tint.g / 255);
            p[2] = static_cast<std::uint8_t>(bb * tint.b / 255);
            p[3] = static_cast<std::uint8_t>(aa * tint.a / 255);
        }
    }
    return image;
}

engine::Color4B pixelAt(const engine::Image& image, int x, int y) { return image.pixel(x, y); }

}  // namespace zqtest
