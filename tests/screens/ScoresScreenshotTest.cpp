// Golden screenshots of the scores menu (signed in and out), the leaderboards
// menu and the player's scores, in English and Spanish, checked like the other
// screens' shots (ZQ_UPDATE_GOLDEN=1 writes them anew).
#include <string>

#include "GoldenImage.h"
#include "ScreenTestSupport.h"
#include "core/GameManager.h"
#include "engine/Random.h"
#include "screens/LeaderboardsMenu.h"
#include "screens/PlayersScores.h"
#include "screens/ScoresMenu.h"

using namespace screentest;

namespace {

// The build passes both folders in as macros, one with the kept images and one for the shots
// taken.
const zqtest::GoldenImages kGolden(ZQ_SCREENS_GOLDEN_DIR, ZQ_SCREENS_OUTPUT_DIR, zqtest::kScreenTolerance);

class ScreenScoresScreenshots : public ScreenTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The language is set after the base set-up, because that resets the GameManager.
    void SetUp() override {
        ScreenTest::SetUp();
        GameManager::singleton()->setOptionsLanguage(std::string(GetParam()) == "Es" ? 2 : 1);
    }
    // Has to be called before the scene is built, since the menu picks its first layout then. The
    // flag is captured by value, so the function can outlive this call.
    void signedInOnHost(bool signedIn) {
        stage->host().registerStatic("com/trelvangames/Zipquarry", "gameServicesIsSignedIn", "()Z",
                                     [signedIn](const auto&) { return engine::HostValue{signedIn}; });
    }
    // Five more frames after the one in show let the screen settle. The language ends the image's
    // name, as in scores_menu_signed_out_En.
    void expectLooksAsBefore(engine::Scene* scene, const std::string& name) {
        show(scene);
        stage->advanceFrames(5);
        kGolden.expectScreenshotMatches(*stage, name + "_" + GetParam());
    }
};

TEST_P(ScreenScoresScreenshots, ScoresMenuSignedOut) {
    signedInOnHost(false);
    expectLooksAsBefore(ScoresMenu::scene(), "scores_menu_signed_out");
}

TEST_P(ScreenScoresScreenshots, ScoresMenuSignedIn) {
    signedInOnHost(true);
    expectLooksAsBefore(ScoresMenu::scene(), "scores_menu_signed_in");
}

TEST_P(ScreenScoresScreenshots, LeaderboardsMenu) {
    // A mix of played and unplayed minigames, so the shot holds real thumbnails as well as
    // question marks.
    for (int id : {1, 3, 6, 7, 10}) GameManager::singleton()->setGamePlayed(id, true);
    expectLooksAsBefore(LeaderboardsMenu::scene(), "leaderboards_menu");
}

TEST_P(ScreenScoresScreenshots, PlayersScoresWithSomeRecords) {
    GameManager* gm = GameManager::singleton();
    gm->setArcadeModeRecord(356);
    // Records of one, two and three digits, with minigame 4 played but still at zero.
    const std::pair<int, int> records[] = {{1, 12}, {4, 0}, {5, 37}, {9, 8}, {12, 105}};
    for (const auto& [id, record] : records) {
        gm->setGamePlayed(id, true);
        gm->setGameRecord(id, record);
    }
    engine::Random::seed(3);  // one fixed arrangement of the shelves
    expectLooksAsBefore(PlayersScores::scene(), "players_scores");
}

// The second argument names each run after its language, so a failure ends in /En or /Es instead
// of a number.
INSTANTIATE_TEST_SUITE_P(Languages, ScreenScoresScreenshots, ::testing::Values("En", "Es"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
