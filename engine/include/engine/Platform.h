// The machine-facing services the engine asks of a backend: picture
// decoding and font rasterising. engine/backend/sdl provides them; tests
// without SDL can install their own.
#pragma once

#include <memory>
#include <string>

#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/Texture.h"

namespace engine {

class ImageLoader {
public:
    virtual ~ImageLoader() = default;
    // Full file path; false with a reason when the file is missing or undecodable.
    virtual bool load(const std::string& fullPath, Image& out, std::string& error) = 0;
    // The same, into the given pixel format. The default loads and converts;
    // a decoder that can write the format straight away overrides it.
    virtual bool decode(const std::string& fullPath, PixelFormat format, Image& out, std::string& error);
    // True when decode may run on a thread other than the game thread (one call at a time).
    virtual bool canDecodeOffThread() const { return false; }
};

struct TextStyle {
    std::string fontFullPath;  // empty: the default font
    float pixelSize = 12;
    float boxWidthPx = 0;      // 0: one line per text line, no wrapping
    TextAlignment alignment = TextAlignment::Center;
};

class FontEngine {
public:
    virtual ~FontEngine() = default;
    // Whether the file is a font this engine can use: there, and it opens.
    virtual bool fontExists(const std::string& fullPath) = 0;
    // Why fontExists said no, for the log line ("not found" unless the
    // engine knows better, e.g. a file there that does not open).
    virtual std::string whyNoFont(const std::string& fullPath) {
        (void)fullPath;
        return "not found";
    }
    // Size in pixels of the rendered text (box width when one is given).
    virtual Size measure(const std::string& text, const TextStyle& style) = 0;
    // White text on transparent, to be tinted by the label's colour.
    virtual bool render(const std::string& text, const TextStyle& style, Image& out) = 0;
};

class Platform {
public:
    static ImageLoader* imageLoader();
    static FontEngine* fontEngine();
    static void setImageLoader(ImageLoader* loader);  // not owned
    static void setFontEngine(FontEngine* fonts);      // not owned
};

}  // namespace engine
