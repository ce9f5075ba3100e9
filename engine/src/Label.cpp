// TrueType labels: measured in design points at the pictures' density, and
// rasterised at the output's pixels per point when drawn so text stays sharp.
#include "engine/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <list>
#include <set>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"

namespace engine {
namespace {

// The font file to use for a label, or "" for the backend's default font.
// A missing font, or one that is there but does not open (an empty or
// damaged file), is said once per path, not on every measurement.
std::string resolveFont(const std::string& fontPath) {
    FontEngine* fonts = Platform::fontEngine();
    if (fontPath.empty() || !fonts) return {};
    static std::set<std::string> warned;
    std::string full = FileUtils::shared().fullPathForFilename(fontPath);
    if (!full.empty() && fonts->fontExists(full)) return full;
    if (warned.insert(full.empty() ? fontPath : full).second) {
        const std::string why = full.empty() ? std::string("not found") : fonts->whyNoFont(full);
        log("LabelTTF: font \"%s\" %s, using the default font", fontPath.c_str(), why.c_str());
    }
    return {};
}

std::size_t utf8Length(const std::string& s, std::size_t begin, std::size_t end) {
    std::size_t n = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
    }
    return n;
}

// Without a font engine (tests without SDL): a plausible size from the text's length.
Size estimateSize(const std::string& text, float fontSize, float boxWidth) {
    const float advance = fontSize * 0.55f;
    const float lineHeight = std::ceil(fontSize * 1.2f);
    float widest = 0;
    float lines = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        float width = static_cast<float>(utf8Length(text, start, end)) * advance;
        if (boxWidth > 0) {
            lines += std::max(1.0f, std::ceil(width / boxWidth));
        } else {
            lines += 1;
            widest = std::max(widest, width);
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    return {boxWidth > 0 ? boxWidth : std::ceil(widest), lines * lineHeight};
}

// Rasters lately made, shared by every label showing the same text in the
// same style at the same scale: a title that comes back (each win's) or a
// counter stepping through values it showed before costs no new raster,
// upload or tinted copy. Bounded in entries and pixels; the least lately
// used goes first. Never destroyed (the textures may outlive the renderer).
class RasterCache {
public:
    static RasterCache& shared() {
        static auto* cache = new RasterCache;
        return *cache;
    }

    Texture2D* find(const FontEngine* fonts, const std::string& key) {
        forgetIfOtherEngine(fonts);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->key == key) {
                entries_.splice(entries_.begin(), entries_, it);
                return entries_.front().texture.get();
            }
        }
        return nullptr;
    }

    void add(const FontEngine* fonts, std::string key, Texture2D* texture) {
        forgetIfOtherEngine(fonts);
        const long pixels = static_cast<long>(texture->pixelsWide()) * texture->pixelsHigh();
        if (pixels > kMaxPixels / 4) return;  // a raster this big is not worth keeping
        entries_.push_front({std::move(key), RefPtr<Texture2D>(texture), pixels});
        pixels_ += pixels;
        while (entries_.size() > kMaxEntries || pixels_ > kMaxPixels) {
            pixels_ -= entries_.back().pixels;
            entries_.pop_back();
        }
    }

private:
    static constexpr std::size_t kMaxEntries = 48;
    static constexpr long kMaxPixels = 512 * 1024;
    struct Entry {
        std::string key;
        RefPtr<Texture2D> texture;
        long pixels;
    };
    void forgetIfOtherEngine(const FontEngine* fonts) {
        if (fonts == fonts_) return;
        entries_.clear();
        pixels_ = 0;
        fonts_ = fonts;
    }
    const FontEngine* fonts_ = nullptr;
    std::list<Entry> entries_;
    long pixels_ = 0;
};

std::string rasterKey(const TextStyle& style, float pixelsPerPoint, const std::string& text) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%a|%a|%a|%d|", pixelsPerPoint, style.pixelSize, style.boxWidthPx,
                  static_cast<int>(style.alignment));
    return numbers + style.fontFullPath + '|' + text;
}

struct TextAhead {
    std::string text;
    std::string fontPath;
    float fontSize;
    float boxWidth;
    TextAlignment alignment;
    bool operator==(const TextAhead& o) const {
        return text == o.text && fontPath == o.fontPath && fontSize == o.fontSize && boxWidth == o.boxWidth &&
               alignment == o.alignment;
    }
};
std::deque<TextAhead>& textsAhead() {
    static auto* queue = new std::deque<TextAhead>;
    return *queue;
}

}  // namespace

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontPath, float fontSize) {
    return createObject<LabelTTF>(text, fontPath, fontSize, 0.0f, TextAlignment::Center);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontPath, float fontSize, float boxWidth,
                           TextAlignment alignment) {
    return createObject<LabelTTF>(text, fontPath, fontSize, boxWidth, alignment);
}

bool LabelTTF::init(const std::string& text, const std::string& fontPath, float fontSize, float boxWidth,
                    TextAlignment alignment) {
    if (!Node::init()) return false;
    text_ = text;
    fontPath_ = fontPath;
    fontSize_ = fontSize > 0 ? fontSize : 12;
    boxWidth_ = std::max(0.0f, boxWidth);
    alignment_ = alignment;
    measure();
    return true;
}

LabelTTF::~LabelTTF() {
    if (raster_) raster_->release();
}

