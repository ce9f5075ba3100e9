// Golden screenshots of the frame in English and Spanish: a title card,
// Flies under the overlay, the pause menu with the skip on and off, and the
// win and lose titles. A shot is compared with the image kept in
// tests/frame/golden with a small tolerance (font rasterising may move a few
// edge pixels); run with ZQ_UPDATE_GOLDEN=1 to write the current shots as the
// new golden images, and look at them before committing. The shots taken are
// kept in the build tree (tests/frame/screenshots).
#include <string>

#include "FrameTestSupport.h"
#include "GoldenImage.h"
#include "core/GameManager.h"

using namespace frametest;

namespace {

const zqtest::GoldenImages kGolden(ZQ_FRAME_GOLDEN_DIR, ZQ_FRAME_OUTPUT_DIR, zqtest::kScreenTolerance);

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
        kGolden.expectScreenshotMatches(*stage, name + "_" + GetParam());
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
