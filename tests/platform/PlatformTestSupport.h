// Helpers for the platform tests: temporary directories, log capture and
// pictures made at run time. PNG files and image comparison come from the
// shared test support (ImageFiles.h).
#pragma once

#include <string>
#include <vector>

#include "ImageFiles.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace zqtest {

// A fresh directory under the system's temporary directory, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Collects the engine's log lines while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    // Lines containing `needle`.
    std::size_t count(const std::string& needle) const;

private:
    std::vector<std::string> lines_;
    int id_;
};

// A deterministic test picture: a diagonal gradient with a transparent
// corner and a solid disc, so rotations, flips and tints are visible.
engine::Image makePicture(int width, int height, engine::Color4B tint = {255, 255, 255, 255});
// The pixel at (x, y), rows from the top, whatever the image's format.
engine::Color4B pixelAt(const engine::Image& image, int x, int y);

}  // namespace zqtest
