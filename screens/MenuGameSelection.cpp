// The collection screen: shelf at y = 350, columns 80/160/240, scrolling by
// less than 15 points; a tap on a met minigame starts it 0.3 s later.
#include "screens/MenuGameSelection.h"

#include <cstdio>

#include "core/GameManager.h"
#include "core/PicturesAhead.h"
#include "engine/Analytics.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "screens/MenuPlay.h"

// Shows the minigame shelf and starts the minigame that is tapped. Touches are passed straight to
// the shelf, whose touchEnded answers with the id of the picked minigame or 0. An id that has been
// played before is stored in pendingGameId and a 0.3 s timer is started. startMinigame then stops
// that timer, since it would fire again, and runs whatever id is stored at that moment.
engine::Scene* MenuGameSelection::scene() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(MenuGameSelection::create());
    return scene;
}

MenuGameSelection* MenuGameSelection::create() { return engine::createObject<MenuGameSelection>(); }

bool MenuGameSelection::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    setKeypadEnabled(true);

    GameManager* gm = GameManager::singleton();
    background = engine::Sprite::create("Menus/collectionMenu/background.png");
    background->setPosition(160, 240);
    addChild(background, 0);

    auto* title = engine::LabelTTF::create(gm->getCurrentDictionary()->stringForKey("playOneGame"),
                                           "Fonts/DroidSans.ttf", 12);
    title->setColor(engine::kBlack);
    title->setPosition(160, 455);
    addChild(title, 3);

    // The background has to exist by now, as the shelf is given it together with the layer.
    shelf.build(this, background, ShelfLayout{350, {80, 160, 240}, 15});
    return true;
}

void MenuGameSelection::registerWithTouchDispatcher() {
    engine::Director::shared().touchDispatcher().addTargetedDelegate(this, -127, true);
}

bool MenuGameSelection::touchBegan(engine::Touch* touch) {
    shelf.touchBegan(touch->getLocation());
    return true;
}

void MenuGameSelection::touchMoved(engine::Touch* touch) { shelf.touchMoved(touch->getLocation()); }

void MenuGameSelection::touchEnded(engine::Touch* touch) {
    const int id = shelf.touchEnded(touch->getLocation());
    GameManager* gm = GameManager::singleton();
    // 0 stands for no pick; testing it first means hasEverBeenPlayed is not asked about it.
    if (id == 0 || !gm->hasEverBeenPlayed(id)) return;
    gm->playSoundEffect("Sounds/sfx-menu-select.mp3", false);
    // Kept in a member because the timer passes startMinigame nothing but a time.
    pendingGameId = id;
    pictures::prefetchPicked(id);  // decoded while the tap's sound plays
    // Already scheduled (a second quick tap): the running timer is kept, only the id changes.
    schedule(&MenuGameSelection::startMinigame, 0.3f);
}

// A cancelled touch is no tap: nothing starts, and the thumbnail it pressed
// looks as before.
void MenuGameSelection::touchCancelled(engine::Touch*) { shelf.touchCancelled(); }

void MenuGameSelection::startMinigame(float) {
    unschedule(&MenuGameSelection::startMinigame);
    GameManager* gm = GameManager::singleton();
    gm->playGamesMusic();
    gm->runConcreteGame(pendingGameId);
    // pendingGameId is read again after runConcreteGame, so this layer must outlive that call. The
    // longest text, 17 characters plus 11 for an int, fits the 48 bytes.
    char event[48];
    std::snprintf(event, sizeof event, "Played minigame: %d", pendingGameId);
    engine::Analytics::shared().logEvent(event);
}

void MenuGameSelection::keyBackClicked() {
    GameManager::singleton()->playSoundEffect("Sounds/sfx-menu-back.mp3", false);
    engine::Director::shared().replaceScene(MenuPlay::scene());
    engine::Analytics::shared().logEvent("Minigame selection canceled");
    engine::Analytics::shared().logEvent("Close with Android's back button");
}
