// The game's native library inside a real Java virtual machine: the JVM loads
// the library (running its load hook), the library calls the host class's
// static methods through the JNI host bridge, and the host's native callbacks
// reach the game. Run once with the full host classes (JniFullHost.*) and
// once with a host class that lacks methods (JniSparseHost.*).
#include <jni.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ChartboostManager.h"
#include "app/HostMethods.h"
#include "core/GameManager.h"
#include "core/ServiceIds.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "host/jni/JniHostBridge.h"

namespace {

// Set by main from the command line before the virtual machine starts, and only read afterwards.
std::string gClassPath;
std::string gLibrary;
JavaVM* gVm = nullptr;
// A JNIEnv is valid just on the thread it belongs to. The tests use this one directly, so they
// must run on the thread that called startJvm.
JNIEnv* gEnv = nullptr;
// Stays empty when the library was loaded. SetUp compares it with "", so a failed load makes each
// test fail with this text as the reason.
std::string gLoadError;

// Returns false only when no virtual machine could be created. A missing host class or a failed
// load still returns true and leaves its reason in gLoadError, so that it shows up as test
// failures.
bool startJvm() {
    // The option below points into this string, so it must live until JNI_CreateJavaVM has
    // returned.
    std::string cp = "-Djava.class.path=" + gClassPath;
    JavaVMOption options[2];
    options[0].optionString = cp.data();
    // Makes the virtual machine check the JNI calls it gets, which brings out wrong use that could
    // otherwise pass unnoticed. The cast is needed because optionString is not const.
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    // An option the virtual machine does not know makes the start fail instead of being skipped
    // silently.
    args.ignoreUnrecognized = JNI_FALSE;
    if (JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&gEnv), &args) != JNI_OK) return false;

    // The host class loads the library, as the activity does: the JVM runs the load hook.
    jclass host = gEnv->FindClass("com/trelvangames/Zipquarry");
    if (!host) {
        // A failed FindClass leaves a Java exception pending, and further JNI calls are not
        // allowed until it is cleared.
        gEnv->ExceptionClear();
        gLoadError = "no host class on " + gClassPath;
        return true;
    }
    jmethodID load = gEnv->GetStaticMethodID(host, "loadLibrary", "(Ljava/lang/String;)V");
    jstring path = gEnv->NewStringUTF(gLibrary.c_str());
    gEnv->CallStaticVoidMethod(host, load, path);
    if (gEnv->ExceptionCheck()) {
        gEnv->ExceptionDescribe();
        gEnv->ExceptionClear();
        gLoadError = "System.load failed for " + gLibrary;
    }
    // This code was not called from Java, so there is no return to Java that would free the local
    // references. They are released by hand here and in the helpers below.
    gEnv->DeleteLocalRef(path);
    gEnv->DeleteLocalRef(host);
    return true;
}

