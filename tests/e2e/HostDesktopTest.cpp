// The desktop host: sign-in, cloud save, billing, achievements, leaderboards
// and the overlay, reached through the host bridge as the game reaches them.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "engine/Log.h"
#include "host/local/LocalHost.h"
#include "host/local/HostFiles.h"

using engine::HostValue;
namespace fs = std::filesystem;

namespace {

// What a file holds now (any size), or nullopt.
std::optional<std::string> readBack(const std::string& path) { return host::readWholeFile(path, std::size_t{1} << 30); }

// The name carries a 64-bit random number from a generator seeded once per process, so tests
// running side by side do not share a directory. The caller removes it with remove_all as its last
// step.
std::string freshDir() {
    static std::mt19937_64 rng{std::random_device{}()};
    fs::path p = fs::temp_directory_path() / ("zq-host-" + std::to_string(rng()));
    fs::create_directories(p);
    return p.string();
}

// Keeps the host's callbacks in the order they came, so a test can compare the whole sequence. The
// language and saveString fields work the other way: they are what the callbacks answer, and a
// test may change them between calls.
struct Recorder {
    std::vector<std::string> calls;
    std::string language = "En";
    // Differs from the strings the tests put in the cloud file, so a file holding this text shows
    // that the host wrote the game's answer back.
    std::string saveString = "5;100;0;0;";
    std::vector<std::string> loaded;
};

// Joins a LocalHost to a registry bridge and a Recorder. The callbacks capture this, so a rig has
// to stay where it was built; moving it would leave them pointing at the old object.
struct HostRig {
    explicit HostRig(std::string account, std::string cloud, bool ads = true) {
        host::HostConfig config;
        config.accountDir = account;
        config.cloudFile = cloud;
        config.ads = ads;
        // The last number is the steps needed: ACH_STEPS unlocks at 3, while ACH_ONE has no steps
        // and is unlocked in one call.
        config.achievements = {{"ACH_STEPS", "Steps", 3}, {"ACH_ONE", "One", 0}};
        config.leaderboards = {{"LB_ARCADE", "Arcade"}};
        // The place in this list is the index getPriceWithString takes, and the two prices are the
        // dollar and the euro text between which the language chooses.
        config.products = {{"pack1", 2000, "$0.99", "0,99 €"}, {"pack2", 5000, "$1.99", "1,99 €"}};
        host::HostCallbacks cb;
        cb.loginSucceeded = [this] { rec.calls.push_back("login"); };
        cb.logoutSucceeded = [this] { rec.calls.push_back("logout"); };
        // The number is the outcome: in the purchase test 1 is bought, 0 is cancelled and 2 is a
        // product the list does not hold.
        cb.purchaseResult = [this](int r, const std::string& id) {
            rec.calls.push_back("purchase " + std::to_string(r) + " " + id);
        };
        // A fixed answer that ignores what was loaded, so no real merge happens here.
        cb.returnSaveString = [this] { return rec.saveString; };
        cb.dataLoaded = [this](const std::string& s) {
            rec.calls.push_back("dataLoaded");
            rec.loaded.push_back(s);
        };
        cb.languageLabel = [this] { return rec.language; };
        cb.setBackground = [this](bool on) { rec.calls.push_back(on ? "background" : "foreground"); };
        host = std::make_unique<host::LocalHost>(config, cb);
        host->install(bridge);
    }
    // Class, method and JNI signature together pick the function. Most callers drop the result;
    // those that dereference it need the method to be registered and std::get to name the type it
    // returns, or std::get throws.
    std::optional<HostValue> call(const std::string& method, const std::string& sig, std::vector<HostValue> args = {}) {
        return bridge.callStatic(host::kHostClass, method, sig, args);
    }
    Recorder rec;
    engine::RegistryHostBridge bridge;
    // Declared last and so destroyed first, while the recorder and the bridge it was given still
    // exist.
    std::unique_ptr<host::LocalHost> host;
};

}  // namespace

