// Golden screenshots of the frame in English and Spanish: a title card,
// Flies under the overlay, the pause menu with the skip on and off, and the
// win and lose titles. A shot is compared with the image kept in
// tests/frame/golden with a small tolerance (font rasterising may move a few
// edge pixels); run with ZQ_UPDATE_GOLDEN=1 to write the current shots as the
// new golden images, and look at them before committing.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FrameTestSupport.h"
#include "core/GameManager.h"
#include "engine/Platform.h"
#include "engine/Texture.h"

using namespace frametest;
namespace fs = std::filesystem;

namespace {

struct Difference {
    double meanChannel = 0;  // mean absolute difference per channel, 0..255
    double strongShare = 0;  // share of pixels with a channel off by more than 48
};

Difference compare(const engine::Image& a, const engine::Image& b) {
    Difference d;
    const std::size_t pixels = static_cast<std::size_t>(a.width) * a.height;
    double sum = 0;
    std::size_t strong = 0;
    for (std::size_t p = 0; p < pixels; ++p) {
        int worst = 0;
        for (int c = 0; c < 4; ++c) {
            const int diff = std::abs(int(a.rgba[p * 4 + c]) - int(b.rgba[p * 4 + c]));
            sum += diff;
            worst = std::max(worst, diff);
        }
        if (worst > 48) ++strong;
    }
    d.meanChannel = sum / (pixels * 4.0);
    d.strongShare = double(strong) / pixels;
    return d;
}

class FrameScreenshots : public FrameTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        GameManager* game = GameManager::singleton();
        game->setOptionsLanguage(std::string(GetParam()) == "Es" ? 2 : 1);
        game->setCoins(120);
        game->setScore(85);
        for (int i = 0; i < 7; ++i) game->incLevel();
    }
    void expectLooksAsBefore(const std::string& name) {
        const std::string file = name + "_" + GetParam() + ".png";
        fs::create_directories(ZQ_FRAME_OUTPUT_DIR);
        const fs::path shot = fs::path(ZQ_FRAME_OUTPUT_DIR) / file;
        const fs::path golden = fs::path(ZQ_FRAME_GOLDEN_DIR) / file;
        ASSERT_TRUE(stage->screenshot(shot.string()));

        const char* update = std::getenv("ZQ_UPDATE_GOLDEN");
        if (update && std::string(update) == "1") {
            fs::create_directories(golden.parent_path());
            fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
            return;
        }
        ASSERT_TRUE(fs::exists(golden)) << golden << " is missing; run with ZQ_UPDATE_GOLDEN=1 and look at it";
        engine::Image now, before;
        std::string error;
        ASSERT_TRUE(engine::Platform::imageLoader()->load(shot.string(), now, error)) << error;
        ASSERT_TRUE(engine::Platform::imageLoader()->load(golden.string(), before, error)) << error;
        ASSERT_EQ(now.width, before.width);
        ASSERT_EQ(now.height, before.height);
        const Difference d = compare(now, before);
        EXPECT_LT(d.meanChannel, 1.5) << file;
        EXPECT_LT(d.strongShare, 0.005) << file;
    }
    void openPauseMenu() {
        startFlies();
        stage->advanceSeconds(0.5);
        tapPauseButton();
        stage->advanceSeconds(0.2);
    }
};

TEST_P(FrameScreenshots, TitleCard) {
    startTitle(1);
    stage->advanceFrames(5);
    expectLooksAsBefore("title_card");
}

TEST_P(FrameScreenshots, FliesUnderTheOverlay) {
    startFlies();
    stage->advanceSeconds(1.2);
    expectLooksAsBefore("flies");
}

TEST_P(FrameScreenshots, PauseMenuSkipEnabled) {
    openPauseMenu();
    expectLooksAsBefore("pause_skip_enabled");
}

TEST_P(FrameScreenshots, PauseMenuSkipDisabled) {
    GameManager::singleton()->setCoins(24);
    openPauseMenu();
    expectLooksAsBefore("pause_skip_disabled");
}

TEST_P(FrameScreenshots, WinTitle) {
    startFlies();
    stage->advanceSeconds(2.5);
    overlay()->endMinigameShowTitle(true);
    stage->advanceSeconds(0.3);
    expectLooksAsBefore("win_title");
}

TEST_P(FrameScreenshots, LoseTitle) {
    startFlies();
    stage->advanceSeconds(8.2);
    ASSERT_EQ(overlay()->getResult(), 2);
    expectLooksAsBefore("lose_title");
}

INSTANTIATE_TEST_SUITE_P(Languages, FrameScreenshots, ::testing::Values("En", "Es"));

}  // namespace
