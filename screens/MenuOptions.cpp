// The options screen. Each setting shows as a pair of indicator pictures of
// which one stands in place and the other waits off screen; a toggle slides
// the old one out and, 0.3 s later, the new one in. The settings themselves
// live in the store through GameManager, so the screen is rebuilt from there
// on every visit and shows the indicators already in place.
#include "screens/MenuOptions.h"

#include "core/GameManager.h"
#include "core/PicturesAhead.h"
#include "engine/Actions.h"
#include "engine/Analytics.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "screens/CreditsScreen.h"
#include "screens/Menu.h"

namespace {

// Lets the player switch three settings by tapping, with the pictures on screen deciding which way
// a tap goes. init reads the settings from GameManager and lays out both language versions of the
// buttons and both indicators of each setting, hiding half of them. A toggle callback uses isShown
// to find the indicator standing in place, slides it out and its partner in, then writes the new
// setting through GameManager. While the slides run neither counts as shown, so the callback
// changes no setting. The language toggle also swaps the button pictures by tag.
constexpr const char* kSelectSound = "Sounds/sfx-menu-select.mp3";
constexpr const char* kBackSound = "Sounds/sfx-menu-back.mp3";
// getLanguage is compared with these numbers and setOptionsLanguage is given them, so they have to
// match the values GameManager works with.
constexpr int kEnglish = 1;
constexpr int kSpanish = 2;
constexpr int kMenuTag = 0;
constexpr float kSlideSeconds = 0.3f;

// Odd tags are the English pictures, even tags the Spanish ones, one pair per button.
struct ItemSpec {
    int tag;
    const char* picture;
    float y;
    void (MenuOptions::*handler)(engine::Ref*);
};
const ItemSpec kItems[] = {
    {1, "Menus/optionsMenu/1languageEn.png", 384, &MenuOptions::menuLanguageCallback},
    {2, "Menus/optionsMenu/1languageEs.png", 384, &MenuOptions::menuLanguageCallback},
    {3, "Menus/optionsMenu/2musicEn.png", 286, &MenuOptions::menuMusicCallback},
    {4, "Menus/optionsMenu/2musicEs.png", 286, &MenuOptions::menuMusicCallback},
    {5, "Menus/optionsMenu/3effectsEn.png", 192, &MenuOptions::menuEffectsCallback},
    {6, "Menus/optionsMenu/3effectsEs.png", 192, &MenuOptions::menuEffectsCallback},
    {7, "Menus/optionsMenu/4creditsEn.png", 96, &MenuOptions::menuCreditsCallback},
    {8, "Menus/optionsMenu/4creditsEs.png", 96, &MenuOptions::menuCreditsCallback},
};
constexpr float kItemsX = 153;

engine::Sprite* addIndicator(engine::Layer* layer, const char* picture, float y, bool shown) {
    auto* indicator = engine::Sprite::create(picture);
    // The x has to be exactly kShownX for the one in place, as isShown compares with ==.
    indicator->setPosition(shown ? MenuOptions::kShownX : MenuOptions::kHiddenX, y);
    indicator->setVisible(shown);
    layer->addChild(indicator, 2);
    return indicator;
}

}  // namespace

engine::Scene* MenuOptions::scene() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(MenuOptions::create());
    return scene;
}

MenuOptions* MenuOptions::create() { return engine::createObject<MenuOptions>(); }

bool MenuOptions::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);

    GameManager* gm = GameManager::singleton();
    // Anything but Spanish is English, as the language label and the dictionary already read it.
    const bool spanish = gm->getLanguage() == kSpanish;

    const engine::Size win = engine::Director::shared().getWinSize();
    auto* background = engine::Sprite::create("Menus/otherMenus/background.png");
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background, 0);

    auto* menu = engine::Menu::create();
    for (const ItemSpec& spec : kItems) {
        // The same picture serves for normal and pressed, so a touch does not change the look.
        auto* item = engine::MenuItemImage::create(spec.picture, spec.picture, this, spec.handler);
        item->setPosition(kItemsX, spec.y);
        item->setTag(spec.tag);
        // The menu takes no taps on hidden items.
        const bool englishItem = spec.tag % 2 == 1;
        // Shows the item when its language is the current one: in English, tag 3 gives true !=
        // false and shows, while tag 4 gives false != false and stays hidden; in Spanish the
        // results swap.
        item->setVisible(englishItem != spanish);
        menu->addItem(item);
    }
    menu->setPosition(0, 0);
    addChild(menu, 1, kMenuTag);

    englishIndicator = addIndicator(this, "Menus/optionsMenu/1english.png", 335, !spanish);
    spanishIndicator = addIndicator(this, "Menus/optionsMenu/1espanol.png", 335, spanish);
    // Passing music and !music puts exactly one of the pair in place; with neither there, the
    // toggle would find nothing to switch.
    const bool music = gm->getMusicEnabled();
    musicOnIndicator = addIndicator(this, "Menus/optionsMenu/2on.png", 239, music);
    musicOffIndicator = addIndicator(this, "Menus/optionsMenu/2off.png", 239, !music);
    const bool effects = gm->getSoundEffectsEnabled();
    effectsOnIndicator = addIndicator(this, "Menus/optionsMenu/3on.png", 144, effects);
    effectsOffIndicator = addIndicator(this, "Menus/optionsMenu/3off.png", 144, !effects);
    pictures::prefetchCredits();  // the credits button's screen
    CreditsScreen::prefetchTexts();
    return true;
}