// Steps through the frames one at a time: the first answers the sign-in, the second hands over the
// cloud save, and by the third the game's own string is in the cloud file.
TEST(HostDesktop, SignInIsAnsweredAFrameLaterAndThenTheCloudSaveArrives) {
    std::string dir = freshDir();
    // In place before the sign-in, so there is something to load; the exact text must come out
    // again in rec.loaded.
    host::writeWholeFileAtomically(dir + "/cloud.txt", "35;412;1;17;");
    HostRig rig(dir + "/account", dir + "/cloud.txt");
    EXPECT_EQ(std::get<bool>(*rig.call("gameServicesIsSignedIn", "()Z")), false);

    rig.call("gameServicesSignIn", "()V");
    EXPECT_TRUE(rig.rec.calls.empty()) << "nothing is answered inside the game's own call";
    rig.host->beginFrame();
    EXPECT_EQ(rig.rec.calls, std::vector<std::string>{"login"});
    EXPECT_EQ(std::get<bool>(*rig.call("gameServicesIsSignedIn", "()Z")), true);
    rig.host->beginFrame();
    EXPECT_EQ(rig.rec.calls, (std::vector<std::string>{"login", "dataLoaded"}));
    EXPECT_EQ(rig.rec.loaded.back(), "35;412;1;17;");
    // Then the cloud keeps the merge: what the game answers after loading.
    rig.host->beginFrame();
    // The file goes from 35;412;1;17; to 5;100;0;0; because the recorder answers its fixed string;
    // a real game would answer with the merged values.
    EXPECT_EQ(*readBack(dir + "/cloud.txt"), rig.rec.saveString);

    rig.call("gameServicesSignOut", "()V");
    rig.host->beginFrame();
    EXPECT_EQ(rig.rec.calls.back(), "logout");
    EXPECT_EQ(std::get<bool>(*rig.call("gameServicesIsSignedIn", "()Z")), false);
    fs::remove_all(dir);
}

// Two account directories with one cloud file between them play two machines of the same player.
TEST(HostDesktop, CloudSaveIsWrittenOnlyWhileSignedInAndReachesAnotherMachine) {
    std::string dir = freshDir();
    std::string cloud = dir + "/shared-cloud.txt";
    {
        HostRig a(dir + "/a", cloud);
        // The call goes through the bridge as usual but must not even create the file.
        a.call("updateState", "(Ljava/lang/String;)V", {std::string("1;2;")});
        EXPECT_FALSE(fs::exists(cloud)) << "signed out: no cloud save";
        a.call("gameServicesSignIn", "()V");
        a.host->beginFrame();  // signed in
        a.host->beginFrame();  // empty cloud handed over
        // A cloud file that does not exist is still reported, as one empty string, so the game
        // hears that loading is over.
        EXPECT_EQ(a.rec.loaded, std::vector<std::string>{""});
        // Differs from the recorder's saveString, so the next line can only pass if this very
        // string was written, and within the call, since no frame runs in between.
        a.call("updateState", "(Ljava/lang/String;)V", {std::string("80;150;1;9;")});
        EXPECT_EQ(*readBack(cloud), "80;150;1;9;");
    }
    // A second data directory, already signed in at launch, gets it on its first frame.
    host::writeWholeFileAtomically(dir + "/b/account.txt", "signed-in 1\n");
    HostRig b(dir + "/b", cloud);
    // Takes up the sign-in stored in account.txt. Nothing reaches the game until beginFrame, and
    // one frame is enough because there is no login to answer first.
    b.host->start();
    EXPECT_TRUE(b.rec.loaded.empty());
    b.host->beginFrame();
    ASSERT_EQ(b.rec.loaded.size(), 1u);
    EXPECT_EQ(b.rec.loaded[0], "80;150;1;9;");
    fs::remove_all(dir);
}

