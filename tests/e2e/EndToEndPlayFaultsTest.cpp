// End-to-end: faults a player meets in play, through the real zipquarry
// executable and an input file, read back from the trace.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "E2eSupport.h"

using namespace e2e;

namespace {

const char* const kQuickWin = "CgkI00000000EAIQ05";

// The times of the skips' analytics events and the scores they carry (the
// score before that skip); the times of the quick wins.
std::vector<double> skipTimes(const GameRun& run, std::vector<int>* scores) {
    std::vector<double> times;
    for (const TraceLine* line : run.kind("analytics"))
        if (line->body["event"].str() == "SKIP game (with params)") {
            times.push_back(line->t);
            scores->push_back(static_cast<int>(line->body["params"]["Score"].num()));
        }
    return times;
}

std::vector<double> quickWinTimes(const GameRun& run) {
    std::vector<double> times;
    for (const TraceLine* line : run.kind("host"))
        if (line->body["method"].str() == "unlockAchievement" && line->body["args"][0].str() == kQuickWin)
            times.push_back(line->t);
    return times;
}

}  // namespace

// The back key in the card's last frames: its pause goes over to the
// minigame, which freezes before its overlay counted a frame. The skip from
// that pause is worth the clock's 8.0 s and is a quick win, as a pause one
// frame into the minigame is (7.9 s then).
TEST(E2EPlay, ASkipFromAPauseCarriedIntoTheMinigameScoresWhatTheClockShows) {
    struct Case {
        const char* back;
        int points;
    };
    for (const Case c : {Case{"2999.5", 80}, Case{"3066", 79}}) {
        SCOPED_TRACE(c.back);
        // Play, arcade, the back key, skip; then a second pause and skip, 0.8 s into
        // the next minigame, whose event tells the score.
        const std::string input = std::string("1000 tap 44 144\n1500 tap 160 340\n") + c.back +
                                  " back\n4000 tap 160 110\n8000 back\n8300 tap 160 110\n";
        GameRun run = runGame(freshDir("carried-pause"), {"--seed", "17", "--seconds", "9", "--no-ads"}, input);
        ASSERT_EQ(run.status, 0) << run.stderrText;
        std::vector<int> scores;
        const std::vector<double> skips = skipTimes(run, &scores);
        EXPECT_EQ(scores, (std::vector<int>{0, c.points}));
        EXPECT_EQ(quickWinTimes(run), skips) << "both skips come within their minigame's first second";
    }
}

namespace {

bool sceneCameUp(const GameRun& run, const std::string& firstLayer) {
    for (const auto& [t, layers] : run.scenes())
        if (layers.rfind(firstLayer, 0) == 0) return true;
    return false;
}

std::string textOf(const std::string& path) {
    std::ifstream in(path);
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

}  // namespace

// A finger on the main menu's play button that the system takes away (a
// "cancel" line) presses nothing; the recording keeps the cancel, and its
// replay presses nothing either. The same finger lifted plays.
TEST(E2EPlay, ATouchTheSystemCancelsPressesNothingAndIsRecordedAsACancel) {
    const std::string dir = freshDir("cancel");
    const std::vector<std::string> args = {"--seed", "17", "--seconds", "2", "--no-ads"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> all = args;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };

    GameRun lifted = runGame(freshDir("cancel-up"), args, "1000 down 44 144\n1200 up 44 144\n");
    ASSERT_EQ(lifted.status, 0) << lifted.stderrText;
    EXPECT_TRUE(sceneCameUp(lifted, "MenuPlay")) << "a lifted finger plays";

    GameRun cancelled =
        runGame(freshDir("cancel-1"), with({"--record", dir + "/rec.txt"}), "1000 down 44 144\n1200 cancel\n");
    ASSERT_EQ(cancelled.status, 0) << cancelled.stderrText;
    EXPECT_FALSE(sceneCameUp(cancelled, "MenuPlay")) << "a cancelled finger presses nothing";
    EXPECT_EQ(cancelled.find("analytics", "event", "Enter Game Selection Menu"), nullptr);
    const std::string recorded = textOf(dir + "/rec.txt");
    EXPECT_NE(recorded.find(" down 44 144\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find(" cancel\n"), std::string::npos) << recorded;

    GameRun replay = runGame(freshDir("cancel-2"), with({"--input", dir + "/rec.txt"}));
    ASSERT_EQ(replay.status, 0) << replay.stderrText;
    EXPECT_FALSE(sceneCameUp(replay, "MenuPlay"));

    // The host's own screens hear it too: the ad placeholder's close button,
    // touched and cancelled, closes nothing; lifted, it closes.
    for (const bool lift : {true, false}) {
        SCOPED_TRACE(lift ? "lifted on the ad's close button" : "cancelled on the ad's close button");
        GameRun ad = runGame(freshDir("cancel-ad"), {"--seed", "17", "--seconds", "2", "--ads"},
                             std::string("1000 down 294 454\n") + (lift ? "1100 up 294 454\n" : "1100 cancel\n"));
        ASSERT_EQ(ad.status, 0) << ad.stderrText;
        ASSERT_TRUE(ad.find("host", "method", "showInterstitial"));
        EXPECT_EQ(ad.logContains("the game comes back to the foreground"), lift);
    }

    // A cancel needs a finger down, as an up does.
    GameRun stray = runGame(freshDir("cancel-3"), args, "1000 cancel\n");
    EXPECT_EQ(stray.status, 2);
    EXPECT_NE(stray.stderrText.find("\"cancel\" without a finger down"), std::string::npos) << stray.stderrText;
}
