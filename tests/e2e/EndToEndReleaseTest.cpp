// The program as a release behaves: it says its version, and a plain run
// keeps a player's terminal quiet (the log is in the trace, and on stderr
// only with --verbose).
#include <gtest/gtest.h>

#include <regex>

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
