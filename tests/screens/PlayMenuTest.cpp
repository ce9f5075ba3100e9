// The play menu: both buttons reset the run; arcade starts a run, the other
// opens the collection; back returns to a new main menu.
#include "ScreenTestSupport.h"
#include "core/GameManager.h"
#include "engine/Store.h"
#include "engine/Texture.h"
#include "screens/Menu.h"
#include "screens/MenuGameSelection.h"
#include "screens/MenuPlay.h"

using namespace screentest;

namespace {

constexpr const char* kGameMusic = "Sounds/SONG_circumspection_an_aggressive_synth_riff_with_a_jazzy_city_feel.ogg";

// Each test starts on a play menu with a half-used run, so a button that resets the run can be
// told from one that leaves it alone.
class ScreenPlayMenu : public ScreenTest {
protected:
    // The base set-up comes first because the stage must exist before a scene is shown. The run is
    // changed after the screen is built, to 1 life, 77 points and level 1, so only a later action
    // can restore it.
    void SetUp() override {
        ScreenTest::SetUp();
        show(MenuPlay::scene());
        GameManager* gm = GameManager::singleton();
        gm->decLives();
        gm->decLives();
        gm->setScore(77);
        gm->incLevel();
    }
    // Continues and skips are not touched by SetUp; they are checked so that a reset leaves them
    // at 2 each.
    static void expectFreshRun() {
        GameManager* gm = GameManager::singleton();
        EXPECT_EQ(gm->getLives(), 3);
        EXPECT_EQ(gm->getScore(), 0);
        EXPECT_EQ(gm->getLevel(), 0);
        EXPECT_EQ(gm->getContinues(), 2);
        EXPECT_EQ(gm->getSkips(), 2);
    }
};

TEST_F(ScreenPlayMenu, ArcadeResetsTheRunAndStartsARandomMinigame) {
    stage->tap({160, 340});
    stage->advanceFrames(1);
    expectFreshRun();
    EXPECT_EQ(soundsPlayed("Sounds/sfx-menu-select.mp3"), 1);
    EXPECT_EQ(eventCount("Play Arcade Mode"), 1);
    EXPECT_FALSE(GameManager::singleton()->isSingleGameMode());
    // The draw is random, so only the range of ids, 1 to 12, can be expected.
    const unsigned id = GameManager::singleton()->getCurrentGameId();
    EXPECT_GE(id, 1u);
    EXPECT_LE(id, 12u);
    EXPECT_EQ(screenAs<MenuPlay>(), nullptr) << "the title scene replaced the play menu";
    EXPECT_EQ(stage->audio().musicPath(), kGameMusic);
}

TEST_F(ScreenPlayMenu, ChooseMinigameResetsTheRunAndOpensTheCollection) {
    stage->tap({160, 220});
    stage->advanceFrames(1);
    expectFreshRun();
    EXPECT_EQ(eventCount("Enter Collection Menu"), 1);
    EXPECT_NE(screenAs<MenuGameSelection>(), nullptr);
}

TEST_F(ScreenPlayMenu, BackKeyReturnsToANewMainMenu) {
    stage->pressBack();
    stage->advanceFrames(1);
    EXPECT_NE(screenAs<Menu>(), nullptr);
    // The static instance must follow the new menu, not one shown earlier.
    EXPECT_EQ(Menu::Instance(), screenAs<Menu>());
    EXPECT_EQ(soundsPlayed("Sounds/sfx-menu-back.mp3"), 1);
    EXPECT_EQ(eventCount("Return to main menu with Android's back button"), 1);
    EXPECT_EQ(GameManager::singleton()->getLives(), 1) << "going back starts no run";
}

TEST_F(ScreenPlayMenu, ButtonPicturesTakeTheLanguageLabel) {
    for (const char* label : {"En", "Es"}) {
        SCOPED_TRACE(label);
        GameManager::singleton()->setOptionsLanguage(std::string(label) == "Es" ? 2 : 1);
        // The scene is built again after the language is set, because the one from SetUp was made
        // before the change.
        show(MenuPlay::scene());
        const std::string lang = label;
        auto* arcade = itemWithPicture(screen(), "Menus/collectionMenu/arcadeButton" + lang + ".png");
        auto* choose = itemWithPicture(screen(), "Menus/collectionMenu/chooseMinigame" + lang + ".png");
        ASSERT_NE(arcade, nullptr);
        ASSERT_NE(choose, nullptr);
        EXPECT_TRUE(shows(arcade->pressedImage(), "Menus/collectionMenu/arcadeButton" + lang + "Pressed.png"));
        EXPECT_TRUE(shows(choose->pressedImage(), "Menus/collectionMenu/chooseMinigame" + lang + "Pressed.png"));
        EXPECT_EQ(onScreen(arcade), engine::Vec2(160, 340));
        EXPECT_EQ(onScreen(choose), engine::Vec2(160, 220));
    }
}

}  // namespace

TEST_F(ScreenPlayMenu, TheArcadeButtonsCardIsDecodedBeforeItIsPressed) {
    GameManager* gm = GameManager::singleton();
    // Peeking must not use up the draw: the last line expects the arcade button to start this very
    // minigame.
    const int next = gm->peekNextRandomMinigame();
    const std::string card = gm->getAssetsDirectoryFor(next) + "/presentation" + gm->getLanguageLabel() + ".jpg";
    // Waits for pending decoding, so the lookup does not depend on timing. It has to come before
    // the tap, or the card could have been loaded by the title scene instead.
    engine::TextureCache::shared().finishPrefetches();
    EXPECT_NE(engine::TextureCache::shared().textureForKey(card), nullptr) << card;
    stage->tap({160, 340});
    stage->advanceFrames(1);
    EXPECT_EQ(static_cast<int>(gm->getCurrentGameId()), next);
}
