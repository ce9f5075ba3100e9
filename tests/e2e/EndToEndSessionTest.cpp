// End-to-end: how a run of the real zipquarry executable begins and ends on
// its data folder. After any normal end (the time is up, a signal asks it
// to stop) the progress is all in UserDefault.sqlite, the one file the
// documentation names; one game at a time holds a folder; a write of the
// host's cut short by a kill leaves nothing behind after the next start;
// and a recording of a bot's run plays the very same run again.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "E2eSupport.h"

extern char** environ;

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// With --seed 17 the bot wins the flies at about 2.3 s: 100 coins become 101.
const std::vector<std::string> kBotWinsTheFlies = {"--no-ads", "--seed", "17", "--autoplay"};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The coins in a store file read alone, straight through SQLite (no log beside it).
std::optional<long long> coinsInCopyOf(const std::string& store) {
    const std::string alone = freshDir("store-copy") + "/UserDefault.sqlite";
    fs::copy_file(store, alone);
    return rawCoins(alone);
}

// The coins of the last save string the game sent (its updateState calls), or -1.
long long lastCoinsSent(const std::string& tracePath) {
    long long coins = -1;
    for (const TraceLine& l : readTrace(tracePath)) {
        if (l.kind != "host" || l.body["method"].str() != "updateState") continue;
        const std::string s = l.body["args"][0].str();
        const std::size_t a = s.find(';'), b = s.find(';', a + 1);
        if (a != std::string::npos && b != std::string::npos) coins = std::stoll(s.substr(a + 1, b - a - 1));
    }
    return coins;
}

// A trace with the addresses the game logs (they differ from run to run) blanked out.
std::string withoutAddresses(std::string text) {
    for (std::size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2)) {
        std::size_t end = at + 2;
        while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end]))) ++end;
        text.erase(at + 2, end - at - 2);
    }
    return text;
}

// What the store left in the data folder besides UserDefault.sqlite itself.
std::vector<std::string> storeLeftovers(const std::string& data) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(data)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("UserDefault.sqlite", 0) == 0 && name != "UserDefault.sqlite") out.push_back(name);
    }
    return out;
}

// A game running in the background of the test.
struct RunningGame {
    pid_t pid = -1;
    std::string trace, stderrPath;

    RunningGame(const std::string& dataDir, const std::vector<std::string>& args) {
        const std::string work = freshDir("running");
        trace = work + "/trace.jsonl";
        stderrPath = work + "/stderr.txt";
        std::vector<std::string> argv = {ZQ_EXECUTABLE, "--headless", "--trace", trace, "--data-dir", dataDir};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                        std::string("ZIPQUARRY_ASSETS=") + ZQ_ASSETS_DIR};
        for (char** e = environ; *e; ++e) env.push_back(*e);  // the first of a name wins
        std::vector<char*> cargv, cenv;
        for (std::string& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        for (std::string& e : env) cenv.push_back(e.data());
        cenv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RunningGame() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // Waits (up to a minute) for a trace line holding `fragment`.
    bool traced(const std::string& fragment) const {
        for (int i = 0; i < 600; ++i) {
            if (readFile(trace).find(fragment) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // The raw wait status.
    int stop(int signal) {
        ::kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
};

}  // namespace

TEST(E2ESession, AfterTheRunEndsTheStoreAloneHoldsTheProgress) {
    const std::vector<std::vector<std::string>> ends = {{"--seconds", "3"}, {"--frames", "180"}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end[0]);
        const std::string data = freshDir("clean-exit");
        std::vector<std::string> args = kBotWinsTheFlies;
        args.insert(args.end(), end.begin(), end.end());
        GameRun run = runGame(data, args);
        ASSERT_EQ(run.status, 0) << run.stderrText;
        ASSERT_TRUE(run.find("host", "method", "updateState")) << "the bot no longer wins the flies by 3 s";
        EXPECT_EQ(storeLeftovers(data), std::vector<std::string>{}) << "the log is folded back at exit";
        EXPECT_EQ(coinsInCopyOf(data + "/UserDefault.sqlite"), 101) << "the file alone holds the coin won";
    }
}

TEST(E2ESession, ASignalAskingToStopEndsTheRunCleanly) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string data = freshDir("signal-exit");
        std::vector<std::string> args = kBotWinsTheFlies;
        args.insert(args.end(), {"--seconds", "100000"});
        RunningGame game(data, args);
        ASSERT_GT(game.pid, 0);
        ASSERT_TRUE(game.traced("\"updateState\"")) << readFile(game.stderrPath);
        const int status = game.stop(signal);
        // Whoever sent it sees the program end by that signal, after it closed its files.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(storeLeftovers(data), std::vector<std::string>{});
        const long long sent = lastCoinsSent(game.trace);
        EXPECT_GE(sent, 101);
        EXPECT_EQ(coinsInCopyOf(data + "/UserDefault.sqlite"), sent) << "every coin the run won is in the file alone";
        const std::string trace = readFile(game.trace);
        EXPECT_EQ(trace.back(), '\n') << "the trace ends with a whole line";
    }
}

TEST(E2ESession, OneGameAtATimeHoldsADataFolderAndAKilledOneLetsItGo) {
    const std::string data = freshDir("held-folder");
    RunningGame first(data, {"--seconds", "100000", "--no-ads"});
    ASSERT_GT(first.pid, 0);
    ASSERT_TRUE(first.traced("assets from")) << readFile(first.stderrPath);

    GameRun second = runGame(data, {"--seconds", "1", "--no-ads"});
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.stderrText.find("zipquarry: Zipquarry is already running with this data folder"),
              std::string::npos)
        << second.stderrText;
    EXPECT_FALSE(second.logContains("KeyValueStore")) << "the second game never touched the store";
    // Another folder is no business of the first game's.
    EXPECT_EQ(runGame(freshDir("other-folder"), {"--seconds", "1", "--no-ads"}).status, 0);

