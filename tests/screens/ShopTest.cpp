// The coin shop on the headless stage, opened from the main menu and the
// game-over screen through real touches, with a host that reports prices and
// takes purchases: layout and prices per language, the purchase answered
// through resultOfPurchaseOperation and its counter, back to the screen
// underneath, and purchase results that find no shop.
#include <string>
#include <variant>
#include <vector>

#include "ScreenTestSupport.h"
#include "app/HostCallbacks.h"
#include "core/GameManager.h"
#include "engine/Store.h"
#include "screens/GameOver.h"
#include "screens/Menu.h"
#include "screens/Shop.h"

using namespace screentest;

namespace {

constexpr const char* kHostClass = "com/trelvangames/Zipquarry";
// The same ids travel both ways: the buttons pass them to purchaseItem, and the tests hand them
// back through resultOfPurchaseOperation. The totals expected below fix their worth: 130 coins
// become 2130 with the first pack, and 100 become 5100 with the second.
constexpr const char* kPack1 = "com.trelvangames.zipquarry.coinpack1";
constexpr const char* kPack2 = "com.trelvangames.zipquarry.coinpack2";
constexpr const char* kSelect = "Sounds/sfx-menu-select.mp3";
constexpr const char* kBack = "Sounds/sfx-menu-back.mp3";
constexpr const char* kCoinSound = "Sounds/collectcoin.mp3";
// Taps go to fixed stage points, not to looked-up buttons, so moving a button in the layout makes
// these tests miss it. The two pack points are the positions the layout test expects of the
// buttons.
constexpr engine::Vec2 kMenuShop{199, 144}, kGameOverBuy{235, 123};
constexpr engine::Vec2 kPack1Button{160, 200}, kPack2Button{160, 100};

// Tests call hostSellsPacks before openShopFrom, because the shop asks for its prices while it is
// being built. The label helpers search whichever screen is running at the moment of the call, so
// the same ones also read the main menu or the game-over screen after the shop has closed.
class ScreenShop : public ScreenTest {
protected:
    // The host's price texts follow the game's language, as the desktop sandbox does.
    void hostSellsPacks() {
        // The language is looked up when the price is asked for, not when the method is
        // registered, so a test may switch it after this call. The argument counts from 0 while
        // the packs count from 1: asking for 0 in Spanish gives "0,99 €", the price of pack 1. An
        // argument other than 0 or 1 would read past the arrays.
        stage->host().registerStatic(kHostClass, "getPriceWithString", "(I)Ljava/lang/String;",
                                     [this](const std::vector<engine::HostValue>& args) {
                                         priceQueries.push_back(std::get<std::int32_t>(args.at(0)));
                                         const bool es = std::string(GameManager::singleton()->getLanguageLabel()) == "Es";
                                         const int i = std::get<std::int32_t>(args.at(0));
                                         const char* en[] = {"$0.99", "$1.99"};
                                         const char* spanish[] = {"0,99 €", "1,99 €"};
                                         return engine::HostValue{std::string(es ? spanish[i] : en[i])};
                                     });
        // Answers with an empty value and reports no result, so a tap on a pack leaves the
        // purchase open until the test itself calls resultOfPurchaseOperation.
        stage->host().registerStatic(kHostClass, "purchaseItem", "(Ljava/lang/String;)V",
                                     [](const std::vector<engine::HostValue>&) { return engine::HostValue{}; });
    }
    // Opens the shop with a finger on the main menu's (or the game-over screen's) button.
    Shop* openShopFrom(bool gameOver) {
        if (gameOver) {
            show(GameOver::scene());
        } else {
            show(Menu::scene());
        }
        // Has to be noted before the tap, since afterwards screen() gives the shop.
        underneath = screen();
        stage->tap(gameOver ? kGameOverBuy : kMenuShop);
        // The frame lets the shop take over as the running scene. If something else is running by
        // then, the cast gives null, which callers that go on to use the shop assert against.
        stage->advanceFrames(1);
        return screenAs<Shop>();
    }
    // Tells the coin number from the price labels by its font, as the prices use another one.
    // Giving a second label on the shop this font could make the search return the wrong one.
    engine::LabelTTF* coinsLabel() const {
        for (auto* label : findAll<engine::LabelTTF>(screen()))
            if (label->getFontName() == "Fonts/komika_title.ttf") return label;
        return nullptr;
    }
    std::string coinsText() const {
        engine::LabelTTF* label = coinsLabel();
        return label ? label->getString() : "(no coin label)";
    }
    // Compares positions exactly, with no tolerance, and in the coordinates of the label's parent.
    engine::LabelTTF* labelAt(engine::Vec2 at) const {
        for (auto* label : findAll<engine::LabelTTF>(screen()))
            if (label->getPosition() == at) return label;
        return nullptr;
    }
    // Reads the host's call log, so it covers what was asked since the log was last cleared, in
    // the order of the taps.
    std::vector<std::string> purchasesAsked() const {
        std::vector<std::string> ids;
        for (const auto& call : stage->host().calls())
            if (call.method == "purchaseItem") ids.push_back(std::get<std::string>(call.args.at(0)));
        return ids;
    }
    // The counter's texts, frame by frame, until it stops changing for a while.
    // Every value the counter shows, and in lastChangeFrame the frame (from 1)
    // that showed the last of them.
    std::vector<std::string> counterRun() {
        // The text is taken before any frame runs, so a caller that has just reported a purchase
        // gets the old balance as the first entry.
        std::vector<std::string> shown{coinsText()};
        lastChangeFrame = 0;
        // Thirty unchanged frames, half a second, end the run. A step comes every 0.04 s, about
        // 2.4 frames, so the pause between two steps is far too short to be taken for the end. The
        // cap of 600 frames keeps a counter that never settles from hanging the test.
        for (int quiet = 0, frame = 0; quiet < 30 && frame < 600; ++frame) {
            stage->advanceFrames(1);
            if (coinsText() != shown.back()) {
                shown.push_back(coinsText());
                lastChangeFrame = frame + 1;
                quiet = 0;
            } else {
                ++quiet;
            }
        }
        return shown;
    }
    // Stays 0 when the text never changed during the last counterRun.
    int lastChangeFrame = 0;
    // Counts from the last clearCalls on the audio log.
    int effectsStopped() const {
        int n = 0;
        for (const auto& call : stage->audio().calls())
            if (call.action == "stopEffect") ++n;
        return n;
    }

