// The main menu on the headless stage: sign-in state, coin counter,
// interstitial request, language in the picture paths, buttons and keys.
#include <string>

#include "ScreenTestSupport.h"
#include "app/ChartboostManager.h"
#include "app/GameApp.h"
#include "app/HostCallbacks.h"
#include "core/GameManager.h"
#include "engine/Store.h"
#include "screens/Menu.h"
#include "screens/MenuPlay.h"

using namespace screentest;

namespace {

constexpr const char* kSelect = "Sounds/sfx-menu-select.mp3";

class ScreenMainMenu : public ScreenTest {
protected:
    Menu* showMenu() {
        show(Menu::scene());
        return screenAs<Menu>();
    }
    // The language label is part of the file name, so asking for a label the screen was not built
    // with finds no button. Hidden buttons are found too.
    engine::MenuItemImage* signIn(const char* lang = "En") {
        return itemWithPicture(screen(), std::string("Menus/mainMenu/Signin_") + lang + ".png");
    }
    engine::MenuItemImage* signOut(const char* lang = "En") {
        return itemWithPicture(screen(), std::string("Menus/mainMenu/Signout_") + lang + ".png");
    }
    // Looks the text up in the current dictionary, so the language must still be the one the
    // screen was built in.
    engine::LabelTTF* hint() {
        return findLabel(screen(), GameManager::singleton()->getCurrentDictionary()->stringForKey("googleLogin"));
    }
    // Sets the answer the menu gets when it asks the host, so call it before showMenu().
    // Registering again replaces the earlier answer.
    void signedInOnHost(bool signedIn) {
        stage->host().registerStatic("com/trelvangames/Zipquarry", "gameServicesIsSignedIn", "()Z",
                                     [signedIn](const auto&) { return engine::HostValue{signedIn}; });
    }
    // Plays the host's part by calling the callbacks directly. It does not change what
    // gameServicesIsSignedIn answers.
    static void hostReportsSignIn(bool signedIn) {
        if (signedIn) {
            HostCallbacks::notifyLoginHasSucceeded();
        } else {
            HostCallbacks::notifyLogoutHasSucceeded();
        }
    }
    // The sign-in button and its hint appear together, and the sign-out button exactly when they
    // do not. A failed ASSERT leaves only this helper, not the test that called it. The buttons
    // are looked up with the English label.
    void expectSignInShown(bool shown) {
        ASSERT_NE(signIn(), nullptr);
        ASSERT_NE(signOut(), nullptr);
        ASSERT_NE(hint(), nullptr);
        EXPECT_EQ(signIn()->isVisible(), shown);
        EXPECT_EQ(hint()->isVisible(), shown);
        EXPECT_EQ(signOut()->isVisible(), !shown);
    }
};

TEST_F(ScreenMainMenu, LayoutShowsCoinsButtonsAndTheSignInOfTheHostsState) {
    for (bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn ? "signed in" : "signed out");
        signedInOnHost(signedIn);
        showMenu();
        expectSignInShown(!signedIn);
        // The counter's text has a space on each side of the number, and the search needs them.
        // 100 is the number of coins the test starts with.
        engine::LabelTTF* coins = findLabel(screen(), " 100 ");
        ASSERT_NE(coins, nullptr);
        EXPECT_EQ(coins->getPosition(), engine::Vec2(45, 450));
        EXPECT_EQ(coins->getColor(), (engine::Color3B{25, 50, 110}));
        EXPECT_EQ(hint()->getPosition(), engine::Vec2(140, 40));
        EXPECT_EQ(hint()->getBoxWidth(), 180);
        // Sign-in and sign-out share the place {70, 40}. Both are always in the menu, so both are
        // found here whichever one is visible.
        const std::pair<const char*, engine::Vec2> buttons[] = {
            {"Menus/mainMenu/play.png", {44, 144}}, {"Menus/mainMenu/score.png", {119, 113}},
            {"Menus/mainMenu/shop.png", {199, 144}}, {"Menus/mainMenu/options.png", {273, 113}},
            {"Menus/mainMenu/Signin_En.png", {70, 40}}, {"Menus/mainMenu/Signout_En.png", {70, 40}}};
        for (const auto& [path, position] : buttons) {
            engine::MenuItemImage* item = itemWithPicture(screen(), path);
            ASSERT_NE(item, nullptr) << path;
            EXPECT_EQ(onScreen(item), position) << path;
        }
        // The sign-out button borrows the sign-in pressed picture.
        EXPECT_TRUE(shows(signOut()->pressedImage(), "Menus/mainMenu/Signin_Pressed_En.png"));
    }
}

