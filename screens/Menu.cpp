// The main menu: coin counter, the four screen buttons, the sign-in state and
// one interstitial request half a second after each new main menu is built.
#include "screens/Menu.h"

#include "app/GameApp.h"
#include "core/GameManager.h"
#include "core/PicturesAhead.h"
#include "engine/Analytics.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "frame/CommonLayer.h"
#include "screens/MenuOptions.h"
#include "screens/MenuPlay.h"
#include "screens/ScoresMenu.h"
#include "screens/ScreenText.h"
#include "screens/Shop.h"


namespace {

// Builds the home screen and keeps its coin counter, its sign-in buttons and the shared pointer to
// the menu up to date. scene() sets that pointer as soon as the layer exists; onExit puts it aside
// and onEnter brings it back, which matters when the shop is pushed on top and this same object
// returns. init builds the items and starts the timers, while onEnter refreshes the coins and the
// picture cache. The button callbacks log an event and then change the scene or call GameManager.
constexpr const char* kSelectSound = "Sounds/sfx-menu-select.mp3";
constexpr engine::Color3B kCoinsColor{25, 50, 110};
constexpr engine::Color3B kHintColor{70, 70, 70};

// "Menus/mainMenu/Signin_%s.png" with the language label in place of %s.
std::string withLanguage(const std::string& pattern) {
    std::string path = pattern;
    auto at = path.find("%s");
    if (at != std::string::npos) path.replace(at, 2, GameManager::singleton()->getLanguageLabel());
    return path;
}

// The advertisement goes through the application object, which owns the ad network.
// Without one (a test building the menu alone) there is nobody to show it.
void requestInterstitial() {
    // The cast yields null both when there is no application object and when it is of another
    // class, so either case ends in the log line.
    if (auto* app = dynamic_cast<GameApp*>(engine::Application::shared())) {
        app->showInterstitial();
    } else {
        engine::log("Menu: no game application object, no interstitial shown");
    }
}

}  // namespace

// Null means that no main menu can be reached, for instance while the shop covers it, so callers
// of Instance() have to test for it.
Menu* Menu::pinstance = nullptr;

engine::Scene* Menu::scene() {
    engine::Scene* scene = engine::Scene::create();
    Menu* layer = Menu::create();
    pinstance = layer;
    engine::log("pinstance scene: %p", static_cast<void*>(layer));
    scene->addChild(layer);
    return scene;
}

Menu* Menu::create() { return engine::createObject<Menu>(); }

Menu::~Menu() {
    // A host callback arriving after this layer is gone must find no menu.
    if (pinstance == this) pinstance = nullptr;
}

bool Menu::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    scheduleUpdate();

    GameManager* gm = GameManager::singleton();

    auto* background = engine::Sprite::create("Menus/mainMenu/background.png");
    background->setPosition(160, 240);
    addChild(background, 0);

    auto* coin = engine::Sprite::create("Menus/otherMenus/coin.png");
    coin->setPosition(30, 450);
    addChild(coin, 0);

    coinsLabel = engine::LabelTTF::create(screens::counterText(gm->getCoins()), "Fonts/komika_title.ttf", 20);
    // Anchored at the middle of its left edge, the text starts at x = 45 beside the coin and grows
    // to the right as the amount gains digits.
    coinsLabel->setAnchorPoint({0, 0.5f});
    coinsLabel->setPosition(45, 450);
    coinsLabel->setColor(kCoinsColor);
    addChild(coinsLabel, 1);

    signInHint = engine::LabelTTF::create(gm->getCurrentDictionary()->stringForKey("googleLogin"),
                                          "Fonts/DroidSans.ttf", 11, 180, engine::TextAlignment::Left);
    signInHint->setAnchorPoint({0, 0.5f});
    signInHint->setPosition(140, 40);
    signInHint->setColor(kHintColor);
    addChild(signInHint, 1);

    auto* play = engine::MenuItemImage::create("Menus/mainMenu/play.png", "Menus/mainMenu/playPressed.png", this,
                                               &Menu::menuPlayCallback);
    play->setPosition(44, 144);
    scoresButton = engine::MenuItemImage::create("Menus/mainMenu/score.png", "Menus/mainMenu/scorePressed.png",
                                                 this, &Menu::menuScoreCallback);
    scoresButton->setPosition(119, 113);
    auto* shop = engine::MenuItemImage::create("Menus/mainMenu/shop.png", "Menus/mainMenu/shopPressed.png", this,
                                               &Menu::menuShopCallback);
    shop->setPosition(199, 144);
    auto* options = engine::MenuItemImage::create("Menus/mainMenu/options.png",
                                                  "Menus/mainMenu/optionsPressed.png", this,
                                                  &Menu::menuOptionsCallback);
    options->setPosition(273, 113);
    signInButton = engine::MenuItemImage::create(withLanguage("Menus/mainMenu/Signin_%s.png"),
                                                 withLanguage("Menus/mainMenu/Signin_Pressed_%s.png"), this,
                                                 &Menu::googleLoginCallback);
    signInButton->setPosition(70, 40);
    // The sign-out button has no pressed picture of its own: it borrows the sign-in one.
    signOutButton = engine::MenuItemImage::create(withLanguage("Menus/mainMenu/Signout_%s.png"),
                                                  withLanguage("Menus/mainMenu/Signin_Pressed_%s.png"), this,
                                                  &Menu::googleLogoutCallback);
    signOutButton->setPosition(70, 40);

    // Written engine::Menu in full, since plain Menu inside this class is the screen itself.
    auto* menu = engine::Menu::create(play, options, scoresButton, signInButton, signOutButton, shop);
    menu->setPosition(0, 0);
    addChild(menu, 1);

    // Asked once: later changes arrive through the host's sign-in callbacks.
    setLoginVisible(!gm->googleIsConnected());

    shownCoins = 0;
    coinCheckTimer = 0;
    schedule(&Menu::showAdvertisement, 0.5f);
    return true;
}