// Gives each test an empty store, a reset GameManager and an empty record of host calls. The
// virtual machine and the loaded library are shared by all tests of the run, so static state on
// the Java side outlives a test.
class JvmTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(gVm, nullptr);
        ASSERT_EQ(gLoadError, "");
        // The process id and the test name keep the stores of tests running side by side apart.
        dir_ = std::filesystem::temp_directory_path() / ("zq-jni-" + std::to_string(::getpid()) + "-" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        ASSERT_TRUE(engine::KeyValueStore::shared().open((dir_ / "store.sqlite").string()));
        engine::Log::setEchoToStderr(false);
        // The listener holds this fixture, so TearDown must remove it before the fixture is
        // destroyed.
        listener_ = engine::Log::addListener([this](const std::string& line) { logLines.push_back(line); });
        gm = GameManager::singleton();
        gm->resetForTests();
        // Throws away calls recorded before the test body, such as any made by the reset, so that
        // tests can compare the whole record.
        takeCalls();
    }
    void TearDown() override {
        engine::Log::removeListener(listener_);
        // The store is closed before its directory is deleted. The error code keeps a failed
        // delete from throwing.
        engine::KeyValueStore::shared().close();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // Returns a new local reference on each call, which the caller should delete when done.
    jclass hostClass() {
        jclass c = gEnv->FindClass("com/trelvangames/Zipquarry");
        EXPECT_NE(c, nullptr);
        return c;
    }

    // The host's record of the static calls since the last take.
    std::vector<std::string> takeCalls() {
        jclass c = hostClass();
        // The signature means no arguments and an array of strings as the result. Taking also
        // empties the record, so two takes in a row do not see the same call twice.
        jmethodID take = gEnv->GetStaticMethodID(c, "takeCalls", "()[Ljava/lang/String;");
        auto array = static_cast<jobjectArray>(gEnv->CallStaticObjectMethod(c, take));
        EXPECT_FALSE(gEnv->ExceptionCheck());
        std::vector<std::string> out;
        const jsize n = gEnv->GetArrayLength(array);
        for (jsize i = 0; i < n; ++i) {
            auto s = static_cast<jstring>(gEnv->GetObjectArrayElement(array, i));
            out.push_back(JniHostBridge::toString(gEnv, s));
            // Freed inside the loop, so that a long record does not pile up one local reference
            // per entry.
            gEnv->DeleteLocalRef(s);
        }
        gEnv->DeleteLocalRef(array);
        gEnv->DeleteLocalRef(c);
        return out;
    }

    // Changes a switch in the host class. The field is static, so a test that sets one puts it
    // back for the tests after it.
    void setStaticBoolean(const char* field, bool value) {
        jclass c = hostClass();
        gEnv->SetStaticBooleanField(c, gEnv->GetStaticFieldID(c, field, "Z"), value ? JNI_TRUE : JNI_FALSE);
        gEnv->DeleteLocalRef(c);
    }

    // Compares whole lines, so a text that is only part of a logged line does not count.
    bool logged(const std::string& line) const {
        for (const auto& l : logLines) if (l == line) return true;
        return false;
    }

    GameManager* gm = nullptr;
    std::vector<std::string> logLines;

private:
    std::filesystem::path dir_;
    int listener_ = 0;
};

class JniFullHost : public JvmTest {};
class JniSparseHost : public JvmTest {};

}  // namespace

TEST_F(JniFullHost, LoadHookReportsVersionOnePointFourAndInstallsTheBridge) {
    // The hook is called by hand here, after the virtual machine already ran it on loading. The
    // version number has the major part in the high 16 bits and the minor part in the low ones:
    // 0x00010004 is 1.4.
    EXPECT_EQ(JNI_OnLoad(gVm, nullptr), 0x00010004);
    auto* bridge = dynamic_cast<JniHostBridge*>(&engine::HostBridge::shared());
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->vm(), gVm);
}

// Calls each host method through the game's own functions, then compares the full record. Order,
// text, negative numbers and the number of calls must all match.
TEST_F(JniFullHost, StaticMethodsReceiveTheirArguments) {
    const std::string a = ACH_QUICK_WIN, b = LEADERBOARD_MINIGAME_7;
    gm->googleLogin();
    gm->googleLogout();
    EXPECT_TRUE(gm->googleIsConnected());
    gm->unlockAchievement(ACH_QUICK_WIN);
    gm->incrementAchievement(ACH_QUICK_WIN, 7);
    gm->updateTopScoreLeaderboard(LEADERBOARD_MINIGAME_7, -12);
    gm->showAchievements();
    gm->showLeaderboards(LEADERBOARD_MINIGAME_7);
    gm->updateState();
    HostMethods::purchaseItem("coins_pack_2");
    // The bytes are the euro sign in UTF-8, which shows that text outside ASCII comes through the
    // bridge unchanged.
    EXPECT_EQ(HostMethods::getPriceWithString(0), "0,99 \xE2\x82\xAC");
    EXPECT_EQ(HostMethods::getPriceWithString(1), "1.99 $");
    EXPECT_EQ(HostMethods::getPriceWithString(9), "") << "a null price reads as empty";
    const std::vector<std::string> expected = {
        "gameServicesSignIn()",
        "gameServicesSignOut()",
        "gameServicesIsSignedIn()",
        "unlockAchievement(" + a + ")",
        "incrementAchievement(" + a + ",7)",
        "updateTopScoreLeaderboard(" + b + ",-12)",
        "showAchievements()",
        "showLeaderboards(" + b + ")",
        "updateState(" + gm->createSaveString() + ")",
        "purchaseItem(coins_pack_2)",
        "getPriceWithString(0)",
        "getPriceWithString(1)",
        "getPriceWithString(9)",
    };
    EXPECT_EQ(takeCalls(), expected);

    // The first answer was true, so a false one proves that the value comes from the host and is
    // not a fixed default.
    setStaticBoolean("signedIn", false);
    EXPECT_FALSE(gm->googleIsConnected());
    setStaticBoolean("signedIn", true);
}

