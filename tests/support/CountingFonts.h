// A font engine that passes everything to another and counts the texts it
// renders: tests of texts made ahead expect none rendered when a screen comes.
#pragma once

#include <string>

#include "engine/Platform.h"

namespace zqtest {

class CountingFonts : public engine::FontEngine {
public:
    explicit CountingFonts(engine::FontEngine& inner) : inner_(inner) {}
    bool fontExists(const std::string& fullPath) override { return inner_.fontExists(fullPath); }
    std::string whyNoFont(const std::string& fullPath) override { return inner_.whyNoFont(fullPath); }
    engine::Size measure(const std::string& text, const engine::TextStyle& style) override {
        return inner_.measure(text, style);
    }
    bool render(const std::string& text, const engine::TextStyle& style, engine::Image& out) override {
        ++renders;
        lastRendered = text;
        return inner_.render(text, style, out);
    }
    int renders = 0;
    std::string lastRendered;

private:
    engine::FontEngine& inner_;
};

}  // namespace zqtest
