// The program as a release behaves: it says its version, and a plain run
// keeps a player's terminal quiet (the log is in the trace, and on stderr
// only with --verbose).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "E2eSupport.h"

using namespace e2e;

TEST(E2ERelease, VersionIsSaidOnStdoutAndTheProgramStops) {
    GameRun run = runProgram({"--version"});
    EXPECT_EQ(run.status, 0) << run.stderrText;
    EXPECT_TRUE(std::regex_match(run.stdoutText, std::regex("zipquarry [0-9]+(\\.[0-9]+)+\n"))) << run.stdoutText;
    EXPECT_EQ(run.stderrText, "");
}

TEST(E2ERelease, APlainRunPrintsNothingAndVerboseEchoesTheLog) {
    const std::string data = freshDir("quiet");
    GameRun plain = runProgram({"--headless", "--seconds", "3", "--seed", "3", "--data-dir", data});
    EXPECT_EQ(plain.status, 0) << plain.stderrText;
    EXPECT_EQ(plain.stdoutText, "");
    EXPECT_EQ(plain.stderrText, "");

    GameRun verbose = runProgram({"--headless", "--seconds", "3", "--seed", "3", "--data-dir", data, "--verbose"});
    EXPECT_EQ(verbose.status, 0) << verbose.stderrText;
    EXPECT_EQ(verbose.stdoutText, "");
    // The main menu's debug line, as the trace has it.
    EXPECT_NE(verbose.stderrText.find("pinstance scene: "), std::string::npos) << verbose.stderrText;
}

TEST(E2ERelease, AWindowInTheBackgroundDrawsAFewFramesASecondNotTheDisplaysRate) {
    // A window (SDL's offscreen driver) whose game is in the background from its first frame:
    // the game does not run and its picture does not change, so the loop draws about ten frames
    // a second (it drew at the display's rate, holding a core: 180 frames in 3 s at 60 Hz, and
    // thousands on the offscreen driver, which has no rate to wait for).
    const std::string dir = freshDir("background-frames");
    auto run = [&](const std::string& name, const std::string& input, const std::string& seconds) {
        {
            std::ofstream file(dir + "/" + name + ".txt");
            file << input;
        }
        return runProgram({"--windowed", "--seconds", seconds, "--seed", "3", "--data-dir", dir + "/" + name,
                           "--input", dir + "/" + name + ".txt", "--trace", dir + "/" + name + ".jsonl",
                           "--frame-stats", dir + "/" + name + ".json"},
                          {"SDL_VIDEODRIVER=offscreen"}, {"DISPLAY", "WAYLAND_DISPLAY"});
    };
    GameRun away = run("away", "0 background\n", "3");
    ASSERT_EQ(away.status, 0) << away.stderrText;
    std::ifstream statsFile(dir + "/away.json");
    std::stringstream stats;
    stats << statsFile.rdbuf();
    const double frames = parseJson(stats.str())["run"]["frames"].num();
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 100) << "3 s in the background";

    // Back in the foreground the loop runs at its rate again: a tap opens the play menu.
    GameRun back = run("back", "0 background\n1000 foreground\n1300 tap 44 144\n", "2");
    ASSERT_EQ(back.status, 0) << back.stderrText;
    bool playMenu = false;
    for (const TraceLine& l : readTrace(dir + "/back.jsonl"))
        if (l.kind == "scene" && l.body["layers"].size() == 1 && l.body["layers"][0].str() == "MenuPlay")
            playMenu = l.t >= 1300;
    EXPECT_TRUE(playMenu) << "the tap after the return opened the play menu";
}
