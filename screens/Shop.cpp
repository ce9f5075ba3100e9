// The coin shop. A pack button asks the host to sell the pack; the host
// answers later through resultOfPurchaseOperation, which brings a completed
// purchase here: the coins are stored at once and the counter climbs to the
// new total, 60 coins every 0.04 s with a coin sound at each step.
#include "screens/Shop.h"

#include "app/HostMethods.h"
#include "core/GameManager.h"
#include "engine/Analytics.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "screens/ScreenText.h"

#if !defined(ZQ_PRODUCT_COINPACK1) || !defined(ZQ_PRODUCT_COINPACK2)
#error "The product ids are missing: apply zq_apply_service_settings() to this target"
#endif

namespace {

constexpr const char* kSelectSound = "Sounds/sfx-menu-select.mp3";
constexpr const char* kBackSound = "Sounds/sfx-menu-back.mp3";
constexpr const char* kPriceFont = "Fonts/ghoulish_fright_aoe.ttf";
constexpr engine::Color3B kCoinsColor{73, 56, 44};
constexpr engine::Color3B kPriceColor{255, 255, 255};
// The coin icon and the number are centred together on this x.
constexpr float kCounterCentreX = 158;
constexpr int kCoinStep = 60;

void addPriceLabel(engine::Layer* layer, int index, float x, float y) {
    auto* price = engine::LabelTTF::create(Shop::getItemPrice(index), kPriceFont, 18);
    price->setColor(kPriceColor);
    price->setPosition(x, y);
    layer->addChild(price, 3);
}

}  // namespace

Shop* Shop::pinstance = nullptr;

engine::Scene* Shop::scene() {
    engine::Scene* scene = engine::Scene::create();
    Shop* layer = Shop::create();
    pinstance = layer;
    scene->addChild(layer);
    return scene;
}

Shop* Shop::create() { return engine::createObject<Shop>(); }

Shop::~Shop() {
    // A shop built but never shown is dropped at the end of its frame.
    if (pinstance == this) pinstance = nullptr;
}

void Shop::cleanup() {
    // Leaving for good (popped or replaced): purchase results must not reach this layer any more.
    if (pinstance == this) pinstance = nullptr;
    Layer::cleanup();
}

bool Shop::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);

    GameManager* gm = GameManager::singleton();

    auto* background = engine::Sprite::create("Menus/shopMenu/background.png");
    background->setPosition(160, 240);
    addChild(background, 0);

    auto* title = engine::Sprite::create(screens::withLanguage("Menus/shopMenu/shopTitle", ".png"));
    title->setPosition(160, 430);
    addChild(title, 1);

    auto* coin = engine::Sprite::create("Menus/otherMenus/coin.png");
    coin->setPosition(132, 333);
    addChild(coin, 1);

    coinsLabel = engine::LabelTTF::create(screens::counterText(gm->getCoins()), "Fonts/komika_title.ttf", 20);
    coinsLabel->setColor(kCoinsColor);
    coinsLabel->setAnchorPoint({0, 0.5f});
    coinsLabel->setPosition(147, 333);
    addChild(coinsLabel, 1);

    // Centred once, for the digits shown at opening; a longer number later grows to the right.
    const float shift =
        kCounterCentreX - (coin->boundingBox().minX() + coinsLabel->boundingBox().maxX()) / 2;
    coin->setPositionX(coin->getPositionX() + shift);
    coinsLabel->setPositionX(coinsLabel->getPositionX() + shift);

    auto* pack1 = engine::MenuItemImage::create(screens::withLanguage("Menus/shopMenu/button1", ".png"),
                                                screens::withLanguage("Menus/shopMenu/button1", "Pressed.png"), this,
                                                &Shop::buyCallback1);
    pack1->setPosition(160, 200);
    auto* pack2 = engine::MenuItemImage::create(screens::withLanguage("Menus/shopMenu/button2", ".png"),
                                                screens::withLanguage("Menus/shopMenu/button2", "Pressed.png"), this,
                                                &Shop::buyCallback2);
    pack2->setPosition(160, 100);

    // The prices are asked once, while the shop is built.
    addPriceLabel(this, 0, 260, 193);
    addPriceLabel(this, 1, 260, 93);

    auto* menu = engine::Menu::create(pack1, pack2);
    menu->setPosition(0, 0);
    addChild(menu, 1);
    return true;
}

void Shop::buyCallback1(engine::Ref*) {
    GameManager::singleton()->playSoundEffect(kSelectSound, false);
    engine::Analytics::shared().logEvent("Shop - Pressed buy coin pack 1");
    buyItem(productId(1));
}

void Shop::buyCallback2(engine::Ref*) {
    GameManager::singleton()->playSoundEffect(kSelectSound, false);
    engine::Analytics::shared().logEvent("Shop - Pressed buy coin pack 2");
    buyItem(productId(2));
}

void Shop::keyBackClicked() {
    GameManager::singleton()->playSoundEffect(kBackSound, false);
    engine::Director::shared().popScene();
    engine::Analytics::shared().logEvent("Close with Android's back button");
}

std::string Shop::getItemPrice(int index) { return HostMethods::getPriceWithString(index); }

void Shop::buyItem(const char* productId) { HostMethods::purchaseItem(productId); }

const char* Shop::productId(int pack) { return pack == 2 ? ZQ_PRODUCT_COINPACK2 : ZQ_PRODUCT_COINPACK1; }

int Shop::coinsForProduct(const std::string& productId) {
    if (productId == ZQ_PRODUCT_COINPACK1) return kPack1Coins;
    if (productId == ZQ_PRODUCT_COINPACK2) return kPack2Coins;
    return 0;
}

int Shop::creditPurchase(const std::string& productId) {
    const int coins = coinsForProduct(productId);
    if (coins == 0) {
        engine::log("Shop: purchase of unknown product \"%s\" adds no coins", productId.c_str());
        return 0;
    }
    GameManager::singleton()->addCoins(coins);
    return coins;
}

void Shop::itemPurchased(const char* productId) {
    // The counter starts from the coins before the purchase.
    shownCoins = GameManager::singleton()->getCoins();
    creditPurchase(productId ? productId : "");
    schedule(&Shop::coinsAnimation, 0.04f);
}

void Shop::coinsAnimation(float) {
    if (screens::stepCoinCounter(shownCoins, kCoinStep, coinSoundId, coinsLabel)) return;
    unschedule(&Shop::coinsAnimation);
}
