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
    std::string whyNoFont(const std::string& fullPath) override;
    Size measure(const std::string& text, const TextStyle& style) override;
    bool render(const std::string& text, const TextStyle& style, Image& out) override;

    // The font file the default resolves to now: the first of the candidates
    // that opens ("" when none does).
    std::string defaultFontPath() const;

private:
    TTF_Font* font(const TextStyle& style);
    std::vector<std::string> layoutLines(TTF_Font* font, const std::string& text, float boxWidthPx);

    std::string defaultFont_;
    bool ready_ = false;
    // Whether a font file is there and opens, looked at once per path: every
    // label measured asks, and a counter is measured whenever it changes.
    bool isFontFile(const std::string& path) const;
    // "" for a usable font file, else why not ("not found", "does not open: ...").
    const std::string& fontFileProblem(const std::string& path) const;

    // A size that failed to open is kept as null, so it is not tried again.
    std::map<std::pair<std::string, int>, FontPtr> fonts_;
    mutable std::map<std::string, std::string> fontFiles_;
};

}  // namespace engine::sdl
