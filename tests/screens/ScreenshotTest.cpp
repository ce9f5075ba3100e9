// Golden screenshots of the screens in English and Spanish. A shot is
// compared with the image kept in tests/screens/golden with a small
// tolerance (font rasterising may move a few edge pixels); run with
// ZQ_UPDATE_GOLDEN=1 to write the current shots as the new golden images.
// The shots taken are kept in the build tree (tests/screens/screenshots).
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "GoldenImage.h"
#include "ScreenTestSupport.h"
#include "core/GameManager.h"
#include "screens/GameOver.h"
#include "screens/Menu.h"
#include "screens/MenuGameSelection.h"
#include "screens/MenuPlay.h"
#include "screens/Shop.h"

using namespace screentest;

namespace {

const zqtest::GoldenImages kGolden(ZQ_SCREENS_GOLDEN_DIR, ZQ_SCREENS_OUTPUT_DIR, zqtest::kScreenTolerance);

class ScreenScreenshots : public ScreenTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        GameManager::singleton()->setOptionsLanguage(std::string(GetParam()) == "Es" ? 2 : 1);
    }
    // Shows the scene, lets it settle, takes the shot and checks it against its golden image.
    void expectLooksAsBefore(engine::Scene* scene, const std::string& name) {
        show(scene);
        stage->advanceFrames(5);
        kGolden.expectScreenshotMatches(*stage, name + "_" + GetParam());
    }
};

TEST_P(ScreenScreenshots, MainMenu) { expectLooksAsBefore(Menu::scene(), "main_menu"); }

TEST_P(ScreenScreenshots, PlayMenu) { expectLooksAsBefore(MenuPlay::scene(), "play_menu"); }

TEST_P(ScreenScreenshots, CollectionNothingMet) {
    expectLooksAsBefore(MenuGameSelection::scene(), "collection_nothing_met");
}

TEST_P(ScreenScreenshots, CollectionSomeMet) {
    for (int id : {1, 2, 4, 8, 11}) GameManager::singleton()->setGamePlayed(id, true);
    expectLooksAsBefore(MenuGameSelection::scene(), "collection_some_met");
}

TEST_P(ScreenScreenshots, GameOverReviveEnabled) {
    GameManager::singleton()->setScore(47);
    GameManager::singleton()->setArcadeModeRecord(128);
    expectLooksAsBefore(GameOver::scene(), "game_over_revive_enabled");
}

TEST_P(ScreenScreenshots, GameOverReviveDisabled) {
    GameManager::singleton()->setCoins(12);
    GameManager::singleton()->setScore(5);
    GameManager::singleton()->setArcadeModeRecord(1042);
    expectLooksAsBefore(GameOver::scene(), "game_over_revive_disabled");
}

TEST_P(ScreenScreenshots, Shop) {
    const bool es = std::string(GetParam()) == "Es";
    stage->host().registerStatic("com/trelvangames/Zipquarry", "getPriceWithString", "(I)Ljava/lang/String;",
                                 [es](const std::vector<engine::HostValue>& args) {
                                     const bool second = std::get<std::int32_t>(args.at(0)) == 1;
                                     return engine::HostValue{std::string(
                                         es ? (second ? "1,99 €" : "0,99 €") : (second ? "$1.99" : "$0.99"))};
                                 });
    GameManager::singleton()->setCoins(1250);
    expectLooksAsBefore(Shop::scene(), "shop");
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenScreenshots, ::testing::Values("En", "Es"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
