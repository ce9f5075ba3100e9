// SDL_ttf text: lines split at newlines and wrapped at word boundaries to the
// box width, each line aligned in the box, composed as white text whose alpha
// is the glyph coverage (the label's colour tints it).
#include "sdl/SdlFontEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine::sdl {
namespace {

// Finds a font file that opens, caches it open per path and rounded pixel size, and uses it to
// measure text or draw it into an Image. Measuring and drawing both go through font() and
// layoutLines(), and render() takes its picture size from measure(), so the lines drawn are the
// lines measured. Verdicts on font files are remembered per path, failures included. The
// constructor starts SDL_ttf; when that fails, font() yields null, measure() gives zero height and
// render() returns false.
constexpr const char* kAssetDefault = "Fonts/DroidSans.ttf";
constexpr const char* kSystemDefaults[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
};

bool isFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Zero also stands for a failed measurement. layoutLines() then takes the text as fitting, so its
// cutting loop ends.
int textWidth(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

}  // namespace

SdlFontEngine::SdlFontEngine(std::string defaultFont) : defaultFont_(std::move(defaultFont)) {
    ready_ = TTF_Init() == 0;
    if (!ready_) log("SdlFontEngine: cannot start SDL_ttf: %s", TTF_GetError());
}

SdlFontEngine::~SdlFontEngine() {
    // The fonts must close while SDL_ttf still runs; left to the member's own destruction, they
    // would close after TTF_Quit().
    fonts_.clear();
    if (ready_) TTF_Quit();
}

std::string SdlFontEngine::defaultFontPath() const {
    if (isFontFile(defaultFont_)) return defaultFont_;
    const FileUtils& files = FileUtils::shared();
    // An asset that is absent is passed over before isFontFile() sees it, so no lasting "not
    // found" is remembered for it.
    if (files.fileExists(kAssetDefault)) {
        std::string asset = files.fullPathForFilename(kAssetDefault);
        if (isFontFile(asset)) return asset;
    }
    for (const char* p : kSystemDefaults) {
        if (isFontFile(p)) return p;
    }
    return {};
}

const std::string& SdlFontEngine::fontFileProblem(const std::string& path) const {
    // The new entry starts as "", which means usable, and is filled in only when a problem turns
    // up. Map nodes stay put, so the returned reference survives later insertions.
    auto [it, fresh] = fontFiles_.try_emplace(path);
    if (!fresh) return it->second;
    if (!isFile(path)) {
        it->second = "not found";
    } else if (ready_) {
        // A file that is there may still be no font (empty, cut short, some
        // other file under its name): it is opened once to know. Without
        // this, every label in it would measure and draw as nothing.
        FontPtr probe(TTF_OpenFont(path.c_str(), 12));
        if (!probe) it->second = std::string("does not open (") + TTF_GetError() + ")";
    }
    return it->second;
}

bool SdlFontEngine::isFontFile(const std::string& path) const { return !path.empty() && fontFileProblem(path).empty(); }

bool SdlFontEngine::fontExists(const std::string& fullPath) { return isFontFile(fullPath); }

std::string SdlFontEngine::whyNoFont(const std::string& fullPath) {
    if (fullPath.empty()) return "not found";
    return fontFileProblem(fullPath);
}

// The map keeps ownership of the returned font; callers must not close it. Null means no text can
// be drawn in this style.
TTF_Font* SdlFontEngine::font(const TextStyle& style) {
    if (!ready_) return nullptr;
    // A style whose own font is missing or broken falls back to the default font.
    std::string path = isFontFile(style.fontFullPath) ? style.fontFullPath : defaultFontPath();
    if (path.empty()) {
        logOnce("SdlFontEngine: no default font", "SdlFontEngine: no font opens, not even a default one: texts stay empty");
        return nullptr;
    }
    // 17.5 becomes 18, and 0.3 rounds to 0 and is raised to 1.
    int size = std::max(1, static_cast<int>(std::lround(style.pixelSize)));
    auto key = std::make_pair(path, size);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
    FontPtr opened(TTF_OpenFont(path.c_str(), size));
    if (!opened) logOnce("SdlFontEngine: " + path, "SdlFontEngine: cannot open font %s: %s", path.c_str(), TTF_GetError());
    // Taken before the move below, which leaves `opened` empty.
    TTF_Font* raw = opened.get();
    fonts_.emplace(key, std::move(opened));  // a failure too, so it is not tried at every measure
    return raw;
}

// Gives at least one line, and keeps empty ones: "a\n\nb" yields "a", "" and "b". A box below one
// pixel turns wrapping off, leaving only the newlines to split at.
std::vector<std::string> SdlFontEngine::layoutLines(TTF_Font* f, const std::string& text, float boxWidthPx) {
    std::vector<std::string> lines;
    const int box = static_cast<int>(std::floor(boxWidthPx));
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (box <= 0 || textWidth(f, paragraph) <= box) {
            lines.push_back(paragraph);
        } else {
            // Greedy word wrap; a word wider than the box is cut where it stops fitting.
            std::string line;
            std::size_t i = 0;
            // `<=` lets a trailing space yield a last empty word; after the final word, i is size
            // + 1 and the loop ends.
            while (i <= paragraph.size()) {
                std::size_t sp = paragraph.find(' ', i);
                if (sp == std::string::npos) sp = paragraph.size();
                std::string word = paragraph.substr(i, sp - i);
                std::string candidate = line.empty() ? word : line + " " + word;
                if (textWidth(f, candidate) <= box) {
                    line = candidate;
                } else {
                    if (!line.empty()) lines.push_back(line);
                    // The word opens a new line. If it has to be cut, its last piece stays in
                    // `line`, and the next words may still join it.
                    line = word;
                    while (textWidth(f, line) > box) {
                        int extent = 0, count = 0;
                        TTF_MeasureUTF8(f, line.c_str(), box, &extent, &count);
                        // `count` is in characters: step over that many UTF-8 sequences.
                        std::size_t cut = 0;
                        // At least one character is cut even when none fits; otherwise a box
                        // narrower than a glyph would loop forever. A two-byte "é" moves `cut` by
                        // 2, so no sequence is split.
                        for (int c = 0; c < std::max(1, count) && cut < line.size(); ++c) {
                            ++cut;
                            while (cut < line.size() && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) ++cut;
                        }
                        lines.push_back(line.substr(0, cut));
                        line.erase(0, cut);
                    }
                }
                i = sp + 1;
            }
            lines.push_back(line);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

Size SdlFontEngine::measure(const std::string& text, const TextStyle& style) {
    TTF_Font* f = font(style);
    if (!f || text.empty()) return {style.boxWidthPx > 0 ? style.boxWidthPx : 0, 0};
    std::vector<std::string> lines = layoutLines(f, text, style.boxWidthPx);
    int widest = 0;
    for (const std::string& l : lines) widest = std::max(widest, textWidth(f, l));
    const int n = static_cast<int>(lines.size());
    // The last line counts its full height, not the skip: 3 lines with skip 20 and height 18 need
    // 2 * 20 + 18 = 58 pixels.
    const float height = static_cast<float>(TTF_FontLineSkip(f) * (n - 1) + TTF_FontHeight(f));
    // With a box, the width is the box's own, however short the lines, which leaves render() the
    // room to align them.
    return {style.boxWidthPx > 0 ? std::ceil(style.boxWidthPx) : static_cast<float>(widest), height};
}

bool SdlFontEngine::render(const std::string& text, const TextStyle& style, Image& out) {
    TTF_Font* f = font(style);
    // `out` is still untouched here.
    if (!f || text.empty()) return false;
    std::vector<std::string> lines = layoutLines(f, text, style.boxWidthPx);
    Size size = measure(text, style);
    const int w = std::max(1, static_cast<int>(size.width));
    const int h = std::max(1, static_cast<int>(size.height));
    // Straight in the renderer's upload format (ARGB words): white, the alpha is the coverage.
    out.width = w;
    out.height = h;
    out.format = PixelFormat::Argb8888;
    std::vector<std::uint32_t> words(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0x00ffffffu);

    const int skip = TTF_FontLineSkip(f);
    for (std::size_t li = 0; li < lines.size(); ++li) {
        // An empty line draws nothing, but its index still moves the following lines down.
        if (lines[li].empty()) continue;
        SurfacePtr glyphs(TTF_RenderUTF8_Blended(f, lines[li].c_str(), SDL_Color{255, 255, 255, 255}));
        if (!glyphs) continue;
        // A surface already in this format changes owner without a copy; otherwise `glyphs` keeps
        // the source until the pass ends.
        SurfacePtr argb(glyphs->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? glyphs.release()
                            : SDL_ConvertSurfaceFormat(glyphs.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!argb) continue;
        int x0 = 0;
        if (style.alignment == TextAlignment::Center) x0 = (w - argb->w) / 2;
        if (style.alignment == TextAlignment::Right) x0 = w - argb->w;
        const int y0 = static_cast<int>(li) * skip;
        // The columns of this line that land inside the picture.
        const int xs = std::max(0, -x0), xe = std::min(argb->w, w - x0);
        SDL_LockSurface(argb.get());
        const auto* src = static_cast<const std::uint8_t*>(argb->pixels);
        for (int y = 0; y < argb->h; ++y) {
            const int dy = y0 + y;
            if (dy < 0 || dy >= h) continue;
            const auto* row = reinterpret_cast<const std::uint32_t*>(src + static_cast<std::ptrdiff_t>(y) * argb->pitch);
            std::uint32_t* dst = words.data() + static_cast<std::size_t>(dy) * w;
            for (int x = xs; x < xe; ++x) {
                // Overlapping lines keep the stronger coverage.
                std::uint32_t& d = dst[x0 + x];
                // The low 24 bits are set in both words, so comparing them compares alpha alone.
                d = std::max(d, row[x] | 0x00ffffffu);
            }
        }
        SDL_UnlockSurface(argb.get());
    }
    out.rgba.resizeForOverwrite(words.size() * 4);
    // Despite its name, `rgba` receives ARGB words here, in the machine's own byte order, as
    // out.format says.
    std::memcpy(out.rgba.data(), words.data(), out.rgba.size());
    return true;
}

}  // namespace engine::sdl
