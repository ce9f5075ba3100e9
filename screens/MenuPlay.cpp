// The play menu. Both buttons reset the run first, so a single-minigame game
// and an arcade run both begin with full lives.
#include "screens/MenuPlay.h"

#include <string>

#include "core/GameManager.h"
#include "core/PicturesAhead.h"
#include "engine/Analytics.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "screens/Menu.h"
#include "screens/MenuGameSelection.h"
#include "screens/ScreenText.h"

// Builds a layer of two picture buttons and wraps it in a scene for the Director. The layer keeps
// no fields of its own: each button callback and the back key act on the shared GameManager, play
// a sound and log an event. The arcade button then leaves the next step to GameManager, while the
// other button and the back key replace the scene themselves.
engine::Scene* MenuPlay::scene() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(MenuPlay::create());
    return scene;
}

MenuPlay* MenuPlay::create() { return engine::createObject<MenuPlay>(); }

bool MenuPlay::init() {
    if (!Layer::init()) return false;
    // Needed for the back key to reach keyBackClicked().
    setKeypadEnabled(true);

    auto* background = engine::Sprite::create("Menus/otherMenus/background.png");
    background->setPosition(160, 240);
    addChild(background, 0);

    auto* arcade = engine::MenuItemImage::create(screens::withLanguage("Menus/collectionMenu/arcadeButton", ".png"),
                                                 screens::withLanguage("Menus/collectionMenu/arcadeButton", "Pressed.png"),
                                                 this, &MenuPlay::playArcadeModeCallback);
    arcade->setPosition(160, 340);
    auto* choose = engine::MenuItemImage::create(screens::withLanguage("Menus/collectionMenu/chooseMinigame", ".png"),
                                                 screens::withLanguage("Menus/collectionMenu/chooseMinigame", "Pressed.png"),
                                                 this, &MenuPlay::playMinigamesCallback);
    choose->setPosition(160, 220);

    // With the menu at 0, 0 the buttons' positions, 160, 340 and 160, 220, count from the layer's
    // own origin.
    auto* menu = engine::Menu::create(arcade, choose);
    menu->setPosition(0, 0);
    addChild(menu, 1);
    pictures::prefetchFirstArcadeCard();  // the arcade button's card
    pictures::prefetchCollection();       // the other button's screen
    return true;
}

// Actions and timers stop before the base class handles the exit, so none runs on for a layer that
// has left the stage.
void MenuPlay::onExit() {
    stopAllActions();
    unscheduleAllSelectors();
    Layer::onExit();
}

void MenuPlay::playArcadeModeCallback(engine::Ref*) {
    GameManager* gm = GameManager::singleton();
    gm->playSoundEffect("Sounds/sfx-menu-select.mp3", false);
    engine::Analytics::shared().logEvent("Play Arcade Mode");
    // The reset must come before playArcadeMode(); the other way round it would act on a run
    // already started.
    gm->resetWholeGame();
    gm->playArcadeMode();
}

void MenuPlay::playMinigamesCallback(engine::Ref*) {
    GameManager* gm = GameManager::singleton();
    gm->playSoundEffect("Sounds/sfx-menu-select.mp3", false);
    engine::Analytics::shared().logEvent("Enter Collection Menu");
    // Done before MenuGameSelection::scene() is called, so the next screen is built from the reset
    // state.
    gm->resetWholeGame();
    engine::Director::shared().replaceScene(MenuGameSelection::scene());
}

// Unlike the buttons, this way out resets nothing.
void MenuPlay::keyBackClicked() {
    GameManager::singleton()->playSoundEffect("Sounds/sfx-menu-back.mp3", false);
    engine::Director::shared().replaceScene(Menu::scene());
    engine::Analytics::shared().logEvent("Return to main menu with Android's back button");
}
