// Golden screenshots of the screens in English and Spanish. A shot is
// compared with the image kept in tests/screens/golden with a small
// tolerance (font rasterising may move a few edge pixels); run with
// ZQ_UPDATE_GOLDEN=1 to write the current shots as the new golden images.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "ScreenTestSupport.h"
#include "core/GameManager.h"
#include "engine/Platform.h"
#include "engine/Texture.h"
#include "screens/GameOver.h"
#include "screens/Menu.h"
#include "screens/MenuGameSelection.h"
#include "screens/MenuPlay.h"
#include "screens/Shop.h"

using namespace screentest;
namespace fs = std::filesystem;

namespace {

struct Difference {
    double meanChannel = 0;   // mean absolute difference per channel, 0..255
    double strongShare = 0;   // share of pixels with a channel off by more than 48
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
        const std::string file = name + "_" + GetParam() + ".png";
        fs::create_directories(ZQ_SCREENS_OUTPUT_DIR);
        const fs::path shot = fs::path(ZQ_SCREENS_OUTPUT_DIR) / file;
        const fs::path golden = fs::path(ZQ_SCREENS_GOLDEN_DIR) / file;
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