TEST_F(ScreenMainMenu, HostSignInAndSignOutSwitchTheButtonsWhileOnStage) {
    Menu* menu = showMenu();
    ASSERT_EQ(Menu::Instance(), menu);
    expectSignInShown(true);
    hostReportsSignIn(true);
    expectSignInShown(false);
    hostReportsSignIn(false);
    expectSignInShown(true);
}

TEST_F(ScreenMainMenu, HostReportsWhileCoveredChangeNothingAndCoinsRefreshOnReturn) {
    Menu* menu = showMenu();
    engine::Director::shared().pushScene(engine::Scene::create());
    // The pushed scene takes over on the next frame; only then has the covered menu given up its
    // instance pointer.
    stage->advanceFrames(1);
    EXPECT_EQ(Menu::Instance(), nullptr);
    hostReportsSignIn(true);
    GameManager::singleton()->addCoins(40);

    engine::Director::shared().popScene();
    stage->advanceFrames(1);
    EXPECT_EQ(Menu::Instance(), menu);
    // The host reported a sign-in while no instance was registered. That report is not made up for
    // on return, so the menu still offers sign-in.
    expectSignInShown(true);
    EXPECT_NE(findLabel(screen(), " 140 "), nullptr) << "coins bought while covered show at once";

    // The once-a-second check was stopped when the menu was covered.
    GameManager::singleton()->addCoins(10);
    // The coins are now 150, but the label keeps 140 for well over a second because returning to
    // the menu does not start the check again.
    stage->advanceSeconds(2.5);
    EXPECT_NE(findLabel(screen(), " 140 "), nullptr);
}

TEST_F(ScreenMainMenu, InstancePointerIsClearedWhenTheLayerGoes) {
    showMenu();
    show(engine::Scene::create());
    stage->advanceFrames(2);
    EXPECT_EQ(Menu::Instance(), nullptr);

    // A main menu built but never shown is freed by the pool; no pointer may outlive it.
    Menu::scene();
    ASSERT_NE(Menu::Instance(), nullptr);
    stage->advanceFrames(2);
    EXPECT_EQ(Menu::Instance(), nullptr);
    hostReportsSignIn(true);  // must not reach a freed layer

    // A main menu replacing another keeps the pointer: the leaving one clears only its own.
    showMenu();
    // The second menu is built, and takes over the pointer, while the first is still on stage. The
    // first leaves afterwards, so clearing the pointer without checking whose it is would lose the
    // second.
    Menu* second = showMenu();
    stage->advanceFrames(1);
    EXPECT_EQ(Menu::Instance(), second);
}

TEST_F(ScreenMainMenu, CoinCounterFollowsCoinsWithinASecond) {
    showMenu();
    GameManager::singleton()->addCoins(150);
    // The counter is checked once a second, so after 0.3 s it still shows the old number. At 1.1 s
    // one check has run and shows 100 + 150 = 250.
    stage->advanceSeconds(0.3);
    EXPECT_NE(findLabel(screen(), " 100 "), nullptr);
    stage->advanceSeconds(0.8);
    EXPECT_NE(findLabel(screen(), " 250 "), nullptr);
}

TEST_F(ScreenMainMenu, OneInterstitialIsRequestedHalfASecondAfterTheMenuOpens) {
    // A host with the ad network, and the application launched on it (which runs the main menu).
    auto adObject = std::make_shared<int>(7);
    stage->host().registerStatic(ChartboostManager::kClass, "getInstance", "()Lcom/chartboost/ChartboostManager;",
                                 [adObject](const auto&) { return engine::HostValue{engine::HostObject{adObject}}; });
    int shown = 0;
    for (const char* method : {"init", "startSession"})
        stage->host().registerMethod(ChartboostManager::kClass, method,
                                     std::string(method) == "init" ? "(Ljava/lang/String;Ljava/lang/String;)V" : "()V",
                                     [](const auto&, const auto&) { return engine::HostValue{}; });
    stage->host().registerMethod(ChartboostManager::kClass, "showInterstitial", "()V",
                                 [&shown](const auto&, const auto&) { ++shown; return engine::HostValue{}; });
    // The manager is shared between tests, so what an earlier one left in it is dropped before the
    // application launches.
    ChartboostManager::getInstance()->resetForTests();
    GameApp app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    stage->advanceFrames(1);
    ASSERT_NE(screenAs<Menu>(), nullptr);

    // The two waits bracket the half second: nothing at 0.4 s, one request at 0.6 s. The 3 s after
    // that show that the request does not repeat.
    stage->advanceSeconds(0.4);
    EXPECT_EQ(shown, 0);
    stage->advanceSeconds(0.2);
    EXPECT_EQ(shown, 1);
    stage->advanceSeconds(3);
    EXPECT_EQ(shown, 1);
    show(Menu::scene());
    stage->advanceSeconds(0.6);
    EXPECT_EQ(shown, 2) << "every new main menu asks again";

    // Covered before its half second is up, a menu asks for nothing.
    show(Menu::scene());
    // Pushed before any time passes on the new menu. The second after popScene() shows that the
    // request is dropped for good and not merely put off until the menu returns.
    engine::Director::shared().pushScene(engine::Scene::create());
    stage->advanceSeconds(1);
    engine::Director::shared().popScene();
    stage->advanceSeconds(1);
    EXPECT_EQ(shown, 2);
    // Done while app and shown still exist: the showInterstitial handler holds a reference to
    // shown.
    engine::Director::shared().resetForTests();
}