// Follows one purchase to each of its three ends. The overlay reacts to touches at once, but the
// game hears of it only from beginFrame.
TEST(HostDesktop, PurchaseIsConfirmedOrCancelledInTheOverlayAndAnsweredAfterTheGameIsBack) {
    std::string dir = freshDir();
    HostRig rig(dir + "/account", dir + "/cloud.txt");
    rig.call("purchaseItem", "(Ljava/lang/String;)V", {std::string("pack1")});
    ASSERT_TRUE(rig.host->overlay().visible());
    EXPECT_EQ(rig.host->overlay().current()->kind, "purchase");
    // The text is put together from the product's entry, here 2000 coins and its dollar price, as
    // the recorder's language is En.
    EXPECT_NE(rig.host->overlay().current()->lines[0].text.find("2000 coins for $0.99"), std::string::npos);
    rig.host->beginFrame();
    EXPECT_EQ(rig.rec.calls, std::vector<std::string>{"background"});

    // A finger that slides off the button buys nothing; one that lifts on it buys.
    engine::Vec2 buy{host::kConfirmButton.midX(), host::kConfirmButton.midY()};
    // Press and release must both fall on the button. The release at 160, 300 is outside it, so
    // the panel stays open and no result is queued.
    rig.host->overlay().touchDown(buy);
    rig.host->overlay().touchUp({160, 300});
    EXPECT_TRUE(rig.host->overlay().visible());
    rig.host->overlay().touchDown(buy);
    rig.host->overlay().touchUp(buy);
    EXPECT_FALSE(rig.host->overlay().visible());
    rig.host->beginFrame();
    // The order matters: the game is told it is in the foreground before it gets the purchase
    // result.
    EXPECT_EQ(rig.rec.calls, (std::vector<std::string>{"background", "foreground", "purchase 1 pack1"}));

    rig.rec.calls.clear();
    rig.call("purchaseItem", "(Ljava/lang/String;)V", {std::string("pack2")});
    // The panel opens and closes with no frame in between, yet the next frame still reports both
    // background and foreground, in that order, before the cancelled result.
    rig.host->overlay().back();  // the back key cancels
    rig.host->beginFrame();
    EXPECT_EQ(rig.rec.calls, (std::vector<std::string>{"background", "foreground", "purchase 0 pack2"}));

    rig.rec.calls.clear();
    // Without a matching product no panel opens, so the game is not sent to the background and
    // receives only the result 2 on the next frame.
    rig.call("purchaseItem", "(Ljava/lang/String;)V", {std::string("com.example.unknown")});
    EXPECT_FALSE(rig.host->overlay().visible());
    rig.host->beginFrame();
    EXPECT_EQ(rig.rec.calls, (std::vector<std::string>{"purchase 2 com.example.unknown"}));
    fs::remove_all(dir);
}

// The same rig is asked before and after the language changes, which shows that the host asks for
// the language again and does not keep the first answer.
TEST(HostDesktop, PricesFollowTheLanguage) {
    std::string dir = freshDir();
    HostRig rig(dir + "/account", dir + "/cloud.txt");
    auto price = [&](int i) { return std::get<std::string>(*rig.call("getPriceWithString", "(I)Ljava/lang/String;", {i})); };
    EXPECT_EQ(price(0), "$0.99");
    EXPECT_EQ(price(1), "$1.99");
    rig.rec.language = "Es";
    EXPECT_EQ(price(0), "0,99 €");
    EXPECT_EQ(price(1), "1,99 €");
    // One past the last product and a negative index both give an empty string, so the game can
    // ask without knowing how many products there are.
    EXPECT_EQ(price(2), "");
    EXPECT_EQ(price(-1), "");
    fs::remove_all(dir);
}

