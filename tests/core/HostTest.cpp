// The ad network's manager and the host callbacks, through the desktop registry.
#include "CoreFixture.h"
#include "app/HostCallbacks.h"

class CoreHost : public CoreTest {};

TEST_F(CoreHost, AdManagerForwardsToTheHostObject) {
    auto object = std::make_shared<int>(1);
    std::vector<std::string> seen;
    host.registerStatic(ChartboostManager::kClass, "getInstance", "()Lcom/chartboost/ChartboostManager;",
                        [&](auto&) { return engine::HostValue{engine::HostObject{object}}; });
    auto record = [&](const char* name) {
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
    host.clearCalls();
    ads->init("a", "b");
    ads->startSession();
    ads->showInterstitial();
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(CoreHost, CallbacksReachTheGame) {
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