// The host notes the call before it throws. The exception must be cleared on the native side, or
// the sign-in that follows could not be made.
TEST_F(JniFullHost, AHostMethodThatThrowsDoesNotStopTheGame) {
    setStaticBoolean("throwOnShowAchievements", true);
    gm->showAchievements();
    setStaticBoolean("throwOnShowAchievements", false);
    EXPECT_FALSE(gEnv->ExceptionCheck());
    gm->googleLogin();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"showAchievements()", "gameServicesSignIn()"}));
}

// Adding coins sends the state once. Marking a game as played sends an achievement step and then
// the state again, which makes three calls.
TEST_F(JniFullHost, GameProgressReachesTheHost) {
    gm->addCoins(5);
    gm->setCurrentGameId(3);
    gm->saveGameHasBeenPlayed();
    const std::vector<std::string> calls = takeCalls();
    ASSERT_EQ(calls.size(), 3u);
    // The second field holds the coins: the 100 of a fresh game plus the 5 added.
    EXPECT_EQ(calls[0], "updateState(0;105;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;)");
    EXPECT_EQ(calls[1], "incrementAchievement(" + std::string(ACH_ALL_MINIGAMES_PLAYED) + ",1)");
    EXPECT_EQ(calls[2], "updateState(" + gm->createSaveString() + ")");
}

TEST_F(JniFullHost, AdManagerForwardsToTheHostsAdObject) {
    ChartboostManager* ads = ChartboostManager::getInstance();
    // The first getInstance() in the process may itself reach the host, so its calls are dropped
    // before the reset that is measured.
    takeCalls();
    ads->resetForTests();  // fetches the host object once more, as at start-up
    ASSERT_TRUE(ads->hasHostObject());
    ads->init(ZQ_SETTING_AD_APP_ID, ZQ_SETTING_AD_APP_SIGNATURE);
    ads->startSession();
    ads->showInterstitial();
    ads->showInterstitial();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{
                               "ad getInstance()",
                               "ad init(" + std::string(ZQ_SETTING_AD_APP_ID) + "," + ZQ_SETTING_AD_APP_SIGNATURE + ")",
                               "ad startSession()",
                               "ad showInterstitial()",
                               "ad showInterstitial()",
                           }));
}

