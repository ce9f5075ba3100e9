// PNG files and pixel-by-pixel comparison of RGBA images, for the tests.
#pragma once

#include <string>

#include "engine/Texture.h"

namespace zqtest {

// Writes an RGBA image as a PNG (SDL_image).
bool writePng(const engine::Image& image, const std::string& path);
// Reads a PNG into RGBA (SDL_image); empty image when it cannot.
engine::Image readPng(const std::string& path);

struct ImageDiff {
    bool sameSize = false;
    double meanAbs = 0;       // mean absolute difference over every channel, 0..255
    double fractionOver = 0;  // fraction of pixels with any channel off by more than the threshold
};
ImageDiff compareImages(const engine::Image& a, const engine::Image& b, int threshold = 24);

}  // namespace zqtest
