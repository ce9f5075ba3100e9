// The game-over screen. A revive pays 50 coins, counts the coin label down
// in steps of 3 with a coin sound per step and then continues the same run;
// while that payment runs every button is ignored, so a continue is never
// paid twice and no coins are lost by leaving halfway.
#include "screens/GameOver.h"

#include <cstdio>
#include <string>

#include "core/GameManager.h"
#include "core/PicturesAhead.h"
#include "engine/Actions.h"
#include "engine/Analytics.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "screens/Menu.h"
#include "screens/ScreenText.h"
#include "screens/Shop.h"

namespace {

constexpr const char* kSelectSound = "Sounds/sfx-menu-select.mp3";
constexpr const char* kFontA = "Fonts/komika_title.ttf";
constexpr const char* kFontB = "Fonts/ghoulish_fright_aoe.ttf";
// Orange marks the captions and the coin count, the light tone the score values, and pure white
// the figures drawn over the revive button.
constexpr engine::Color3B kOrange{243, 146, 0};
constexpr engine::Color3B kLight{250, 250, 250};
constexpr engine::Color3B kWhiteText{255, 255, 255};
// The score rows are centred a little right of the screen's middle.
constexpr float kRowCentreX = 165;
// Taken off the shown number at each tick; coinsAnimation passes it negated so the counter runs
// down.
constexpr int kCoinStep = 3;

// The label goes into the layer without a position, so each caller must place it through the
// returned pointer.
engine::LabelTTF* makeLabel(engine::Layer* layer, const std::string& text, const char* font, float size,
                            engine::Color3B colour, int z) {
    auto* label = engine::LabelTTF::create(text, font, size);
    label->setColor(colour);
    layer->addChild(label, z);
    return label;
}

// A caption and its value, centred together as one line on x = 165.
void addScoreRow(engine::Layer* layer, const std::string& caption, int value, float y) {
    auto* captionLabel = makeLabel(layer, screens::captionText(caption), kFontA, 18, kOrange, 1);
    auto* valueLabel = makeLabel(layer, screens::counterText(value), kFontA, 18, kLight, 1);
    // Anchored at the left middle, x is a label's left edge, so the two can be laid end to end.
    // The x of 160 is provisional until the widths are known.
    for (engine::LabelTTF* label : {captionLabel, valueLabel}) {
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(160, y);
    }
    const float w1 = captionLabel->getContentSize().width;
    const float w2 = valueLabel->getContentSize().width;
    // With widths of 100 and 40, left is 165 - 70 = 95: the caption spans 95 to 195 and the value
    // 195 to 235, whose middle is 165.
    const float left = kRowCentreX - (w1 + w2) / 2;
    captionLabel->setPosition(left, y);
    valueLabel->setPosition(left + w1, y);
}

}  // namespace

engine::Scene* GameOver::scene() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(GameOver::create(), 0);
    return scene;
}

GameOver* GameOver::create() { return engine::createObject<GameOver>(); }

// Builds the screen from the coins, scores and continues GameManager holds now. The coin label,
// the revive button and the menu are kept in members because later callbacks change or query them.
bool GameOver::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);  // the back key is taken and does nothing here

    GameManager* gm = GameManager::singleton();
    engine::Dictionary* texts = gm->getCurrentDictionary();

    auto* background = engine::Sprite::create("Menus/gameOver/background.png");
    background->setPosition(160, 240);
    addChild(background, 0);

    auto* coin = engine::Sprite::create("Menus/otherMenus/coin.png");
    coin->setPosition(20, 460);
    coin->setScale(0.8f);
    addChild(coin, 3);

    coinsLabel = makeLabel(this, screens::counterText(gm->getCoins()), kFontA, 20, kOrange, 3);
    // The left anchor keeps the number beside the coin picture however many digits it has, also
    // while it counts down.
    coinsLabel->setAnchorPoint({0, 0.5f});
    coinsLabel->setPosition(32, 460);

    addScoreRow(this, texts->stringForKey("score2"), gm->getScore(), 275);
    addScoreRow(this, texts->stringForKey("bestScore"), gm->getBestScore(), 252);

    auto* leaderboard = engine::MenuItemImage::create(screens::withLanguage("Menus/gameOver/leaderboard", ".png"),
                                                      screens::withLanguage("Menus/gameOver/leaderboard", "Pressed.png"),
                                                      this, &GameOver::showLeaderboardCallback);
    leaderboard->setPosition(160, 197);
    // The one button with a third picture, for the disabled state, since only this one can be
    // switched off on its own.
    reviveButton = engine::MenuItemImage::create(screens::withLanguage("Menus/gameOver/revive", ".png"),
                                                 screens::withLanguage("Menus/gameOver/revive", "Pressed.png"),
                                                 screens::withLanguage("Menus/gameOver/revive", "Disabled.png"), this,
                                                 &GameOver::reviveCallback);
    reviveButton->setPosition(79, 123);
    auto* buy = engine::MenuItemImage::create(screens::withLanguage("Menus/gameOver/buy", ".png"),
                                              screens::withLanguage("Menus/gameOver/buy", "Pressed.png"), this,
                                              &GameOver::shopCallback);
    buy->setPosition(235, 123);
    auto* home = engine::MenuItemImage::create("Menus/gameOver/homeButton.png",
                                               "Menus/gameOver/homeButtonPressed.png", this,
                                               &GameOver::menuCloseCallback);
    home->setPosition(160, 42);

    // Decided once, with the coins and continues of this moment.
    const bool canRevive = gm->getCoins() >= kRevivePrice && gm->getContinues() >= 1;
    reviveButton->setEnabled(canRevive);

    // The longest int takes 11 characters, so the text always fits in 32.
    char continuesText[32];
    std::snprintf(continuesText, sizeof continuesText, "x %d", gm->getContinues());
    // Z-order 10 puts this text over the button, whose menu is added at 1. The count of continues
    // shows even when reviving is impossible; the price below it does not.
    makeLabel(this, continuesText, kFontB, 22, kWhiteText, 10)->setPosition(73, 105);
    if (canRevive) {
        auto* priceCoin = engine::Sprite::create("Menus/otherMenus/coin.png");
        priceCoin->setPosition(107, 105);
        priceCoin->setScale(0.65f);
        addChild(priceCoin, 10);
        makeLabel(this, std::to_string(kRevivePrice), kFontB, 22, kWhiteText, 10)->setPosition(127, 105);
    }

    buttons = engine::Menu::create(home, leaderboard, reviveButton, buy);
    // With the menu at the origin, the positions given to the items above are screen coordinates.
    buttons->setPosition(0, 0);
    addChild(buttons, 1);
    return true;
}