// The first rig lives in its own block; what is checked after it comes from the files alone.
TEST(HostDesktop, AchievementsAndLeaderboardsAreKeptOnDiskWhileSignedIn) {
    std::string dir = freshDir();
    {
        HostRig rig(dir + "/account", dir + "/cloud.txt");
        rig.call("unlockAchievement", "(Ljava/lang/String;)V", {std::string("ACH_ONE")});
        EXPECT_FALSE(rig.host->account().achievement("ACH_ONE").unlocked) << "dropped while signed out";
        rig.call("gameServicesSignIn", "()V");
        rig.host->beginFrame();
        rig.call("incrementAchievement", "(Ljava/lang/String;I)V", {std::string("ACH_STEPS"), std::int32_t{2}});
        EXPECT_FALSE(rig.host->account().achievement("ACH_STEPS").unlocked);
        // 2 steps are held, so 99 more would make 101; the count stops at the 3 needed and the
        // achievement unlocks.
        rig.call("incrementAchievement", "(Ljava/lang/String;I)V", {std::string("ACH_STEPS"), std::int32_t{99}});
        // A negative step count must not take back progress: the reread below still finds 3 steps
        // and the unlock.
        rig.call("incrementAchievement", "(Ljava/lang/String;I)V", {std::string("ACH_STEPS"), std::int32_t{-4}});
        rig.call("unlockAchievement", "(Ljava/lang/String;)V", {std::string("ACH_ONE")});
        // Sends 10, 20 and so on up to 120. The list keeps the best ones, highest first, so 120 is
        // in front and, with ten kept, 30 is last; 10 and 20 drop out.
        for (int s = 1; s <= 12; ++s)
            rig.call("updateTopScoreLeaderboard", "(Ljava/lang/String;I)V", {std::string("LB_ARCADE"), std::int32_t{s * 10}});
        // The id holds a space, which is also what separates the fields of a line in these files,
        // so its score must not be stored.
        rig.call("updateTopScoreLeaderboard", "(Ljava/lang/String;I)V", {std::string("bad id"), std::int32_t{1}});
    }
    // A broken line in a file costs only that line.
    std::ofstream(dir + "/account/achievements.txt", std::ios::app) << "garbage line here\n";
    // A second account object on the same directory knows only what was saved, so it tests the
    // files and not the first rig's memory.
    host::OnlineAccount reread(dir + "/account");
    EXPECT_TRUE(reread.signedIn());
    EXPECT_EQ(reread.achievement("ACH_STEPS").steps, 3) << "capped at the total";
    EXPECT_TRUE(reread.achievement("ACH_STEPS").unlocked);
    EXPECT_TRUE(reread.achievement("ACH_ONE").unlocked);
    std::vector<int> scores = reread.scores("LB_ARCADE");
    ASSERT_EQ(scores.size(), host::OnlineAccount::kScoresKept);
    EXPECT_EQ(scores.front(), 120);
    EXPECT_EQ(scores.back(), 30);
    EXPECT_TRUE(reread.scores("bad id").empty());
    fs::remove_all(dir);
}

// Checks that background and foreground come in pairs around a run of panels, however many are
// queued in it.
TEST(HostDesktop, OverlaysSendTheGameToTheBackgroundUntilClosed) {
    std::string dir = freshDir();
    HostRig rig(dir + "/account", dir + "/cloud.txt");
    rig.call("showAchievements", "()V");
    ASSERT_TRUE(rig.host->overlay().visible());
    EXPECT_EQ(rig.host->overlay().current()->kind, "message") << "signed out: a note, not the list";
    rig.host->overlay().back();
    rig.host->beginFrame();
    EXPECT_EQ(rig.rec.calls, (std::vector<std::string>{"background", "foreground"}));

    rig.call("gameServicesSignIn", "()V");
    rig.host->beginFrame();
    rig.call("incrementAchievement", "(Ljava/lang/String;I)V", {std::string("ACH_STEPS"), std::int32_t{1}});
    rig.call("showAchievements", "()V");
    const host::OverlayPanel* panel = rig.host->overlay().current();
    ASSERT_TRUE(panel);
    // One line for each configured achievement, in the order of the configuration: the one with
    // steps shows its count, the other only its mark.
    ASSERT_EQ(panel->lines.size(), 2u);
    EXPECT_EQ(panel->lines[0].text, "Steps  1/3");
    EXPECT_EQ(panel->lines[1].mark, host::OverlayLine::Mark::Open);
    // A second panel waits for the first; the game stays in the background between them.
    rig.call("showLeaderboards", "(Ljava/lang/String;)V", {std::string("LB_ARCADE")});
    // Drops the foreground of the first panel above, so that the count at the end covers just the
    // two queued panels.
    rig.rec.calls.clear();
    rig.host->overlay().press("close");
    ASSERT_TRUE(rig.host->overlay().visible());
    EXPECT_EQ(rig.host->overlay().current()->kind, "leaderboard");
    EXPECT_EQ(rig.host->overlay().current()->title, "Arcade");
    rig.host->overlay().press("close");
    // Two frames, so that a second foreground sent late would be counted too.
    rig.host->beginFrame();
    rig.host->beginFrame();
    EXPECT_EQ(std::count(rig.rec.calls.begin(), rig.rec.calls.end(), "foreground"), 1);
    fs::remove_all(dir);
}