void MenuOptions::changeLanguageOfMenuItem(int hideTag, int showTag) {
    engine::Node* menu = getChildByTag(kMenuTag);
    if (!menu) return;
    // A tag that is not found is passed over, so a wrong number shows up just as a picture that
    // does not change.
    if (engine::Node* hide = menu->getChildByTag(hideTag)) hide->setVisible(false);
    if (engine::Node* show = menu->getChildByTag(showTag)) show->setVisible(true);
}

// Moves from x = 190 to 400 at the present height and hides the sprite at the end. Once the move
// has begun isShown is false for it, which keeps a second tap from toggling again.
void MenuOptions::makeDisappear(engine::Sprite* sprite) {
    sprite->runAction(engine::Sequence::create(
        engine::MoveTo::create(kSlideSeconds, {kHiddenX, sprite->getPositionY()}),
        engine::CallFunc::create([this](engine::Node* node) { setInvisible(node); })));
}

// The MoveBy of {0, 0} is the wait: the sprite becomes visible at x = 400, stays there until 0.3 s
// while its partner leaves, and reaches 190 at about 0.6 s. From then on the setting can be
// toggled again.
void MenuOptions::makeAppear(engine::Sprite* sprite) {
    sprite->runAction(engine::Sequence::create(
        engine::CallFunc::create([this](engine::Node* node) { setVisible(node); }),
        engine::MoveBy::create(kSlideSeconds, {0, 0}),
        engine::MoveTo::create(kSlideSeconds, {kShownX, sprite->getPositionY()})));
}

// makeAppear depends on this pointer overload: without it the pointer would convert to bool, and
// the layer itself, not the sprite, would be made visible.
void MenuOptions::setVisible(engine::Node* sender) { sender->setVisible(true); }

void MenuOptions::setInvisible(engine::Node* sender) { sender->setVisible(false); }

void MenuOptions::menuLanguageCallback(engine::Ref*) {
    GameManager* gm = GameManager::singleton();
    gm->playSoundEffect(kSelectSound, false);
    if (isShown(spanishIndicator)) {
        // Each even Spanish tag hides and the odd English one below it shows, so 2 gives way to 1
        // and 8 to 7. A new button pair needs its tags in both loops.
        for (int tag : {2, 4, 6, 8}) changeLanguageOfMenuItem(tag, tag - 1);
        makeDisappear(spanishIndicator);
        makeAppear(englishIndicator);
        gm->setOptionsLanguage(kEnglish);
        // Has to follow setOptionsLanguage; before it the current language is still the old one.
        CreditsScreen::prefetchTexts();
        engine::Analytics::shared().logEvent("Changed language for ENGLISH");
    } else if (isShown(englishIndicator)) {
        for (int tag : {1, 3, 5, 7}) changeLanguageOfMenuItem(tag, tag + 1);
        makeDisappear(englishIndicator);
        makeAppear(spanishIndicator);
        gm->setOptionsLanguage(kSpanish);
        CreditsScreen::prefetchTexts();
        engine::Analytics::shared().logEvent("Changed language for SPANISH");
    }
}

void MenuOptions::menuMusicCallback(engine::Ref*) {
    GameManager* gm = GameManager::singleton();
    // The sound is asked for before the position checks, so a tap during a slide can be heard
    // though it changes nothing.
    gm->playSoundEffect(kSelectSound, false);
    if (isShown(musicOnIndicator)) {
        makeDisappear(musicOnIndicator);
        makeAppear(musicOffIndicator);
        // Stored at once, while the pictures still move: leaving in the middle of a slide loses
        // nothing, as the next init reads the new value.
        gm->setMusicEnabled(false);
        engine::Analytics::shared().logEvent("Music option DISABLED");
    } else if (isShown(musicOffIndicator)) {
        makeDisappear(musicOffIndicator);
        makeAppear(musicOnIndicator);
        gm->setMusicEnabled(true);
        engine::Analytics::shared().logEvent("Music option ENABLED");
    }
}

void MenuOptions::menuEffectsCallback(engine::Ref*) {
    GameManager* gm = GameManager::singleton();
    // Asked for before the switch: turning effects off clicks, turning them on does not.
    gm->playSoundEffect(kSelectSound, false);
    if (isShown(effectsOnIndicator)) {
        makeDisappear(effectsOnIndicator);
        makeAppear(effectsOffIndicator);
        gm->setSoundEffectsEnabled(false);
        engine::Analytics::shared().logEvent("Effects option DISABLED");
    } else if (isShown(effectsOffIndicator)) {
        makeDisappear(effectsOffIndicator);
        makeAppear(effectsOnIndicator);
        gm->setSoundEffectsEnabled(true);
        engine::Analytics::shared().logEvent("Effects option ENABLED");
    }
}

void MenuOptions::menuCreditsCallback(engine::Ref*) {
    GameManager::singleton()->playSoundEffect(kSelectSound, false);
    engine::Director::shared().replaceScene(CreditsScreen::scene());
    engine::Analytics::shared().logEvent("Credits!");
}

void MenuOptions::keyBackClicked() {
    GameManager::singleton()->playSoundEffect(kBackSound, false);
    // Builds a new main menu, so its texts and language pictures are read afresh after a language
    // change; its init also schedules another advertisement request.
    engine::Director::shared().replaceScene(Menu::scene());
    engine::Analytics::shared().logEvent("Close with Android's back button");
}
