// The credits screen: pictures and dictionary texts centred on x = 160. The
// five credit lines stand on a grid 27 points apart below y = 340, with the
// fourth line left empty between the names and the addresses.
#include "screens/CreditsScreen.h"

#include "core/GameManager.h"
#include "engine/Analytics.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "screens/MenuOptions.h"

namespace {

constexpr const char* kBackSound = "Sounds/sfx-menu-back.mp3";
constexpr const char* kFont = "Fonts/DroidSans.ttf";
constexpr engine::Color3B kTextColor{0, 0, 0};
constexpr float kCentreX = 160;
constexpr float kGridTop = 340;
constexpr float kGridStep = 27;
constexpr float kLineWidth = 304;  // the screen's width less a margin each side
constexpr float kCreditSize = 16;
constexpr float kPoweredBySize = 14;

struct CreditLine {
    const char* key;
    int line;  // on the grid: y = 340 - 27 * line
};
const CreditLine kLines[] = {
    {"corvanel", 1}, {"yusterine", 2}, {"pembridot", 3}, {"trelvanWeb", 5}, {"emailAddress", 6},
};

void addPicture(engine::Layer* layer, const char* path, float y, float scale, int z) {
    auto* sprite = engine::Sprite::create(path);
    sprite->setPosition(kCentreX, y);
    sprite->setScale(scale);
    layer->addChild(sprite, z);
}

void addText(engine::Layer* layer, const std::string& text, float y, float size) {
    auto* label = engine::LabelTTF::create(text, kFont, size);
    label->setColor(kTextColor);
    label->setPosition(kCentreX, y);
    // A line longer than the screen is wide (the fonts' authors, the
    // libraries) is drawn smaller rather than cut at both edges.
    const float width = label->getContentSize().width;
    if (width > kLineWidth) label->setScale(kLineWidth / width);
    layer->addChild(label, 1);
}

}  // namespace

engine::Scene* CreditsScreen::scene() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(CreditsScreen::create());
    return scene;
}

CreditsScreen* CreditsScreen::create() { return engine::createObject<CreditsScreen>(); }

std::string CreditsScreen::creditText(const engine::Dictionary* texts, const char* key) {
    const std::string* text = texts ? texts->valueForKey(key) : nullptr;
    if (!text) {
        engine::log("CreditsScreen: the dictionary has no text for \"%s\"; its line stays empty", key);
        return std::string();
    }
    return *text;
}

void CreditsScreen::prefetchTexts() {
    const engine::Dictionary* texts = GameManager::singleton()->getCurrentDictionary();
    // A missing text is said once, by the credits themselves.
    auto ahead = [&](const char* key, float size) {
        if (const std::string* text = texts ? texts->valueForKey(key) : nullptr)
            engine::LabelTTF::prefetch(*text, kFont, size);
    };
    for (const CreditLine& line : kLines) ahead(line.key, kCreditSize);
    ahead("poweredBy", kPoweredBySize);
}

bool CreditsScreen::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    engine::Dictionary* texts = GameManager::singleton()->getCurrentDictionary();

    addPicture(this, "Menus/otherMenus/background.png", 240, 1, 0);
    addPicture(this, "Menus/otherMenus/trelvanLogo.png", 400, 1, 1);
    for (const CreditLine& line : kLines) {
        addText(this, creditText(texts, line.key), kGridTop - kGridStep * static_cast<float>(line.line), kCreditSize);
    }
    addText(this, creditText(texts, "poweredBy"), 115, kPoweredBySize);
    addPicture(this, "Menus/otherMenus/engine_landscape.png", 85, 0.5f, 1);
    addPicture(this, "Menus/otherMenus/sfxProviderLogo.png", 40, 0.8f, 1);
    return true;
}

void CreditsScreen::keyBackClicked() {
    GameManager::singleton()->playSoundEffect(kBackSound, false);
    engine::Director::shared().replaceScene(MenuOptions::scene());
    engine::Analytics::shared().logEvent("Close with Android's back button");
}