    // Grows with each price request and is not reset by opening a shop, so a test that checks it
    // clears it first.
    std::vector<int> priceQueries;
    // Not owned, and meant for comparing addresses: it shows that the screen coming back is the
    // very object that was left, not a rebuilt one.
    engine::Node* underneath = nullptr;
};

// Opens a new shop for each case, with language and balance set beforehand because the shop reads
// them as it is built. The balances run from one digit to seven, so the centring is checked with a
// narrow and a wide number.
TEST_F(ScreenShop, LayoutAndPricesFollowTheLanguage) {
    struct Case {
        int language;
        const char* label;
        const char* price1;
        const char* price2;
        int coins;
    };
    const Case cases[] = {{1, "En", "$0.99", "$1.99", 100}, {2, "Es", "0,99 €", "1,99 €", 7},
                          {1, "En", "$0.99", "$1.99", 1234567}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + std::to_string(c.coins));
        hostSellsPacks();
        priceQueries.clear();
        GameManager::singleton()->setOptionsLanguage(c.language);
        GameManager::singleton()->setCoins(c.coins);
        Shop* shop = openShopFrom(false);
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(priceQueries, (std::vector<int>{0, 1})) << "asked once each, while the shop is built";

        const std::string lang = c.label;
        auto background = spritesShowing(shop, "Menus/shopMenu/background.png");
        ASSERT_EQ(background.size(), 1u);
        EXPECT_EQ(background[0]->getPosition(), engine::Vec2(160, 240));
        EXPECT_EQ(background[0]->getZOrder(), 0);
        auto title = spritesShowing(shop, "Menus/shopMenu/shopTitle" + lang + ".png");
        ASSERT_EQ(title.size(), 1u);
        EXPECT_EQ(title[0]->getPosition(), engine::Vec2(160, 430));

        // The coin icon and the number are centred together on x = 158.
        auto coin = spritesShowing(shop, "Menus/otherMenus/coin.png");
        ASSERT_EQ(coin.size(), 1u);
        engine::LabelTTF* coins = coinsLabel();
        ASSERT_NE(coins, nullptr);
        EXPECT_EQ(coins->getString(), " " + std::to_string(c.coins) + " ");
        EXPECT_EQ(coins->getColor(), (engine::Color3B{73, 56, 44}));
        EXPECT_FLOAT_EQ(coins->getFontSize(), 20);
        EXPECT_EQ(coins->getAnchorPoint(), engine::Vec2(0, 0.5f));
        // The middle between the icon's left edge and the number's right edge. The spaces around
        // the number belong to its text and so count towards its width.
        EXPECT_NEAR((coin[0]->boundingBox().minX() + coins->boundingBox().maxX()) / 2, 158, 1e-3);
        // With its anchor at x = 0 the label's position is its left edge, which therefore lies 15
        // to the right of the icon's position whatever the number's length.
        EXPECT_FLOAT_EQ(coins->getPositionX() - coin[0]->getPositionX(), 15);
        EXPECT_FLOAT_EQ(coins->getPositionY(), 333);

        for (int pack : {1, 2}) {
            const std::string base = "Menus/shopMenu/button" + std::to_string(pack) + lang;
            engine::MenuItemImage* button = itemWithPicture(shop, base + ".png");
            ASSERT_NE(button, nullptr) << base;
            EXPECT_TRUE(shows(button->pressedImage(), base + "Pressed.png"));
            EXPECT_EQ(onScreen(button), engine::Vec2(160, pack == 1 ? 200 : 100));
            // Each price stands 100 to the right of its button's centre and 7 below it: 200 gives
            // 193, 100 gives 93.
            engine::LabelTTF* price = labelAt({260, pack == 1 ? 193.f : 93.f});
            ASSERT_NE(price, nullptr);
            EXPECT_EQ(price->getString(), pack == 1 ? c.price1 : c.price2);
            EXPECT_EQ(price->getFontName(), "Fonts/ghoulish_fright_aoe.ttf");
            EXPECT_FLOAT_EQ(price->getFontSize(), 18);
            EXPECT_EQ(price->getColor(), (engine::Color3B{255, 255, 255}));
            EXPECT_EQ(price->getZOrder(), 3);
        }
    }
}