void Menu::onEnter() {
    Layer::onEnter();
    // A menu fresh from scene() finds the pointer already set and skips this; one coming back from
    // under the shop finds null and restores what onExit saved.
    if (pinstance == nullptr) {
        pinstance = savedInstance;
        engine::log("Menu onEnter: pinstance restored: %p", static_cast<void*>(pinstance));
    }
    // init does not run again after the shop, so coins changed there show up through this call.
    updateCoinsText();
    // Back home, the last run's pictures and those of screens further away go;
    // the screens one tap away stay or are decoded ahead, the likeliest first.
    engine::Director::shared().purgeCachedData();
    // These follow the purge because pictures fetched before it, not yet in use, could be dropped
    // with the rest.
    pictures::prefetchPlayMenu();
    pictures::prefetchShop();
    pictures::prefetchScoresMenu();
    pictures::prefetchOptions();
}

void Menu::onExit() {
    engine::log("Menu onExit: pinstance before: %p", static_cast<void*>(pinstance));
    // Only this layer's own pointer is put aside: a newer main menu may already own it.
    if (pinstance == this) {
        savedInstance = pinstance;
        pinstance = nullptr;
    }
    engine::log("Menu onExit: pinstance after: %p", static_cast<void*>(pinstance));
    stopAllActions();
    unscheduleAllSelectors();
    CommonLayer::prepareFontsOnce(engine::View::shared().scale());  // left before its second frame
    Layer::onExit();
}

void Menu::update(float dt) {
    // The overlay's fonts, once the first frame is on screen (35 ms of it at
    // a phone's speed in the browser), and not in the browser's second, which
    // makes a first visit's store: long before the first card.
    if (++updates == 3) CommonLayer::prepareFontsOnce(engine::View::shared().scale());
    coinCheckTimer += dt;
    if (coinCheckTimer > 1.0f) {
        coinCheckTimer = 0;
        int coins = GameManager::singleton()->getCoins();
        if (coins != shownCoins) {
            coinsLabel->setString(screens::counterText(coins));
            shownCoins = coins;
        }
    }
}

// A true value means that sign-in is offered. The two buttons share one place, so their visibility
// has to stay opposite; the hint goes with the sign-in button.
void Menu::setLoginVisible(bool visible) {
    signInButton->setVisible(visible);
    signInHint->setVisible(visible);
    signOutButton->setVisible(!visible);
}

void Menu::updateCoinsText() {
    engine::log("------------- updateCoinsText");
    shownCoins = GameManager::singleton()->getCoins();
    coinsLabel->setString(screens::counterText(shownCoins));
}

void Menu::showAdvertisement(float) {
    // The timer repeats, so without this the request would go out again every 0.5 s.
    unschedule(&Menu::showAdvertisement);
    requestInterstitial();
}

void Menu::menuPlayCallback(engine::Ref*) {
    GameManager::singleton()->playSoundEffect(kSelectSound, false);
    engine::Analytics::shared().logEvent("Enter Game Selection Menu");
    engine::Director::shared().replaceScene(MenuPlay::scene());
}

void Menu::menuScoreCallback(engine::Ref*) {
    GameManager::singleton()->playSoundEffect(kSelectSound, false);
    engine::Analytics::shared().logEvent("Enter Scores menu");
    GameManager::singleton()->resetWholeGame();
    engine::Director::shared().replaceScene(ScoresMenu::scene());
}

void Menu::menuShopCallback(engine::Ref*) {
    GameManager::singleton()->playSoundEffect(kSelectSound, false);
    engine::Analytics::shared().logEvent("Entered shop from main menu");
    // Pushed, not replaced: this menu stays alive beneath and returns through onEnter, with
    // savedInstance still holding its pointer.
    engine::Director::shared().pushScene(Shop::scene());
}

void Menu::menuOptionsCallback(engine::Ref*) {
    GameManager::singleton()->playSoundEffect(kSelectSound, false);
    engine::Analytics::shared().logEvent("Entered Options Menu");
    engine::Director::shared().replaceScene(MenuOptions::scene());
}

// The buttons are left as they are here; they change when setLoginVisible is called, so a sign-in
// that comes to nothing leaves the right one on show.
void Menu::googleLoginCallback(engine::Ref*) {
    engine::Analytics::shared().logEvent("Google LogIN from main menu");
    GameManager::singleton()->googleLogin();
}

void Menu::googleLogoutCallback(engine::Ref*) {
    engine::Analytics::shared().logEvent("Google LogOUT from main menu");
    GameManager::singleton()->googleLogout();
}