// Runs the other direction: Java calls the library's native methods, and the effects are read from
// GameManager and the log.
TEST_F(JniFullHost, NativeCallbacksReachTheGame) {
    jclass c = hostClass();
    jmethodID exercise = gEnv->GetStaticMethodID(c, "exerciseCallbacks", "()Ljava/lang/String;");
    auto answer = static_cast<jstring>(gEnv->CallStaticObjectMethod(c, exercise));
    ASSERT_FALSE(gEnv->ExceptionCheck());
    EXPECT_EQ(JniHostBridge::toString(gEnv, answer), gm->createSaveString());
    gEnv->DeleteLocalRef(answer);
    gEnv->DeleteLocalRef(c);

    EXPECT_EQ(gm->getArcadeModeRecord(), 35);
    EXPECT_EQ(gm->getCoins(), 412);
    EXPECT_TRUE(gm->getGamePlayed(1));
    EXPECT_EQ(gm->getGameRecord(1), 17);
    EXPECT_TRUE(logged("saveData ended before expected"));
    EXPECT_TRUE(logged("saveData -------- LOAD EMPTY")) << "a null text reads as empty";
    EXPECT_TRUE(logged("resultOfPurchaseOperation: result 1 for coins_pack_1"));
    EXPECT_TRUE(logged("resultOfPurchaseOperation: result 0 for "));
    // Sending merged data back would show up here as an updateState call.
    EXPECT_TRUE(takeCalls().empty()) << "merging sends nothing back";
}

// The host class of this run has few of the methods. A lookup that fails must give false or an
// empty text and leave no exception pending.
TEST_F(JniSparseHost, MissingMethodsAreSkipped) {
    EXPECT_EQ(JNI_OnLoad(gVm, nullptr), 0x00010004);
    EXPECT_FALSE(gm->googleIsConnected()) << "a method of another signature is not the one looked up";
    EXPECT_EQ(HostMethods::getPriceWithString(0), "");
    gm->googleLogin();
    gm->showAchievements();
    gm->addCoins(10);
    // A fresh game starts with 100 coins, so 10 more make 110.
    EXPECT_EQ(gm->getCoins(), 110) << "without the cloud save the local store still keeps the coins";
    gm->unlockAchievement(ACH_COINS_3000);
    // One entry shows both sides: the method that exists is still called, and the missing ones
    // before it left nothing behind.
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"unlockAchievement(" + std::string(ACH_COINS_3000) + ")"});
    EXPECT_FALSE(gEnv->ExceptionCheck());
}

// Without a host object the ad calls must do nothing, and the failed class lookup must not leave
// its exception pending.
TEST_F(JniSparseHost, WithoutTheAdClassNoAdCallIsMade) {
    ChartboostManager* ads = ChartboostManager::getInstance();
    ads->resetForTests();
    EXPECT_FALSE(ads->hasHostObject());
    ads->init("a", "b");
    ads->startSession();
    ads->showInterstitial();
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_FALSE(gEnv->ExceptionCheck());
}

TEST_F(JniSparseHost, NativeCallbacksAreStillExported) {
    jclass c = hostClass();
    jmethodID loaded = gEnv->GetStaticMethodID(c, "dataLoaded", "(Ljava/lang/String;)V");
    // The text stops after two fields, far short of a full save, yet the coins in the second field
    // are still taken over.
    jstring text = gEnv->NewStringUTF("1;200;");
    gEnv->CallStaticVoidMethod(c, loaded, text);
    ASSERT_FALSE(gEnv->ExceptionCheck());
    EXPECT_EQ(gm->getCoins(), 200);
    gEnv->DeleteLocalRef(text);
    gEnv->DeleteLocalRef(c);
}

// --classpath=DIR --library=PATH, then the usual GoogleTest flags.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // GoogleTest has already removed its own flags from argv. The numbers 12 and 10 below are the
    // lengths of the two prefixes, so what remains is the path alone.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--classpath=", 12) == 0) gClassPath = argv[i] + 12;
        if (std::strncmp(argv[i], "--library=", 10) == 0) gLibrary = argv[i] + 10;
    }
    // Both paths are required. Code 2 means wrong use and code 1 a virtual machine that did not
    // start, so either can be told from a bad command line or a bad setup before any test runs.
    if (gClassPath.empty() || gLibrary.empty()) {
        std::fprintf(stderr, "usage: %s --classpath=DIR --library=PATH [gtest flags]\n", argv[0]);
        return 2;
    }
    // Has to come before the tests, as their SetUp expects the virtual machine and the load result
    // to be there.
    if (!startJvm()) {
        std::fprintf(stderr, "could not start the Java virtual machine\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