TEST_F(ScreenMainMenu, SignInPicturesTakeTheLanguageLabel) {
    // 7 has no label of its own and falls back to English.
    const std::pair<int, const char*> cases[] = {{1, "En"}, {2, "Es"}, {7, "En"}};
    for (const auto& [language, label] : cases) {
        SCOPED_TRACE(language);
        // Written straight to the store, where the game keeps the language, so that a value like 7
        // arrives just as a saved one would.
        engine::KeyValueStore::shared().setIntegerForKey("savedLanguage", language);
        engine::KeyValueStore::shared().flush();
        showMenu();
        ASSERT_NE(signIn(label), nullptr);
        ASSERT_NE(signOut(label), nullptr);
        EXPECT_TRUE(shows(signIn(label)->pressedImage(), std::string("Menus/mainMenu/Signin_Pressed_") + label + ".png"));
    }
}

TEST_F(ScreenMainMenu, ButtonsPlayTheirSoundLogTheirEventAndOnlyScoresResetsTheRun) {
    struct Case {
        const char* picture;
        const char* event;
        bool resetsRun;
    };
    const Case cases[] = {{"Menus/mainMenu/score.png", "Enter Scores menu", true},
                          {"Menus/mainMenu/shop.png", "Entered shop from main menu", false},
                          {"Menus/mainMenu/options.png", "Entered Options Menu", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        showMenu();
        GameManager* gm = GameManager::singleton();
        gm->resetWholeGame();
        // Leaves a run that differs from a fresh one in both values, 2 lives and 40 points, so a
        // reset shows up as 3 lives and 0 points.
        gm->decLives();
        gm->setScore(40);
        // Sounds of earlier passes stay in the log, so the tap is measured as one more than the
        // count before it.
        const int sounds = soundsPlayed(kSelect);
        stage->tap(onScreen(itemWithPicture(screen(), c.picture)));
        EXPECT_EQ(soundsPlayed(kSelect), sounds + 1);
        EXPECT_EQ(stage->analytics().events.back().name, c.event);
        EXPECT_EQ(gm->getLives(), c.resetsRun ? 3 : 2);
        EXPECT_EQ(gm->getScore(), c.resetsRun ? 0 : 40);
    }
}

TEST_F(ScreenMainMenu, PlayOpensThePlayMenu) {
    showMenu();
    stage->tap({44, 144});
    stage->advanceFrames(1);
    EXPECT_NE(screenAs<MenuPlay>(), nullptr);
    EXPECT_EQ(soundsPlayed(kSelect), 1);
    EXPECT_EQ(eventCount("Enter Game Selection Menu"), 1);
}

TEST_F(ScreenMainMenu, SignInAndSignOutAskTheHostSilently) {
    showMenu();
    stage->tap({70, 40});
    EXPECT_EQ(hostCalls("gameServicesSignIn"), 1);
    EXPECT_EQ(eventCount("Google LogIN from main menu"), 1);
    // The host's report is what swaps the buttons, so the second tap at the same point reaches
    // sign-out. Hidden buttons take no taps.
    hostReportsSignIn(true);
    stage->tap({70, 40});
    EXPECT_EQ(hostCalls("gameServicesSignOut"), 1);
    EXPECT_EQ(eventCount("Google LogOUT from main menu"), 1);
    EXPECT_EQ(soundsPlayed(kSelect), 0);
}

TEST_F(ScreenMainMenu, BackKeyDoesNothing) {
    Menu* menu = showMenu();
    // Cleared once the menu is up, so that sounds started by opening it are not blamed on the key.
    // The event count is taken at the same moment for the same reason.
    stage->audio().clearCalls();
    const std::size_t events = stage->analytics().events.size();
    stage->pressBack();
    stage->advanceFrames(2);
    EXPECT_EQ(screen(), menu);
    EXPECT_TRUE(stage->audio().calls().empty());
    EXPECT_EQ(stage->analytics().events.size(), events);
}

}  // namespace
