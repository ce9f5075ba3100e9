// End-to-end: the real zipquarry executable, headless, under hostile files,
// paths and devices: what it refuses, what it keeps, and how it says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "E2eSupport.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

}  // namespace

TEST(E2EHostFiles, ACloudSaveTooBigToLoadOutlivesTheRunUnchanged) {
    std::string data = freshDir("big-cloud");
    fs::create_directories(data + "/host");
    std::ofstream(data + "/host/account.txt") << "signed-in 1\n";
    std::string cloud = freshDir("big-cloud-file") + "/cloud.txt";
    const std::string padded = "120;9000;1;1;1;1;1;1;1;1;1;1;1;1;" + std::string(70000, ' ');
    std::ofstream(cloud, std::ios::binary) << padded;
    // A purchase in the shop reports the new coins to the cloud.
    GameRun run = runGame(data, {"--seconds", "5", "--no-ads"}, "100 tap 199 144\n600 tap 160 200\n1200 tap 224 88\n",
                          {"ZIPQUARRY_CLOUD_FILE=" + cloud});
    ASSERT_EQ(run.status, 0) << run.stderrText;
    ASSERT_TRUE(run.find("host", "method", "updateState")) << "the run never reached the cloud";
    EXPECT_TRUE(run.logContains("more than the 65536 it may hold; it is kept as it is"));
    EXPECT_TRUE(run.logContains("is not written over"));
    EXPECT_EQ(fileBytes(cloud), padded);
}