void LabelTTF::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    if (raster_) {
        raster_->release();
        raster_ = nullptr;
    }
    rasterScale_ = 0;
    measure();
}

// The size in points is the text rendered at the pictures' density, divided
// back: the layout is then the same on every window.
void LabelTTF::measure() {
    FontEngine* fonts = Platform::fontEngine();
    if (!fonts) {
        setContentSize(text_.empty() ? Size{boxWidth_, 0} : estimateSize(text_, fontSize_, boxWidth_));
        return;
    }
    TextStyle style;
    style.fontFullPath = resolveFont(fontPath_);
    style.pixelSize = fontSize_ * kPictureDensity;
    style.boxWidthPx = boxWidth_ * kPictureDensity;
    style.alignment = alignment_;
    Size px = fonts->measure(text_, style);
    Size points{px.width / kPictureDensity, px.height / kPictureDensity};
    if (boxWidth_ > 0) points.width = boxWidth_;
    setContentSize(points);
}

void LabelTTF::prepareFont(const std::string& fontPath, float fontSize, const std::string& glyphs,
                           float pixelsPerPoint) {
    FontEngine* fonts = Platform::fontEngine();
    if (!fonts || glyphs.empty() || fontSize <= 0) return;
    TextStyle style;
    style.fontFullPath = resolveFont(fontPath);
    // Measuring uses the same font as drawing at the pictures' density.
    for (float density : {kPictureDensity, pixelsPerPoint}) {
        if (density <= 0) continue;
        style.pixelSize = fontSize * density;
        Image scratch;
        fonts->render(glyphs, style, scratch);
        if (density == kPictureDensity) fonts->measure(glyphs, style);
    }
}

void LabelTTF::prefetch(const std::string& text, const std::string& fontPath, float fontSize, float boxWidth,
                        TextAlignment alignment) {
    if (text.empty()) return;
    TextAhead ahead{text, fontPath, fontSize, boxWidth, alignment};
    std::deque<TextAhead>& queue = textsAhead();
    if (std::find(queue.begin(), queue.end(), ahead) != queue.end()) return;
    if (queue.size() >= kMaxTextsAhead) queue.pop_front();
    queue.push_back(std::move(ahead));
}

bool LabelTTF::rasterizeAhead(Renderer* renderer) {
    std::deque<TextAhead>& queue = textsAhead();
    if (queue.empty() || !renderer) return false;
    const TextAhead next = std::move(queue.front());
    queue.pop_front();
    // A label as the screen will make it: measured (which opens the font at
    // the layout's size) and rasterised under the same key as its own.
    RefPtr<LabelTTF> label(create(next.text, next.fontPath, next.fontSize, next.boxWidth, next.alignment));
    Texture2D* raster = label->textureForScale(renderer->pixelsPerPoint());
    if (!raster->empty()) renderer->prepareTexture(*raster);
    return true;
}

std::size_t LabelTTF::textsAheadPending() { return textsAhead().size(); }

void LabelTTF::forgetTextsAhead() { textsAhead().clear(); }

Texture2D* LabelTTF::textureForScale(float pixelsPerPoint) {
    if (pixelsPerPoint <= 0) pixelsPerPoint = kPictureDensity;
    if (raster_ && rasterScale_ == pixelsPerPoint) return raster_;
    if (raster_) raster_->release();
    raster_ = nullptr;
    FontEngine* fonts = Platform::fontEngine();
    if (fonts && !text_.empty()) {
        TextStyle style;
        style.fontFullPath = resolveFont(fontPath_);
        style.pixelSize = fontSize_ * pixelsPerPoint;
        style.boxWidthPx = boxWidth_ * pixelsPerPoint;
        style.alignment = alignment_;
        std::string key = rasterKey(style, pixelsPerPoint, text_);
        raster_ = RasterCache::shared().find(fonts, key);
        if (!raster_) {
            auto image = std::make_shared<Image>();
            if (!fonts->render(text_, style, *image)) *image = Image();
            raster_ = Texture2D::createWithImage(std::move(image), pixelsPerPoint);
            if (!raster_->empty()) RasterCache::shared().add(fonts, std::move(key), raster_);
        }
    }
    if (!raster_) raster_ = Texture2D::createWithImage(std::make_shared<Image>(), pixelsPerPoint);
    raster_->retain();
    rasterScale_ = pixelsPerPoint;
    return raster_;
}

void LabelTTF::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (text_.empty()) return;
    Texture2D* raster = textureForScale(renderer.pixelsPerPoint());
    if (raster->empty()) return;
    QuadCommand quad;
    quad.texture = raster;
    // Hinted at another size than the layout's, a raster can come out a pixel
    // or two wider or taller than the label's box: it is drawn at its own
    // size, centred on the box, rather than stretched (which blurs the text
    // and costs a scaled copy in software).
    const Size shown = raster->getContentSize();
    const Size box = getContentSize();
    quad.sourceRect = Rect({0, 0}, shown);
    quad.size = shown;
    AffineTransform centre;
    centre.tx = (box.width - shown.width) / 2;
    centre.ty = (box.height - shown.height) / 2;
    quad.nodeToWorld = nodeToWorld.after(centre);
    quad.color = getColor();
    quad.opacity = getOpacity();
    quad.text = true;
    renderer.drawQuad(quad);
}

}  // namespace engine
