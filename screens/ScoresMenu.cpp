// The scores menu. The online buttons are switched on only by the state read
// when the screen is built or by the host's sign-in report; the once-a-second
// check only ever switches them off, when the service has dropped the player.
#include "screens/ScoresMenu.h"

#include <string>

#include "core/GameManager.h"
#include "core/PicturesAhead.h"
#include "engine/Analytics.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "screens/LeaderboardsMenu.h"
#include "screens/Menu.h"
#include "screens/PlayersScores.h"
#include "screens/ScreenText.h"

namespace {

constexpr const char* kSelectSound = "Sounds/sfx-menu-select.mp3";
constexpr const char* kBackSound = "Sounds/sfx-menu-back.mp3";
constexpr engine::Color3B kLoginNeededColor{50, 50, 50};

engine::MenuItemImage* makeButton(const char* prefix, const char* pressedSuffix, ScoresMenu* target,
                                  void (ScoresMenu::*callback)(engine::Ref*), float y) {
    auto* button = engine::MenuItemImage::create(screens::withLanguage(prefix, ".png"), screens::withLanguage(prefix, pressedSuffix),
                                                 target, callback);
    button->setPosition(160, y);
    return button;
}

}  // namespace

ScoresMenu* ScoresMenu::pinstance = nullptr;

engine::Scene* ScoresMenu::scene() {
    engine::Scene* scene = engine::Scene::create();
    ScoresMenu* layer = ScoresMenu::create();
    pinstance = layer;
    scene->addChild(layer);
    return scene;
}

ScoresMenu* ScoresMenu::create() { return engine::createObject<ScoresMenu>(); }

ScoresMenu::~ScoresMenu() {
    // A scores menu built but never shown is dropped at the end of its frame.
    if (pinstance == this) pinstance = nullptr;
}

bool ScoresMenu::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);

    GameManager* gm = GameManager::singleton();

    auto* background = engine::Sprite::create("Menus/otherMenus/background.png");
    background->setPosition(160, 240);
    addChild(background, 0);

    auto* myScores = makeButton("Menus/highScoresMenu/yourScores", "Pressed.png", this,
                                &ScoresMenu::myScoresCallback, 371);
    achievementsButton = makeButton("Menus/highScoresMenu/achievementsButton", "Pressed.png", this,
                                    &ScoresMenu::achievementsCallback, 262);
    signInButton = engine::MenuItemImage::create(screens::withLanguage("Menus/mainMenu/Signin_", ".png"),
                                                 screens::withLanguage("Menus/mainMenu/Signin_Pressed_", ".png"), this,
                                                 &ScoresMenu::googleLoginCallback);
    signInButton->setPosition(160, 230);
    leaderboardButton = makeButton("Menus/highScoresMenu/leaderboardButton", "Pressed.png", this,
                                   &ScoresMenu::leaderboardCallback, 154);

    loginNeededLabel = engine::LabelTTF::create(gm->getCurrentDictionary()->stringForKey("googleLoginNeeded"),
                                                "Fonts/DroidSans.ttf", 16, 190, engine::TextAlignment::Center);
    loginNeededLabel->setColor(kLoginNeededColor);
    loginNeededLabel->setPosition(160, 145);
    addChild(loginNeededLabel, 1);

    auto* menu = engine::Menu::create(achievementsButton, leaderboardButton, myScores, signInButton);
    menu->setPosition(0, 0);
    addChild(menu, 1);

    showButtons(gm->googleIsConnected());
    return true;
}

void ScoresMenu::onEnter() {
    Layer::onEnter();
    // Back on stage after a scene popped over it: host reports may reach it again.
    if (pinstance == nullptr) pinstance = this;
    // Scheduled on every entry, since leaving the stage stops it; an entry while
    // it runs keeps its timer.
    schedule(&ScoresMenu::checkConnection, 1.0f);
    pictures::prefetchShelfScreens();  // the leaderboards' and the player's scores
    LeaderboardsMenu::prefetchTexts();
    PlayersScores::prefetchTexts();
}

void ScoresMenu::onExit() {
    // Only this layer's own pointer is cleared: a newer scores menu may already own it.
    if (pinstance == this) pinstance = nullptr;
    stopAllActions();
    unscheduleAllSelectors();
    Layer::onExit();
}

void ScoresMenu::showButtons(bool signedIn) {
    achievementsButton->setVisible(signedIn);
    leaderboardButton->setVisible(signedIn);
    signInButton->setVisible(!signedIn);
    loginNeededLabel->setVisible(!signedIn);
    servicesShown = signedIn;
}

void ScoresMenu::checkConnection(float) {
    if (servicesShown && !GameManager::singleton()->googleIsConnected()) {
        engine::log("ScoresMenu: the online service is no longer connected");
        showButtons(false);
    }
}

void ScoresMenu::myScoresCallback(engine::Ref*) {
    GameManager::singleton()->playSoundEffect(kSelectSound, false);
    engine::Analytics::shared().logEvent("Enter MY Scores");
    engine::Director::shared().replaceScene(PlayersScores::scene());
}

void ScoresMenu::achievementsCallback(engine::Ref*) {
    GameManager* gm = GameManager::singleton();
    gm->playSoundEffect(kSelectSound, false);
    engine::Analytics::shared().logEvent("Enter Achievements");
    gm->showAchievements();
}

void ScoresMenu::leaderboardCallback(engine::Ref*) {
    GameManager::singleton()->playSoundEffect(kSelectSound, false);
    engine::Analytics::shared().logEvent("Enter Leaderboards");
    engine::Director::shared().replaceScene(LeaderboardsMenu::scene());
}

void ScoresMenu::googleLoginCallback(engine::Ref*) {
    GameManager* gm = GameManager::singleton();
    gm->playSoundEffect(kSelectSound, false);
    engine::Analytics::shared().logEvent("Google Login from Scores menu");
    gm->googleLogin();
}

void ScoresMenu::keyBackClicked() {
    GameManager::singleton()->playSoundEffect(kBackSound, false);
    engine::Director::shared().replaceScene(Menu::scene());
    engine::Analytics::shared().logEvent("Close with Android's back button");
}
