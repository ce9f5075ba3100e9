// Golden screenshots of the options screen (music and effects on, and both
// off) and of the credits, in English and Spanish, through the same checker
// and golden directory as the other screens (ZQ_UPDATE_GOLDEN=1 rewrites
// them). A language switched on the screen itself must look exactly like a
// screen built in that language.
#include <string>

#include "GoldenImage.h"
#include "ScreenTestSupport.h"
#include "core/GameManager.h"
#include "screens/CreditsScreen.h"
#include "screens/MenuOptions.h"

using namespace screentest;

namespace {

const zqtest::GoldenImages kGolden(ZQ_SCREENS_GOLDEN_DIR, ZQ_SCREENS_OUTPUT_DIR, zqtest::kScreenTolerance);

class ScreenOptionsScreenshots : public ScreenTest, public ::testing::WithParamInterface<const char*> {
protected:
    bool spanish() const { return std::string(GetParam()) == "Es"; }
    void SetUp() override {
        ScreenTest::SetUp();
        GameManager::singleton()->setOptionsLanguage(spanish() ? 2 : 1);
    }
    void expectLooksAsBefore(engine::Scene* scene, const std::string& name) {
        show(scene);
        stage->advanceFrames(5);
        kGolden.expectScreenshotMatches(*stage, name + "_" + GetParam());
    }
};

TEST_P(ScreenOptionsScreenshots, OptionsAllOn) { expectLooksAsBefore(MenuOptions::scene(), "options_all_on"); }

TEST_P(ScreenOptionsScreenshots, OptionsAllOff) {
    GameManager::singleton()->setMusicEnabled(false);
    GameManager::singleton()->setSoundEffectsEnabled(false);
    expectLooksAsBefore(MenuOptions::scene(), "options_all_off");
}

TEST_P(ScreenOptionsScreenshots, OptionsAfterSwitchingTheLanguageOnScreen) {
    // Start in the other language and switch with a finger; once settled the
    // screen must match the one built in this language. It only compares:
    // the golden image is OptionsAllOn's.
    if (zqtest::updatingGoldenImages()) GTEST_SKIP() << "compares with the image OptionsAllOn writes";
    GameManager::singleton()->setOptionsLanguage(spanish() ? 1 : 2);
    show(MenuOptions::scene());
    stage->tap({153, 384});
    stage->advanceSeconds(0.7);
    ASSERT_EQ(GameManager::singleton()->getLanguageLabel(), std::string(GetParam()));
    kGolden.expectScreenshotMatches(*stage, std::string("options_all_on_") + GetParam());
}

TEST_P(ScreenOptionsScreenshots, Credits) { expectLooksAsBefore(CreditsScreen::scene(), "credits"); }

INSTANTIATE_TEST_SUITE_P(Languages, ScreenOptionsScreenshots, ::testing::Values("En", "Es"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