// Runs the same steps with ads on and off. The ad object answers getInstance and init in both
// cases, so the game needs no special path; with ads off only the panel is left out.
TEST(HostDesktop, InterstitialPlaceholderClosesWithItsButtonAndCanBeSwitchedOff) {
    std::string dir = freshDir();
    for (bool ads : {true, false}) {
        HostRig rig(dir + "/account", dir + "/cloud.txt", ads);
        auto instance = rig.bridge.callStatic(host::kAdClass, "getInstance", "()Lcom/chartboost/ChartboostManager;", {});
        ASSERT_TRUE(instance);
        // The ad calls are made on an object, so the handle that getInstance returns has to be
        // passed to callMethod.
        auto object = std::get<engine::HostObject>(*instance);
        EXPECT_TRUE(rig.bridge.callMethod(object, host::kAdClass, "init", "(Ljava/lang/String;Ljava/lang/String;)V",
                                          {std::string("a"), std::string("b")}));
        rig.bridge.callMethod(object, host::kAdClass, "showInterstitial", "()V", {});
        EXPECT_EQ(rig.host->overlay().visible(), ads);
        if (!ads) continue;
        engine::Vec2 close{host::kAdCloseButton.midX(), host::kAdCloseButton.midY()};
        rig.host->overlay().touchDown(close);
        rig.host->overlay().touchUp(close);
        EXPECT_FALSE(rig.host->overlay().visible());
    }
    fs::remove_all(dir);
}

// Reading gives nullopt both for a missing file and for one that cannot be read, but only the
// missing one may be created by a write.
TEST(HostDesktop, AFileThatExistsButCannotBeReadIsNeverWrittenOver) {
    std::string dir = freshDir();
    // A directory where the cloud file should be: it exists, and reading it fails.
    std::string cloud = dir + "/cloud.txt";
    fs::create_directories(cloud);
    std::vector<std::string> lines;
    // The listener holds lines by reference, so it has to be removed before that vector goes out
    // of scope. The refused read and the refused write add one line each, in that order.
    int listener = engine::Log::addListener([&](const std::string& l) { lines.push_back(l); });
    EXPECT_FALSE(readBack(cloud).has_value());
    EXPECT_FALSE(host::writeWholeFileAtomically(cloud, "1;2;"));
    engine::Log::removeListener(listener);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("is not a regular file; it is kept as it is"), std::string::npos);
    EXPECT_NE(lines[1].find("is not written over"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(cloud));
    // A file that is simply missing is written as usual.
    EXPECT_FALSE(readBack(dir + "/new.txt").has_value());
    EXPECT_TRUE(host::writeWholeFileAtomically(dir + "/new.txt", "1;2;"));
    fs::remove_all(dir);
}

