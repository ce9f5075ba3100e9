// The ad network's manager, the host callbacks and the renderer start-up,
// through the desktop registry.
#include "CoreFixture.h"
#include "app/GameApp.h"
#include "app/HostCallbacks.h"
#include "app/RendererStartup.h"
#include "engine/Analytics.h"
#include "screens/Menu.h"

// Checks the three places where game and host meet: the ad manager calling a host object, host
// callbacks changing the game's progress, and the renderer start-up launching the app. The
// registry from CoreTest plays the host, so a test decides what exists on the other side by what
// it registers. The ad manager is shared by the tests, which is why they reset it before asking
// whether it has a host object.
class CoreHost : public CoreTest {};

TEST_F(CoreHost, AdManagerForwardsToTheHostObject) {
    // The number does not matter; the pointer serves as the object's identity, which the handlers
    // compare to prove that the calls go to what getInstance returned.
    auto object = std::make_shared<int>(1);
    std::vector<std::string> seen;
    host.registerStatic(ChartboostManager::kClass, "getInstance", "()Lcom/chartboost/ChartboostManager;",
                        [&](auto&) { return engine::HostValue{engine::HostObject{object}}; });
    auto record = [&](const char* name) {
        // The name is captured by value because the parameter is gone once record returns, while
        // seen and object last for the whole test.
        return [&seen, &object, name](const engine::HostObject& self, const std::vector<engine::HostValue>& args) {
            EXPECT_EQ(self.handle, object);
            std::string line = name;
            for (const auto& a : args) line += " " + std::get<std::string>(a);
            seen.push_back(line);
            return engine::HostValue{};
        };
    };
    host.registerMethod(ChartboostManager::kClass, "init", "(Ljava/lang/String;Ljava/lang/String;)V", record("init"));
    host.registerMethod(ChartboostManager::kClass, "startSession", "()V", record("startSession"));
    host.registerMethod(ChartboostManager::kClass, "showInterstitial", "()V", record("showInterstitial"));

    ChartboostManager* ads = ChartboostManager::getInstance();
    // The reset follows the registration of getInstance, so the manager's next lookup can find the
    // object.
    ads->resetForTests();
    ASSERT_TRUE(ads->hasHostObject());
    ads->init("0123abcd", "ffee");
    ads->startSession();
    ads->showInterstitial();
    EXPECT_EQ(seen, (std::vector<std::string>{"init 0123abcd ffee", "startSession", "showInterstitial"}));
    EXPECT_EQ(ChartboostManager::getInstance(), ads);
}

TEST_F(CoreHost, WithoutTheAdClassEveryAdCallDoesNothing) {
    ChartboostManager* ads = ChartboostManager::getInstance();
    ads->resetForTests();
    EXPECT_FALSE(ads->hasHostObject());
    // Clears whatever the lookup left behind. Even a call to an unregistered method would be
    // recorded, so an empty list afterwards proves that nothing was attempted.
    host.clearCalls();
    ads->init("a", "b");
    ads->startSession();
    ads->showInterstitial();
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(CoreHost, CallbacksReachTheGame) {
    // Arcade record 7, 300 coins, minigame 1 played with record 5. The 300 replace the 100 of a
    // fresh installation because they are more.
    HostCallbacks::dataLoaded("7;300;1;5;");
    EXPECT_EQ(gm->getArcadeModeRecord(), 7);
    EXPECT_EQ(gm->getCoins(), 300);
    EXPECT_EQ(HostCallbacks::returnSaveString(), gm->createSaveString());

    // Without the main menu on stage the sign-in results have nowhere to go.
    HostCallbacks::notifyLoginHasSucceeded();
    HostCallbacks::notifyLogoutHasSucceeded();

    HostCallbacks::resultOfPurchaseOperation(1, "coins_pack_1");
    EXPECT_TRUE(logged("resultOfPurchaseOperation: result 1 for coins_pack_1"));
    EXPECT_EQ(gm->getCoins(), 300);
}

TEST_F(CoreHost, OnlyTheFirstRendererStartUpLaunchesTheGame) {
    engine::RecordingAnalytics analytics;
    engine::Analytics::setShared(&analytics);
    engine::Director& director = engine::Director::shared();
    director.setView(nullptr);  // as at process start: no drawing surface yet

    rendererStartup(640, 960);
    GameApp* app = startedGameApp();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(director.getView(), &engine::View::shared());
    EXPECT_EQ(engine::View::shared().getFrameSize().width, 640.0f);
    EXPECT_EQ(engine::View::shared().getFrameSize().height, 960.0f);
    EXPECT_EQ(analytics.sessionsStarted, 1);
    EXPECT_EQ(audio.musicPath(), "Sounds/SONG_hustle_bustle_techno_synthesizer_track.mp3");
    // The first scene is on stage only after a turn of the main loop.
    director.mainLoop(1.0f / 60, nullptr);
    engine::Scene* menu = director.getRunningScene();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<Menu*>(menu->getChildren().front()), nullptr);

    // The surface is re-created: the running game stays as it is.
    audio.clearCalls();
    // A different size on purpose: the frame must stay 640 wide, with no second session, no music
    // restarted and the same scene object running.
    rendererStartup(320, 480);
    director.mainLoop(1.0f / 60, nullptr);
    EXPECT_EQ(startedGameApp(), app);
    EXPECT_EQ(engine::View::shared().getFrameSize().width, 640.0f);
    EXPECT_EQ(analytics.sessionsStarted, 1);
    EXPECT_TRUE(audio.calls().empty());
    EXPECT_EQ(director.getRunningScene(), menu);
    // The recorder is a local variable, so the shared pointer must be cleared before the test
    // returns.
    engine::Analytics::setShared(nullptr);
}
