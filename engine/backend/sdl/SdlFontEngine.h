// Text rasterising with SDL_ttf: wrapped lines in a box, aligned, white on transparent.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Platform.h"
#include "sdl/SdlHandles.h"

namespace engine::sdl {

class SdlFontEngine : public FontEngine {
public:
    // defaultFont: the file used when a style names none; empty picks the
    // asset tree's Fonts/DroidSans.ttf, else DejaVu Sans from the system.
    explicit SdlFontEngine(std::string defaultFont = {});
    ~SdlFontEngine() override;
    SdlFontEngine(const SdlFontEngine&) = delete;
    SdlFontEngine& operator=(const SdlFontEngine&) = delete;

    bool fontExists(const std::string& fullPath) override;
    Size measure(const std::string& text, const TextStyle& style) override;
    bool render(const std::string& text, const TextStyle& style, Image& out) override;

    // The font file the default resolves to now ("" when none can be found).
    std::string defaultFontPath() const;

private:
    TTF_Font* font(const TextStyle& style);
    std::vector<std::string> layoutLines(TTF_Font* font, const std::string& text, float boxWidthPx);

    std::string defaultFont_;
    bool ready_ = false;
    // Whether a font file is there, looked at once per path: every label
    // measured asks, and a counter is measured whenever it changes.
    bool isFontFile(const std::string& path);

    std::map<std::pair<std::string, int>, FontPtr> fonts_;
    std::map<std::string, bool> fontFiles_;
};

}  // namespace engine::sdl
