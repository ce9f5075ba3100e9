// End-to-end: faults a player meets in play, through the real zipquarry
// executable and an input file, read back from the trace.
#include <gtest/gtest.h>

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
