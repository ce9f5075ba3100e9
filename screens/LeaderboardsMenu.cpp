// The leaderboards menu: shelf at y = 255, columns 60/160/260, scrolling by
// less than 110 points so the fourth row can be brought up; the arcade button
// scrolls with the shelves, only the background stays still.
#include "screens/LeaderboardsMenu.h"

#include <cstdio>
#include <string>

#include "core/GameManager.h"
#include "core/ServiceIds.h"
#include "engine/Analytics.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "screens/ScoresMenu.h"
#include "screens/ScreenText.h"

namespace {

constexpr const char* kSelectSound = "Sounds/sfx-menu-select.mp3";
constexpr const char* kTitleKey = "leaderBoardsText";
constexpr const char* kTitleFont = "Fonts/DroidSans.ttf";
constexpr float kTitleSize = 12;

// Returns the sprite so that init can keep the ones it needs later: the background for the shelf
// and the two pictures of the arcade button.
engine::Sprite* addSprite(engine::Layer* layer, const std::string& path, float x, float y, int z) {
    auto* sprite = engine::Sprite::create(path);
    sprite->setPosition(x, y);
    layer->addChild(sprite, z);
    return sprite;
}

}  // namespace

engine::Scene* LeaderboardsMenu::scene() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(LeaderboardsMenu::create());
    return scene;
}

LeaderboardsMenu* LeaderboardsMenu::create() { return engine::createObject<LeaderboardsMenu>(); }

// Uses the same key, font and size constants as the title in init. Change them in one place only,
// or the text made ahead is no longer the one the title asks for.
void LeaderboardsMenu::prefetchTexts() {
    engine::LabelTTF::prefetch(GameManager::singleton()->getCurrentDictionary()->stringForKey(kTitleKey), kTitleFont,
                               kTitleSize);
}

bool LeaderboardsMenu::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    setKeypadEnabled(true);

    GameManager* gm = GameManager::singleton();
    background = addSprite(this, "Menus/otherMenus/background.png", 160, 240, 0);
    addSprite(this, "Menus/collectionMenu/shadow.png", 160, 426, 1);
    // The normal and pressed pictures share one position and z-order, and one of the two is
    // visible at a time. Code that shows one must hide the other.
    arcadeButton = addSprite(this, screens::withLanguage("Menus/highScoresMenu/arcadeModeLead", ".png"), 161, 433, 4);
    arcadeButtonPressed =
        addSprite(this, screens::withLanguage("Menus/highScoresMenu/arcadeModeLead", "Pressed.png"), 161, 433, 4);
    arcadeButtonPressed->setVisible(false);
    addSprite(this, "Menus/collectionMenu/whiteLine.png", 160, 369, 2);

    auto* title = engine::LabelTTF::create(gm->getCurrentDictionary()->stringForKey(kTitleKey), kTitleFont, kTitleSize);
    title->setColor(engine::kBlack);
    title->setPosition(160, 350);
    addChild(title, 3);

    // Comes after the background is created, because the shelf is handed that pointer.
    shelf.build(this, background, ShelfLayout{255, {60, 160, 260}, 110});
    return true;
}

void LeaderboardsMenu::registerWithTouchDispatcher() {
    engine::Director::shared().touchDispatcher().addTargetedDelegate(this, -127, true);
}

// Takes the scroll offset off the touch's y, since the button's box does not change as the layer
// scrolls. With an offset of 40, a touch at y = 473 is tested as 433, the height the button was
// placed at.
bool LeaderboardsMenu::onArcadeButton(engine::Vec2 location) const {
    return arcadeButton->boundingBox().containsPoint({location.x, location.y - shelf.getScrollOffset()});
}

bool LeaderboardsMenu::touchBegan(engine::Touch* touch) {
    const engine::Vec2 location = touch->getLocation();
    // The shelf hears of each touch, even one on the button, because its drag state also decides
    // whether the button's tap counts.
    shelf.touchBegan(location);
    if (onArcadeButton(location)) {
        arcadeButtonPressed->setVisible(true);
        arcadeButton->setVisible(false);
    }
    return true;
}

void LeaderboardsMenu::touchMoved(engine::Touch* touch) {
    shelf.touchMoved(touch->getLocation());
    // Once the touch is a drag, the button looks released while the finger is still down, as
    // lifting it will open nothing.
    if (shelf.isDrag()) {
        arcadeButtonPressed->setVisible(false);
        arcadeButton->setVisible(true);
    }
}

void LeaderboardsMenu::touchEnded(engine::Touch* touch) {
    const engine::Vec2 location = touch->getLocation();
    if (!shelf.isDrag()) {
        GameManager* gm = GameManager::singleton();
        // Released on the button: it opens even when the finger came down elsewhere.
        if (onArcadeButton(location)) {
            gm->playSoundEffect(kSelectSound, false);
            schedule(&LeaderboardsMenu::goToGeneralLeaderboard, 0.3f);
        }
        const int id = shelf.touchEnded(location);
        // An id of 0 stands for no minigame. One never played gives no sound and opens nothing.
        if (id != 0 && gm->hasEverBeenPlayed(id)) {
            gm->playSoundEffect(kSelectSound, false);
            pendingGameId = id;
            // Already scheduled (a second quick tap): the running timer is kept, only the id changes.
            schedule(&LeaderboardsMenu::goToMinigameLeaderboard, 0.3f);
            char event[48];
            // The text takes 28 characters, so even the longest 32-bit id, 11 characters, fits
            // with its terminator.
            std::snprintf(event, sizeof event, "Shown minigame leaderboard: %d", id);
            engine::Analytics::shared().logEvent(event);
        }
    }
    // Runs after a drag as well as a tap, so no picture stays pressed.
    releaseAll();
}

// A cancelled touch is no tap: nothing opens, and the button or thumbnail it
// pressed looks as before.
void LeaderboardsMenu::touchCancelled(engine::Touch*) {
    shelf.touchCancelled();
    releaseAll();
}

void LeaderboardsMenu::releaseAll() {
    if (arcadeButtonPressed->isVisible()) {
        arcadeButtonPressed->setVisible(false);
        arcadeButton->setVisible(true);
    }
    // Resets every thumbnail, so there is no need to know which one was pressed; white is the
    // untinted colour.
    for (engine::Sprite* thumbnail : shelf.getThumbnails()) thumbnail->setColor(engine::kWhite);
}

void LeaderboardsMenu::goToGeneralLeaderboard(float) {
    // A scheduled method repeats at its interval, so it removes itself first to open the
    // leaderboard once per tap.
    unschedule(&LeaderboardsMenu::goToGeneralLeaderboard);
    GameManager::singleton()->showLeaderboards(LEADERBOARD_ARCADE);
}

void LeaderboardsMenu::goToMinigameLeaderboard(float) {
    unschedule(&LeaderboardsMenu::goToMinigameLeaderboard);
    GameManager* gm = GameManager::singleton();
    // The id is read when the timer fires. After taps on game 3 and, 0.2 s later, game 5, only
    // game 5's leaderboard opens, though both taps were logged.
    gm->showLeaderboards(gm->getMinigameLeaderboard(pendingGameId));
}

void LeaderboardsMenu::keyBackClicked() {
    GameManager::singleton()->playSoundEffect("Sounds/sfx-menu-back.mp3", false);
    engine::Director::shared().replaceScene(ScoresMenu::scene());
    engine::Analytics::shared().logEvent("Close with Android's back button");
}