// The logs are emptied after the shop has opened, so the click of the main menu's button is not
// counted among the two sounds expected here.
TEST_F(ScreenShop, PackButtonsAskTheHostToSellTheirPack) {
    hostSellsPacks();
    openShopFrom(false);
    stage->analytics().events.clear();
    stage->audio().clearCalls();
    stage->tap(kPack1Button);
    stage->tap(kPack2Button);
    EXPECT_EQ(purchasesAsked(), (std::vector<std::string>{kPack1, kPack2}));
    EXPECT_EQ(eventNames(),
              (std::vector<std::string>{"Shop - Pressed buy coin pack 1", "Shop - Pressed buy coin pack 2"}));
    EXPECT_EQ(soundsPlayed(kSelect), 2);
    EXPECT_EQ(GameManager::singleton()->getCoins(), 100) << "nothing is credited before the host answers";
}

// Leaves out hostSellsPacks on purpose, so neither the price nor the purchase method is
// registered. The price labels must still exist, only with empty text.
TEST_F(ScreenShop, AHostWithoutBillingShowsNoPricesAndButtonsOnlyClick) {
    Shop* shop = openShopFrom(false);
    ASSERT_NE(shop, nullptr);
    for (engine::Vec2 at : {engine::Vec2(260, 193), engine::Vec2(260, 93)}) {
        ASSERT_NE(labelAt(at), nullptr);
        EXPECT_EQ(labelAt(at)->getString(), "");
    }
    stage->tap(kPack1Button);
    stage->advanceFrames(10);
    EXPECT_EQ(eventCount("Shop - Pressed buy coin pack 1"), 1);
    EXPECT_EQ(soundsPlayed(kSelect), 2) << "the menu's button and the pack's";
    EXPECT_EQ(GameManager::singleton()->getCoins(), 100);
    EXPECT_EQ(screenAs<Shop>(), shop);
}

