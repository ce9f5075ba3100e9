// A TrueType text label.
//
// Its content size is measured in design points, independent of the window;
// the text is rasterised at the output's pixel size when it is drawn so it
// stays sharp. A missing font file falls back to the default font (one log line).
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

class LabelTTF : public Node {
public:
    static LabelTTF* create(const std::string& text, const std::string& fontPath, float fontSize);
    // boxWidth > 0 wraps the text in a box of that width whose height follows the text.
    static LabelTTF* create(const std::string& text, const std::string& fontPath, float fontSize,
                            float boxWidth, TextAlignment alignment);
    bool init(const std::string& text, const std::string& fontPath, float fontSize, float boxWidth,
              TextAlignment alignment);
    ~LabelTTF() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& getFontName() const { return fontPath_; }
    float getFontSize() const { return fontSize_; }
    TextAlignment getAlignment() const { return alignment_; }
    float getBoxWidth() const { return boxWidth_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    // The raster for a given output scale (pixels per point); cached until the text or scale changes.
    Texture2D* textureForScale(float pixelsPerPoint);

    // Opens a font at the sizes a label of `fontSize` is measured and drawn
    // at on this output, with `glyphs` loaded: the first use of a font size
    // costs a few milliseconds (opening, shaping, glyphs), which a screen
    // that comes up in a hurry should not pay. Nothing is kept but the fonts.
    static void prepareFont(const std::string& fontPath, float fontSize, const std::string& glyphs,
                            float pixelsPerPoint);

    // Texts a screen a tap away will show, made ahead as its pictures are:
    // the frame loop rasterises one a frame (in frames that bring no scene)
    // at the output's scale into the rasters labels share, and uploads it,
    // so the screen's first frame finds its text made. A text already
    // waiting is not queued twice; past kMaxTextsAhead the oldest goes.
    static constexpr std::size_t kMaxTextsAhead = 32;
    static void prefetch(const std::string& text, const std::string& fontPath, float fontSize, float boxWidth = 0,
                         TextAlignment alignment = TextAlignment::Center);
    // Makes the oldest text waiting (the frame loop calls it); false when none
    // waits or there is no renderer to make it for.
    static bool rasterizeAhead(Renderer* renderer);
    static std::size_t textsAheadPending();
    static void forgetTextsAhead();

private:
    void measure();

    std::string text_;
    std::string fontPath_;
    float fontSize_ = 12;
    float boxWidth_ = 0;
    TextAlignment alignment_ = TextAlignment::Center;
    Texture2D* raster_ = nullptr;  // retained
    float rasterScale_ = 0;
};

}  // namespace engine