// The shop is pushed on top of this screen, so this runs again on the way back and the label picks
// up coins bought there.
void GameOver::onEnter() {
    Layer::onEnter();
    if (coinsLabel) coinsLabel->setString(screens::counterText(GameManager::singleton()->getCoins()));
    pictures::prefetchMainMenu();  // the home button's screen
}

void GameOver::menuCloseCallback(engine::Ref*) {
    if (paying) return;
    GameManager* gm = GameManager::singleton();
    gm->playSoundEffect(kSelectSound, false);
    engine::Analytics::shared().logEvent("Go to main menu from Game Over");
    engine::Analytics::shared().logEvent("END game", screens::runParameters());
    gm->playMenuMusic();
    engine::Director::shared().replaceScene(Menu::scene());
}

// The leaderboard opens 0.3 s after the press, by way of the scheduler.
void GameOver::showLeaderboardCallback(engine::Ref*) {
    if (paying) return;
    GameManager::singleton()->playSoundEffect(kSelectSound, false);
    schedule(&GameOver::goToLeaderboard, 0.3f);
}

void GameOver::goToLeaderboard(float) {
    // A scheduled method repeats at its interval, so without this the leaderboard would be opened
    // again every 0.3 s.
    unschedule(&GameOver::goToLeaderboard);
    engine::Analytics::shared().logEvent("Show Leaderboard from Game Over screen");
    GameManager::singleton()->showCurrentLeaderboard();
}

// Checks coins and continues afresh rather than relying on the button's state from init. With 49
// coins or no continue left, only the click sounds.
void GameOver::reviveCallback(engine::Ref*) {
    if (paying) return;
    GameManager* gm = GameManager::singleton();
    gm->playSoundEffect(kSelectSound, false);
    // Must be read before the price is deducted, as the countdown starts from the old balance:
    // with 120 coins, GameManager holds 70 at once while the label starts down from 120.
    shownCoins = gm->getCoins();
    if (shownCoins >= kRevivePrice && gm->getContinues() >= 1) {
        // Nothing in this class clears the flag again, so once a payment starts these buttons stay
        // dead.
        paying = true;
        buttons->setEnabled(false);
        gm->addCoins(-kRevivePrice);
        schedule(&GameOver::coinsAnimation, 0.04f);
    }
}

// Runs every 0.04 s and moves only the shown number, since the coins are already paid. The number
// and the sound id live in members to last from one tick to the next.
void GameOver::coinsAnimation(float) {
    if (screens::stepCoinCounter(shownCoins, -kCoinStep, coinSoundId, coinsLabel)) return;
    // Stops the ticks before the continuation is queued; otherwise each further tick would queue
    // another one.
    unschedule(&GameOver::coinsAnimation);
    // Leaves the final number in view for 0.3 s before the run goes on. The argument 0 merely
    // fills the unused time parameter.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.3f),
                                       engine::CallFunc::create([this]() { continueGame(0); })));
}

void GameOver::continueGame(float) {
    engine::Analytics::shared().logEvent("Continue game (with params)", screens::runParameters());
    GameManager::singleton()->continueGame();
}

void GameOver::shopCallback(engine::Ref*) {
    if (paying) return;
    GameManager::singleton()->playSoundEffect(kSelectSound, false);
    engine::Analytics::shared().logEvent("Enter Shop from Game Over");
    // Pushed rather than replaced, so this screen and its run are still there when the shop
    // closes.
    engine::Director::shared().pushScene(Shop::scene());
}
