// Every screen a tap away finds its pictures decoded ahead: the tap that
// opens it decodes nothing on the game thread (a full-screen picture costs
// a frame's budget on its own).
#include "CountingFonts.h"
#include "ScreenTestSupport.h"
#include "core/GameManager.h"
#include "engine/Label.h"
#include "engine/Platform.h"
#include "engine/Texture.h"
#include "screens/Menu.h"
#include "screens/MenuGameSelection.h"
#include "screens/MenuOptions.h"
#include "screens/MenuPlay.h"
#include "screens/ScoresMenu.h"

using namespace screentest;

namespace {

class ScreenLookAhead : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        stage->host().registerStatic("com/trelvangames/Zipquarry", "gameServicesIsSignedIn", "()Z",
                                     [](const auto&) { return engine::HostValue{true}; });
    }
    // The class name of the running screen, or of the card's scene ("PresentationLayer").
    std::string screenName() const { return screen() ? screen()->className() : std::string(); }
};

TEST_F(ScreenLookAhead, TheScreenATapOpensDecodesNothingWhenItComes) {
    struct Case {
        const char* name;
        engine::Scene* (*from)();
        engine::Vec2 tap;
        const char* opens;
    };
    const Case cases[] = {
        {"main menu: play", &Menu::scene, {44, 144}, "MenuPlay"},
        {"main menu: shop", &Menu::scene, {199, 144}, "Shop"},
        {"main menu: scores", &Menu::scene, {119, 113}, "ScoresMenu"},
        {"main menu: options", &Menu::scene, {273, 113}, "MenuOptions"},
        {"options: credits", &MenuOptions::scene, {153, 96}, "CreditsScreen"},
        {"scores: leaderboards", &ScoresMenu::scene, {160, 154}, "LeaderboardsMenu"},
        {"scores: the player's scores", &ScoresMenu::scene, {160, 371}, "PlayersScores"},
        {"play menu: collection", &MenuPlay::scene, {160, 220}, "MenuGameSelection"},
        {"play menu: arcade", &MenuPlay::scene, {160, 340}, "PresentationLayer"},
        // Cut the fruit's thumbnail: second row, first column.
        {"collection: a minigame", &MenuGameSelection::scene, {80, 278.4f}, "PresentationLayer"},
    };
    engine::TextureCache& cache = engine::TextureCache::shared();
    for (int language : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (language == 2 ? " (Spanish)" : " (English)"));
            cache.removeAllTextures();
            GameManager* gm = GameManager::singleton();
            gm->setOptionsLanguage(language);
            for (int id = 1; id <= 12; ++id) gm->setGamePlayed(id, id % 3 != 0);  // the shelves show both kinds
            show(c.from());
            cache.finishPrefetches(&stage->renderer());
            stage->advanceFrames(1);
            const std::size_t before = cache.decodedOnDemand();

            stage->tap(c.tap);
            for (int frame = 0; frame < 60 && screenName() != c.opens; ++frame) stage->advanceFrames(1);
            ASSERT_EQ(screenName(), c.opens);
            stage->advanceFrames(2);
            EXPECT_EQ(cache.decodedOnDemand(), before) << "decoded on demand: " << cache.lastDecodedOnDemand();
        }
    }
}

// The texts of the credits, the leaderboards and the player's scores are made
// while the screen that opens them is up (the credits' also after the
// language is switched in the options): their first frame renders no text
// (a line of it costs a millisecond or two at scale 3).
TEST_F(ScreenLookAhead, TheScreenATapOpensFindsItsTextsMade) {
    struct Case {
        const char* name;
        engine::Scene* (*from)();
        const char* switchLanguage;  // the options' language button, or null
        engine::Vec2 tap;
        const char* opens;
    };
    const Case cases[] = {
        {"options: credits", &MenuOptions::scene, nullptr, {153, 96}, "CreditsScreen"},
        {"options, switched to Spanish: credits", &MenuOptions::scene, "Menus/optionsMenu/1languageEn.png",
         {153, 96}, "CreditsScreen"},
        {"scores: leaderboards", &ScoresMenu::scene, nullptr, {160, 154}, "LeaderboardsMenu"},
        {"scores: the player's scores", &ScoresMenu::scene, nullptr, {160, 371}, "PlayersScores"},
    };
    engine::FontEngine* installed = engine::Platform::fontEngine();
    ASSERT_NE(installed, nullptr);
    zqtest::CountingFonts fonts(*installed);
    engine::Platform::setFontEngine(&fonts);
    GameManager* gm = GameManager::singleton();
    for (int id = 1; id <= 12; ++id) {
        gm->setGamePlayed(id, id % 3 != 0);
        gm->setGameRecord(id, id * 7);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gm->setOptionsLanguage(1);
        show(c.from());
        if (c.switchLanguage) tapItem(screen(), c.switchLanguage);
        for (int frame = 0; frame < 30; ++frame) stage->drawFrame();
        ASSERT_EQ(engine::LabelTTF::textsAheadPending(), 0u);

        stage->tap(c.tap);
        for (int frame = 0; frame < 60 && screenName() != c.opens; ++frame) stage->advanceFrames(1);
        ASSERT_EQ(screenName(), c.opens);
        fonts.renders = 0;
        stage->drawFrame();
        EXPECT_EQ(fonts.renders, 0) << "rendered: " << fonts.lastRendered;
    }
    engine::Platform::setFontEngine(installed);
}

// Home after a run: the run's pictures go, the screens a tap away stay.
TEST_F(ScreenLookAhead, TheMainMenuLetsTheLastRunsPicturesGo) {
    engine::TextureCache& cache = engine::TextureCache::shared();
    cache.addImage("1FliesGame/background.png");  // nothing holds it once the run is over
    show(Menu::scene());
    cache.finishPrefetches(&stage->renderer());
    stage->advanceFrames(2);
    EXPECT_EQ(cache.textureForKey("1FliesGame/background.png"), nullptr);
    EXPECT_NE(cache.textureForKey("Menus/optionsMenu/2on.png"), nullptr);
    EXPECT_NE(cache.textureForKey("Menus/mainMenu/background.png"), nullptr);
}

}  // namespace