    // A kill leaves no lock behind: the system lets it go with the process.
    const int status = first.stop(SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(status));
    GameRun third = runGame(data, {"--seconds", "1", "--no-ads"});
    EXPECT_EQ(third.status, 0) << third.stderrText;
}

TEST(E2ESession, TheHostsCopiesLeftByAKilledWriteGoAtTheNextStart) {
    const std::string data = freshDir("host-leftovers");
    const std::string host = data + "/host";
    const std::string shared = freshDir("host-leftovers-cloud");
    fs::create_directories(host);
    auto plant = [](const std::string& path) { std::ofstream(path) << "half a write"; };
    const std::vector<std::string> leftovers = {host + "/.achievements.txt.Ab12Cd", host + "/.leaderboards.txt.zzzzzz",
                                                host + "/.account.txt.000000", shared + "/.cloud.txt.Q1w2E3"};
    for (const std::string& p : leftovers) plant(p);
    // Names of other patterns, another folder, and what is not a plain file stay.
    const std::vector<std::string> others = {host + "/.achievements.txt.Ab12C",   host + "/.achievements.txt.Ab12Cd.old",
                                             host + "/achievements.txt.Ab12Cd",   host + "/.notes.txt.Ab12Cd",
                                             data + "/.achievements.txt.Ab12Cd",  shared + "/.other.txt.Q1w2E3",
                                             host + "/.cloud-save.txt.Ab12Cd"};
    for (const std::string& p : others) plant(p);
    fs::create_directories(host + "/.leaderboards.txt.FOLDER");
    const std::string outside = freshDir("host-leftovers-outside") + "/target.txt";
    plant(outside);
    fs::create_symlink(outside, host + "/.account.txt.LINKED");
    // A write under way in another game holds a lock on its copy: it is left to finish.
    const std::string underWay = shared + "/.cloud.txt.Writes";
    plant(underWay);
    const int writer = ::open(underWay.c_str(), O_RDONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);

    GameRun run = runGame(data, {"--seconds", "0.5", "--no-ads"}, "", {"ZIPQUARRY_CLOUD_FILE=" + shared + "/cloud.txt"});
    ::close(writer);
    ASSERT_EQ(run.status, 0) << run.stderrText;
    for (const std::string& p : leftovers) EXPECT_FALSE(fs::exists(p)) << p;
    for (const std::string& p : others) EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::is_directory(host + "/.leaderboards.txt.FOLDER"));
    EXPECT_TRUE(fs::is_symlink(host + "/.account.txt.LINKED"));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(underWay)) << "a copy another game is writing is not taken away";
    for (const char* file : {"/account.txt", "/achievements.txt", "/leaderboards.txt"})
        EXPECT_TRUE(run.logContains("host: removed 1 temporary copy of " + host + file)) << "said in the log";
}

// The bot plays two minutes; its recording, played with no bot, gives the
// same trace, byte for byte but for the addresses the game logs (no line
// names a file of either run).
TEST(E2ESession, ARecordingOfTheBotsRunPlaysTheSameRun) {
    const std::string dir = freshDir("bot-record");
    const std::string recording = dir + "/bot.txt";
    GameRun bot = runGame(freshDir("bot-record-1"),
                          {"--autoplay", "--seed", "23", "--seconds", "120", "--no-ads", "--record", recording});
    ASSERT_EQ(bot.status, 0) << bot.stderrText;
    const std::string recorded = readFile(recording);
    ASSERT_NE(recorded.find(" down "), std::string::npos) << "the bot's touches are recorded";
    GameRun replay = runGame(freshDir("bot-record-2"),
                             {"--input", recording, "--seconds", "120", "--no-ads", "--record", dir + "/again.txt"});
    ASSERT_EQ(replay.status, 0) << replay.stderrText;
    ASSERT_GT(bot.kind("scene").size(), 20u) << "the bot went through a dozen minigames";
    const std::string botTrace = withoutAddresses(readFile(bot.tracePath));
    const std::string replayTrace = withoutAddresses(readFile(replay.tracePath));
    EXPECT_TRUE(botTrace == replayTrace) << "the replay's trace differs from the bot's";
    if (botTrace != replayTrace) {
        std::size_t n = std::min(bot.trace.size(), replay.trace.size()), i = 0;
        while (i < n && withoutAddresses(bot.trace[i].raw) == withoutAddresses(replay.trace[i].raw)) ++i;
        ADD_FAILURE() << "first difference at line " << i + 1 << ":\n"
                      << (i < bot.trace.size() ? bot.trace[i].raw : "(end)") << "\n"
                      << (i < replay.trace.size() ? replay.trace[i].raw : "(end)");
    }
    // And the replay, recorded in turn, is the same recording.
    EXPECT_TRUE(readFile(dir + "/again.txt") == recorded);
}
