// The pause menu: resume, home and skip over a paused minigame or card, on a
// full-screen blocker that keeps every other tap from the game.
#include "frame/PauseLayer.h"

#include <cstdio>
#include <string>

#include "core/GameManager.h"
#include "engine/Analytics.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "frame/CommonLayer.h"

namespace {

// The tag under which the running scene holds its CommonLayer. overlay() searches for this tag and
// nothing else.
constexpr int kOverlayTag = 1;
// Checked against the player's coins and also printed as the price, so the button and its label
// cannot disagree.
constexpr int kSkipPrice = 25;
const char* const kFontB = "Fonts/ghoulish_fright_aoe.ttf";

// The pattern must hold exactly one %s, which takes the language label: with "Es",
// "Menus/pauseMenu/resume%s.png" becomes "Menus/pauseMenu/resumeEs.png". A path longer than 255
// characters is cut.
std::string withLanguage(const char* pattern) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, GameManager::singleton()->getLanguageLabel());
    return buffer;
}

// Looked up afresh on each call instead of being stored. The result is null when no scene is
// running, when no child has the tag, or when that child is not a CommonLayer, so callers test it
// first.
CommonLayer* overlay() {
    engine::Scene* scene = engine::Director::shared().getRunningScene();
    return scene ? dynamic_cast<CommonLayer*>(scene->getChildByTag(kOverlayTag)) : nullptr;
}

engine::Sprite* addSprite(engine::Node* parent, const char* path, float x, float y, int z) {
    engine::Sprite* sprite = engine::Sprite::create(path);
    sprite->setPosition(x, y);
    parent->addChild(sprite, z);
    return sprite;
}

}  // namespace

PauseLayer* PauseLayer::create() { return engine::createObject<PauseLayer>(); }

bool PauseLayer::init() {
    if (!engine::Layer::init()) return false;
    GameManager* game = GameManager::singleton();

    engine::Sprite* title = engine::Sprite::create(withLanguage("Menus/pauseMenu/gamePausedTitle%s.png"));
    title->setPosition(160, 380);
    addChild(title, 1);

    // Both states use the same picture, so a tap on the blocker shows no change. At z 0 it lies
    // under the panels (2) and the buttons (3).
    engine::MenuItemImage* blocker =
        engine::MenuItemImage::create("Menus/pauseMenu/transparencyLayer.png", "Menus/pauseMenu/transparencyLayer.png",
                                      this, &PauseLayer::menuDoNothingCallback);
    blocker->setPosition(160, 240);
    engine::Menu* blockerMenu = engine::Menu::create(blocker);
    blockerMenu->setPosition(0, 0);
    addChild(blockerMenu, 0);

    addSprite(this, "Menus/pauseMenu/buttonsBackground.png", 167.5f, 279.5f, 2);
    addSprite(this, "Menus/pauseMenu/buttonsBackground.png", 167.5f, 201.5f, 2);
    addSprite(this, "Menus/pauseMenu/buttonsBackgroundBig.png", 167.5f, 103.5f, 2);

    engine::MenuItemImage* resume =
        engine::MenuItemImage::create(withLanguage("Menus/pauseMenu/resume%s.png"),
                                      withLanguage("Menus/pauseMenu/resume%sPressed.png"), this,
                                      &PauseLayer::menuResumeCallback);
    resume->setPosition(160, 284);
    engine::MenuItemImage* home =
        engine::MenuItemImage::create(withLanguage("Menus/pauseMenu/main%s.png"),
                                      withLanguage("Menus/pauseMenu/main%sPressed.png"), this,
                                      &PauseLayer::menuCloseCallback);
    home->setPosition(160, 206);
    // Skip takes a third picture, because it is the one button here that can be disabled.
    engine::MenuItemImage* skip = engine::MenuItemImage::create(
        withLanguage("Menus/pauseMenu/skipGame%s.png"), withLanguage("Menus/pauseMenu/skipGame%sPressed.png"),
        withLanguage("Menus/pauseMenu/skipGame%sDisabled.png"), this, &PauseLayer::menuSkipCallback);
    skip->setPosition(160, 110);
    // Decided once, while the menu is built. A minigame that already has its
    // result cannot be skipped any more, so the button is off then as well.
    const CommonLayer* frame = overlay();
    // All three conditions must hold: 25 coins, one skip and result 0 enable the button, while 24
    // coins or a result other than 0 turn it off. A missing overlay does not disable it, but the
    // tap then does nothing.
    const bool canSkip = game->getCoins() >= kSkipPrice && game->getSkips() >= 1 && !(frame && frame->getResult() != 0);
    skip->setEnabled(canSkip);
    engine::Menu* buttons = engine::Menu::create(resume, home, skip);
    buttons->setPosition(0, 0);
    addChild(buttons, 3);

    // Used twice, for the skip count here and for the price below. The longest int takes 11
    // characters, so 32 bytes are enough for both.
    char text[32];
    std::snprintf(text, sizeof text, "x %d", game->getSkips());
    engine::LabelTTF* skipsLabel = engine::LabelTTF::create(text, kFontB, 22);
    skipsLabel->setColor(engine::kWhite);
    skipsLabel->setPosition(150, 90);
    addChild(skipsLabel, 4);

    // The price appears only with an enabled button, while the skip count above is shown in either
    // case.
    if (canSkip) {
        engine::Sprite* coin = addSprite(this, "Menus/otherMenus/coin.png", 200, 90, 4);
        coin->setScale(0.8f);
        std::snprintf(text, sizeof text, "%d", kSkipPrice);
        engine::LabelTTF* price = engine::LabelTTF::create(text, kFontB, 22);
        price->setColor(engine::kWhite);
        // Anchored at its left edge, so the number starts at x 215, beside the coin, however many
        // digits it has.
        price->setAnchorPoint({0, 0.5f});
        price->setPosition(215, 90);
        addChild(price, 4);
    }
    return true;
}

void PauseLayer::menuResumeCallback(engine::Ref* sender) {
    if (CommonLayer* frame = overlay()) frame->menuResumeCallback(sender);
}

// The event is logged before the lookup, so it is recorded even when there is no overlay to close.
void PauseLayer::menuCloseCallback(engine::Ref* sender) {
    engine::Analytics::shared().logEvent("Go to HOME from pause menu");
    if (CommonLayer* frame = overlay()) frame->menuCloseCallback(sender);
}

// Nothing is charged or checked here: the button's state from init() is the gate, and the overlay
// does the rest.
void PauseLayer::menuSkipCallback(engine::Ref*) {
    if (CommonLayer* frame = overlay()) frame->skipMinigame();
}

void PauseLayer::menuDoNothingCallback(engine::Ref*) {}