// The coins are credited and saved in one go, and only the label climbs afterwards. The balance is
// therefore checked before any frame runs, and the counter after that. The silent case expects the
// same steps with no coin sounds.
TEST_F(ScreenShop, CompletedPurchaseStoresThePackAndCountsUpToIt) {
    struct Case {
        const char* product;
        int from;
        int steps;
        bool effects;
    };
    // Steps are the pack divided by 60, rounded up: 2000 / 60 gives 34 and 5000 / 60 gives 84.
    const Case cases[] = {{kPack1, 130, 34, true}, {kPack2, 0, 84, true}, {kPack1, 130, 34, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + (c.effects ? "" : " silent"));
        GameManager* gm = GameManager::singleton();
        gm->setSoundEffectsEnabled(c.effects);
        gm->setCoins(c.from);
        hostSellsPacks();
        openShopFrom(false);
        const float labelX = coinsLabel()->getPositionX();
        const int total = c.from + Shop::coinsForProduct(c.product);
        stage->audio().clearCalls();
        // Clearing here, after the opening, leaves the purchase as the only source of the
        // updateState call counted below.
        stage->host().clearCalls();

        HostCallbacks::resultOfPurchaseOperation(1, c.product);
        EXPECT_EQ(gm->getCoins(), total) << "stored at once";
        EXPECT_EQ(engine::KeyValueStore::shared().getIntegerForKey("savedCoins"), total);
        EXPECT_EQ(hostCalls("updateState"), 1) << "the new save string goes to the host";

        std::vector<std::string> expected;
        // The last step is cut short to land on the total: from 130 the values run 190, 250 and so
        // on to 2110, then 2130, not 2170.
        for (int shown = c.from; shown < total; shown += 60) expected.push_back(" " + std::to_string(shown) + " ");
        expected.push_back(" " + std::to_string(total) + " ");
        EXPECT_EQ(counterRun(), expected);
        EXPECT_EQ(static_cast<int>(expected.size()) - 1, c.steps);
        // The tolerance is a little over one frame (1/60 s), since a step can only show on a frame
        // boundary. For 34 steps the count should end near 1.36 s.
        EXPECT_NEAR(lastChangeFrame / 60.0, c.steps * 0.04, 0.02) << "a step every 0.04 s";
        EXPECT_EQ(soundsPlayed(kCoinSound), c.effects ? c.steps : 0);
        EXPECT_EQ(effectsStopped(), 1) << "the last coin sound is stopped when the count is reached";
        EXPECT_FLOAT_EQ(coinsLabel()->getPositionX(), labelX) << "centred once, at opening";
    }
}

TEST_F(ScreenShop, FailedCancelledOrUnknownPurchasesAddNothing) {
    GameManager* gm = GameManager::singleton();
    hostSellsPacks();
    Shop* shop = openShopFrom(false);
    stage->audio().clearCalls();
    // Only result 1 means bought. The id is that of a real pack, so the result code alone has to
    // keep the coins out.
    for (int result : {0, 2, -1, 7}) {
        SCOPED_TRACE(result);
        HostCallbacks::resultOfPurchaseOperation(result, kPack2);
        stage->advanceSeconds(0.5);
        EXPECT_EQ(gm->getCoins(), 100);
        EXPECT_EQ(coinsText(), " 100 ");
        EXPECT_FALSE(shop->isScheduled(engine::scheduleSelector(&Shop::coinsAnimation)));
    }
    // Stricter than counting coin sounds: a stopEffect call would show up here too.
    EXPECT_TRUE(stage->audio().calls().empty());

    // Bought, but not one of the packs (ids are compared exactly): the counter stops on its first tick.
    for (const char* id : {"com.trelvangames.zipquarry.coinpack3", "COM.TRELVANGAMES.ZIPQUARRY.COINPACK1", ""}) {
        SCOPED_TRACE(id);
        HostCallbacks::resultOfPurchaseOperation(1, id);
        EXPECT_EQ(gm->getCoins(), 100);
        // Three frames, just enough for one tick of the 0.04 s counter.
        stage->advanceSeconds(0.05);
        EXPECT_FALSE(shop->isScheduled(engine::scheduleSelector(&Shop::coinsAnimation)));
        EXPECT_EQ(coinsText(), " 100 ");
    }
    EXPECT_EQ(soundsPlayed(kCoinSound), 0);
}

