// The overlay's fonts are opened before the first card: every size the card's
// overlay and the end titles measure or draw at, at scale 3, is one that
// CommonLayer::prepareFonts opened.
#include <set>
#include <utility>

#include "FrameTestSupport.h"
#include "core/GameManager.h"
#include "engine/Label.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "frame/CommonLayer.h"

using namespace frametest;

namespace {

// Passes everything to the installed font engine, noting each font and pixel size asked for.
class SizesSeen : public engine::FontEngine {
public:
    explicit SizesSeen(engine::FontEngine& inner) : inner_(inner) {}
    bool fontExists(const std::string& fullPath) override { return inner_.fontExists(fullPath); }
    engine::Size measure(const std::string& text, const engine::TextStyle& style) override {
        note(style);
        return inner_.measure(text, style);
    }
    bool render(const std::string& text, const engine::TextStyle& style, engine::Image& out) override {
        note(style);
        return inner_.render(text, style, out);
    }
    std::set<std::pair<std::string, int>> sizes;

private:
    void note(const engine::TextStyle& style) {
        sizes.insert({style.fontFullPath, static_cast<int>(style.pixelSize + 0.5f)});
    }
    engine::FontEngine& inner_;
};

class FrameOverlayFonts : public FrameTest {
protected:
    engine::testing::StageOptions stageOptions() const override {
        engine::testing::StageOptions options;
        options.widthPx = 960;  // scale 3
        options.heightPx = 1440;
        return options;
    }
};

TEST_F(FrameOverlayFonts, TheFirstCardAndItsTitlesUseOnlyPreparedSizes) {
    engine::FontEngine* installed = engine::Platform::fontEngine();
    ASSERT_NE(installed, nullptr);
    SizesSeen seen(*installed);
    engine::Platform::setFontEngine(&seen);
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        GameManager::singleton()->setOptionsLanguage(language);
        seen.sizes.clear();
        CommonLayer::prepareFonts(stage->renderer().pixelsPerPoint());
        const auto prepared = seen.sizes;
        seen.sizes.clear();
        startTitle(1);
        stage->drawFrame();
        ASSERT_NE(overlay(), nullptr);
        overlay()->endMinigameShowTitle(language == 1);
        stage->advanceFrames(2);
        stage->drawFrame();
        EXPECT_FALSE(seen.sizes.empty());
        for (const auto& size : seen.sizes) EXPECT_EQ(prepared.count(size), 1u) << size.first << " at " << size.second;
    }
    engine::Platform::setFontEngine(installed);
}

}  // namespace
