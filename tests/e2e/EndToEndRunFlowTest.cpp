// End-to-end: how a run is dealt and how it flows through the real zipquarry
// executable. Launches without --seed deal different games, the recorded
// seed and the input given make a --record file replay the same game,
// --seed wins over a file's seed; and the back key pressed around the
// card's hand-over to the flies never freezes the game.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "E2eSupport.h"

using namespace e2e;

namespace {

// Into the first arcade minigame (with --seed 17 the flies: the card from
// 450 ms, the flies from 1950 ms); then every minigame runs out its time.
constexpr const char* kToArcade = "100 tap 44 144\n400 tap 160 340\n";

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The "seed N" line of a recorded input file, or "" when there is none.
std::string seedLine(const std::string& path) {
    std::istringstream in(readFile(path));
    for (std::string line; std::getline(in, line);)
        if (line.rfind("seed ", 0) == 0) return line;
    return "";
}

// What a player sees and hears of a run: its scenes and its sound effects, in order, with their times.
std::vector<std::string> dealt(const GameRun& run) {
    std::vector<std::string> out;
    for (const TraceLine& l : run.trace)
        if (l.kind == "scene" || l.kind == "sfx") out.push_back(l.raw);
    return out;
}

}  // namespace

TEST(E2ERunFlow, LaunchesWithoutASeedDifferAndARecordedRunReplaysTheSameGame) {
    const std::string dir = freshDir("deal");
    const std::vector<std::string> runFor = {"--seconds", "40", "--no-ads"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = runFor;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    GameRun first = runGame(freshDir("deal-1"), with({"--record", dir + "/first.txt"}), kToArcade);
    GameRun second = runGame(freshDir("deal-2"), with({"--record", dir + "/second.txt"}), kToArcade);
    ASSERT_EQ(first.status, 0) << first.stderrText;
    ASSERT_EQ(second.status, 0) << second.stderrText;
    ASSERT_NE(seedLine(dir + "/first.txt"), "") << "the recording names its seed";
    EXPECT_NE(seedLine(dir + "/first.txt"), seedLine(dir + "/second.txt"));
    if (dealt(first) == dealt(second)) {
        // Two seeds can deal the same three minigames in the same order (about once in
        // 1,320 pairs): a third launch tells that chance from a game dealt the same every time.
        GameRun third = runGame(freshDir("deal-6"), runFor, kToArcade);
        ASSERT_EQ(third.status, 0) << third.stderrText;
        EXPECT_NE(dealt(first), dealt(third)) << "three launches dealt the same game";
    }

    // The recording holds the seed and the input file's taps as the game got
    // them: it plays the first run again, and recorded in turn it is the same file.
    GameRun replay = runGame(freshDir("deal-3"), with({"--input", dir + "/first.txt", "--record", dir + "/replay.txt"}));
    ASSERT_EQ(replay.status, 0) << replay.stderrText;
    EXPECT_EQ(dealt(replay), dealt(first));
    EXPECT_EQ(seedLine(dir + "/replay.txt"), seedLine(dir + "/first.txt"));
    EXPECT_EQ(readFile(dir + "/replay.txt"), readFile(dir + "/first.txt"));

    // --seed wins over the file's seed; and the same --seed deals the same game twice.
    GameRun seeded = runGame(freshDir("deal-4"), with({"--input", dir + "/first.txt", "--seed", "99", "--record",
                                                       dir + "/seeded.txt"}));
    GameRun again = runGame(freshDir("deal-5"), with({"--seed", "99"}), kToArcade);
    ASSERT_EQ(seeded.status, 0) << seeded.stderrText;
    EXPECT_EQ(seedLine(dir + "/seeded.txt"), "seed 99");
    EXPECT_EQ(dealt(seeded), dealt(again));
}

// Back pressed from 150 ms before the card ends to just after it: the freeze
// 0.1 s later lands before, in and after the hand-over frame. Each time the
// pause menu ends up over a frozen card or flies, the resume button (160, 284)
// brings the game back, and the flies run out and hand over to the next card.
TEST(E2ERunFlow, BackKeyAroundTheCardsEndNeverFreezesTheGame) {
    for (int at = 1800; at <= 1960; at += 17) {
        SCOPED_TRACE("back at " + std::to_string(at) + " ms");
        const std::string input =
            std::string(kToArcade) + std::to_string(at) + " back\n3000 tap 160 284\n";
        GameRun run = runGame(freshDir("handover-back"), {"--seconds", "14", "--no-ads", "--seed", "17"}, input);
        ASSERT_EQ(run.status, 0) << run.stderrText;
        double paused = -1, flies = -1, next = -1;
        for (const auto& [t, layers] : run.scenes()) {
            if (paused < 0 && layers.find("PauseLayer") != std::string::npos) paused = t;
            if (flies < 0 && layers.rfind("FliesGame", 0) == 0) flies = t;
            if (flies > 0 && next < 0 && layers == "PresentationLayer,CommonLayer") next = t;
        }
        EXPECT_GT(paused, 0) << "the back key paused";
        ASSERT_GT(flies, 0) << "seed 17 no longer starts with the flies";
        EXPECT_GT(next, 3000 + 7000) << "the flies ran their whole time after the resume";
        EXPECT_LT(next, 3000 + 8000 + 2200) << "and then handed over: the game never froze";
    }
}