namespace {

// Reads directly, without the host's own reader and its size limit, so it can check files the host
// refuses. A missing file gives an empty string, and anything past the given number of bytes is
// cut off.
std::string rawBytes(const std::string& path, std::size_t most = 1 << 20) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(most, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(most));
    // A file shorter than the buffer makes read fail, but gcount still tells how many bytes
    // arrived.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// Linux gives ru_maxrss in KiB. It is the highest value the process has reached and does not fall
// when memory is freed, so a difference shows growth beyond the earlier peak.
long peakMemoryKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

// The save string is 13 bytes and the padding 65536, so the file is 65549 bytes, just past the
// limit. Its 9000 coins must outlast a game that was never given them and goes on saving 100.
TEST(HostDesktop, ACloudSaveTooBigToLoadIsNeverWrittenOver) {
    // A higher save string followed by padding that takes it past the limit.
    const std::string padded = "35;9000;1;17;" + std::string(host::LocalHost::kMaxSaveStringBytes, ' ');
    std::string dir = freshDir();
    std::string cloud = dir + "/cloud.txt";
    std::ofstream(cloud, std::ios::binary) << padded;
    // The account directory does not exist yet; the test counts on the writer to make it.
    host::writeWholeFileAtomically(dir + "/account/account.txt", "signed-in 1\n");
    std::vector<std::string> lines;
    int listener = engine::Log::addListener([&](const std::string& l) { lines.push_back(l); });
    HostRig rig(dir + "/account", cloud);
    rig.host->start();
    rig.host->beginFrame();
    rig.host->beginFrame();
    EXPECT_TRUE(rig.rec.loaded.empty()) << "refused, so not handed to the game";
    // Each of these would normally replace the cloud file. Three in a row also show that the
    // refusal is logged once.
    for (int i = 0; i < 3; ++i) rig.call("updateState", "(Ljava/lang/String;)V", {std::string("5;100;0;0;")});
    engine::Log::removeListener(listener);
    EXPECT_EQ(rawBytes(cloud), padded);
    auto count = [&](const std::string& part) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_EQ(count("more than the 65536 it may hold; it is kept as it is"), 1);
    EXPECT_EQ(count("is not written over"), 1) << "said once, not at every updateState";
    fs::remove_all(dir);
}

// Covers both places where the host reads a file whole, the cloud save and the achievements, by
// memory used and by what is left on disk.
TEST(HostDesktop, HugeHostFilesAreReadOnlyUpToTheirLimit) {
    std::string dir = freshDir();
    std::string cloud = dir + "/cloud.txt";
    std::string achievements = dir + "/account/achievements.txt";
    fs::create_directories(dir + "/account");
    // Sparse files: a gigabyte that costs no disk, but would cost memory if read whole.
    for (const std::string& path : {cloud, achievements}) {
        std::ofstream(path, std::ios::binary) << "ACH_ONE 1 1\n";
        // Growing the file adds zero bytes after the 12 bytes of text, up to 1 GiB.
        fs::resize_file(path, std::uintmax_t{1} << 30);
    }
    host::writeWholeFileAtomically(dir + "/account/account.txt", "signed-in 1\n");
    long before = peakMemoryKiB();
    HostRig rig(dir + "/account", cloud);
    rig.host->start();
    rig.host->beginFrame();
    // The bound is 64 MiB, a sixteenth of one of the files, so reading either of them whole would
    // go over it.
    EXPECT_LT(peakMemoryKiB() - before, 64 * 1024) << "KiB more at the peak";
    EXPECT_TRUE(rig.rec.loaded.empty());
    // The file begins with a valid line that unlocks ACH_ONE. It must not count, because a file
    // over the limit is refused whole and not read up to the limit.
    EXPECT_FALSE(rig.host->account().achievement("ACH_ONE").unlocked);
    // These two calls would normally rewrite the achievements and the cloud file; both must keep
    // their size and their first line.
    rig.call("unlockAchievement", "(Ljava/lang/String;)V", {std::string("ACH_STEPS")});
    rig.call("updateState", "(Ljava/lang/String;)V", {std::string("5;100;0;0;")});
    for (const std::string& path : {cloud, achievements}) {
        EXPECT_EQ(fs::file_size(path), std::uintmax_t{1} << 30) << path;
        EXPECT_EQ(rawBytes(path, 12), "ACH_ONE 1 1\n") << path;
    }
    fs::remove_all(dir);
}

// Three writers replace one file at the same time while a fourth thread keeps reading it. Each
// copy can be checked by itself, so the reader needs no lock.
TEST(HostDesktop, WritersSharingOneFileNeverSeeEachOthersHalfWrites) {
    std::string dir = freshDir();
    std::string shared = dir + "/cloud.txt";
    constexpr int kWriters = 3, kWrites = 150;
    // For writer 1 and round 7 this is 8192 times the letter b followed by 7, so bytes from two
    // writers would show as a second letter inside the run.
    auto content = [](int writer, int i) { return std::string(8192, static_cast<char>('a' + writer)) + std::to_string(i); };
    std::atomic<int> failedWrites{0}, badReads{0}, running{kWriters};
    // Written before any thread starts, as the reader would otherwise find no file and count the
    // empty result as a bad read.
    ASSERT_TRUE(host::writeWholeFileAtomically(shared, content(0, 0)));
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < kWrites; ++i)
                if (!host::writeWholeFileAtomically(shared, content(w, i))) ++failedWrites;
            --running;
        });
    // A reader sees an old or a new copy, never an empty or a mixed one.
    threads.emplace_back([&] {
        while (running > 0) {
            std::string seen = rawBytes(shared);
            // The size is tested first, so an empty read fails before its first character is
            // looked at. In a whole copy the first different character, a digit, stands at exactly
            // 8192.
            bool whole = seen.size() > 8192 && seen.find_first_not_of(seen[0], 0) == 8192;
            if (!whole) ++badReads;
        }
    });
    // The threads use the counters by reference, so they are joined before the totals are read.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failedWrites, 0);
    EXPECT_EQ(badReads, 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary file left";
    fs::remove_all(dir);
}