// Leaves the shop while its number is still climbing. The screen underneath must show the full
// stored balance, 2130, and not the value the counter had reached.
TEST_F(ScreenShop, BackReturnsToTheScreenUnderneathWithTheNewCoins) {
    for (bool fromGameOver : {false, true}) {
        SCOPED_TRACE(fromGameOver ? "game over" : "main menu");
        GameManager::singleton()->setCoins(130);
        hostSellsPacks();
        ASSERT_NE(openShopFrom(fromGameOver), nullptr);
        EXPECT_EQ(engine::Director::shared().sceneStackSize(), 2u) << "pushed over the screen that opened it";
        HostCallbacks::resultOfPurchaseOperation(1, kPack1);
        stage->advanceFrames(3);  // the counter is still on its way up
        stage->analytics().events.clear();
        stage->audio().clearCalls();

        stage->pressBack();
        EXPECT_EQ(eventNames(), (std::vector<std::string>{"Close with Android's back button"}));
        EXPECT_EQ(soundsPlayed(kBack), 1);
        stage->advanceFrames(1);
        EXPECT_EQ(screen(), underneath) << "the same screen, kept alive underneath";
        EXPECT_EQ(Shop::Instance(), nullptr);
        EXPECT_EQ(engine::Director::shared().sceneStackSize(), 1u);
        const float y = fromGameOver ? 460 : 450;
        engine::LabelTTF* coins = labelAt({fromGameOver ? 32.f : 45.f, y});
        ASSERT_NE(coins, nullptr);
        EXPECT_EQ(coins->getString(), " 2130 ");
        if (!fromGameOver) {
            EXPECT_EQ(Menu::Instance(), underneath);
        }
        // The whole count would take 34 x 0.04 = 1.36 s, so two seconds would catch a counter that
        // went on running after the pop.
        stage->advanceSeconds(2);
        EXPECT_EQ(soundsPlayed(kCoinSound), 0) << "the popped shop's counter stopped with it";
    }
}

// Covers two ways of having no shop: one closed with the back button, and one built but never
// shown. In both, Shop::Instance() must be null again by the time a result arrives.
TEST_F(ScreenShop, PurchaseReportedWithNoShopOnStageNeverReachesAGoneShop) {
    GameManager* gm = GameManager::singleton();
    hostSellsPacks();
    openShopFrom(false);
    stage->pressBack();
    stage->advanceFrames(2);
    ASSERT_EQ(Shop::Instance(), nullptr);

    HostCallbacks::resultOfPurchaseOperation(0, kPack1);
    EXPECT_EQ(gm->getCoins(), 100) << "a cancelled purchase adds nothing anywhere";

    // A late answer for a paid pack: no shop to animate, but the coins are the player's.
    stage->audio().clearCalls();
    HostCallbacks::resultOfPurchaseOperation(1, kPack2);
    EXPECT_EQ(gm->getCoins(), 5100);
    stage->advanceSeconds(2);
    EXPECT_EQ(soundsPlayed(kCoinSound), 0);
    EXPECT_NE(screenAs<Menu>(), nullptr);

    // A shop built but never shown is gone at the end of its frame, and so is its pointer.
    Shop::scene();
    // The pointer is set as soon as the scene is built, before it is shown, which is why its reset
    // has to be checked for this case as well.
    EXPECT_NE(Shop::Instance(), nullptr);
    stage->advanceFrames(1);
    EXPECT_EQ(Shop::Instance(), nullptr);
    HostCallbacks::resultOfPurchaseOperation(1, "not.a.pack");
    EXPECT_EQ(gm->getCoins(), 5100);
}

}  // namespace