// Account files may hold numbers that do not fit an int and lines the host cannot parse. The first
// are clamped, the second must survive a rewrite word for word.
TEST(HostDesktop, AccountLinesOutOfRangeAreSaturatedAndOthersKeptAsTheyWere) {
    std::string dir = freshDir();
    std::string account = dir + "/account";
    // None of these is a plain id, whole number and flag: one has a fraction, one an extra field
    // and one a single word.
    const std::vector<std::string> otherAchievementLines = {"ACH_HALF 1.5 1", "ACH_NOTE 3 1 from-the-beta", "garbage"};
    fs::create_directories(account);
    std::ofstream(account + "/account.txt") << "signed-in 1\n";
    std::ofstream ach(account + "/achievements.txt");
    ach << "ACH_BIG 99999999999 1\nACH_NEG -4 0\nACH_FLAG 2 7\n";
    for (const std::string& l : otherAchievementLines) ach << l << "\n";
    // Closed by hand because the rig below reads the file while this stream is still in scope; the
    // unnamed streams close at the end of their statement.
    ach.close();
    std::ofstream(account + "/leaderboards.txt") << "LB_ARCADE 99999999999\nLB_ARCADE -99999999999\nLB_ARCADE x\n";

    struct Case {
        const char* id;
        int steps;
        bool unlocked;
    };
    // 99999999999 becomes INT_MAX, -4 becomes 0, and a flag of 7 counts as unlocked like any other
    // number that is not zero.
    const Case cases[] = {{"ACH_BIG", INT_MAX, true}, {"ACH_NEG", 0, false}, {"ACH_FLAG", 2, true}};
    {
        HostRig rig(account, dir + "/cloud.txt");
        for (const Case& c : cases) {
            EXPECT_EQ(rig.host->account().achievement(c.id).steps, c.steps) << c.id;
            EXPECT_EQ(rig.host->account().achievement(c.id).unlocked, c.unlocked) << c.id;
        }
        // The two numbers are clamped at either end of int and sorted from high to low; the line
        // with x gives no score.
        EXPECT_EQ(rig.host->account().scores("LB_ARCADE"), (std::vector<int>{INT_MAX, INT_MIN}));
        // Both files are written again, and nothing they held is lost.
        rig.call("incrementAchievement", "(Ljava/lang/String;I)V", {std::string("ACH_BIG"), std::int32_t{1}});
        rig.call("unlockAchievement", "(Ljava/lang/String;)V", {std::string("ACH_ONE")});
        rig.call("updateTopScoreLeaderboard", "(Ljava/lang/String;I)V", {std::string("LB_ARCADE"), std::int32_t{7}});
    }
    std::string written = *readBack(account + "/achievements.txt");
    // The added line break makes sure the line ends where it did, with nothing appended.
    for (const std::string& l : otherAchievementLines) EXPECT_NE(written.find(l + "\n"), std::string::npos) << l;
    EXPECT_NE(readBack(account + "/leaderboards.txt")->find("LB_ARCADE x\n"), std::string::npos);
    host::OnlineAccount reread(account);
    for (const Case& c : cases) EXPECT_EQ(reread.achievement(c.id).unlocked, c.unlocked) << c.id;
    // One step was added to a count already at INT_MAX; it has to stay there and not wrap round to
    // a negative number.
    EXPECT_EQ(reread.achievement("ACH_BIG").steps, INT_MAX) << "never lowered";
    EXPECT_TRUE(reread.achievement("ACH_ONE").unlocked);
    // The new 7 takes its place between the two clamped scores, which were themselves written and
    // read back.
    EXPECT_EQ(reread.scores("LB_ARCADE"), (std::vector<int>{INT_MAX, 7, INT_MIN}));
    fs::remove_all(dir);
}
