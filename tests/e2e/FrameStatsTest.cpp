// The frame statistics unit behind --frame-stats: percentiles, scene names
// and the JSON summary, without a stage.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "session/FrameStats.h"

using namespace session;

TEST(DesktopFrameStats, PercentilesInterpolateBetweenRanks) {
    struct Case {
        std::vector<double> values;
        double p;
        double expected;
    };
    const Case cases[] = {
        {{}, 50, 0},
        {{7}, 99, 7},
        {{3, 1, 2}, 50, 2},            // unsorted input
        {{1, 2, 3, 4}, 50, 2.5},       // even count: between the middle two
        {{1, 2, 3, 4}, 0, 1},
        {{1, 2, 3, 4}, 100, 4},
        {{0, 10}, 90, 9},
        {{1, 2}, 150, 2},              // clamped
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(percentile(c.values, c.p), c.expected) << c.p;
    EXPECT_DOUBLE_EQ(median({5, 1, 9}), 5);

    // One slow frame in a hundred shows in p99 but not in the median.
    std::vector<double> frames(99, 2.0);
    frames.push_back(40);
    const FrameSummary s = summarize(frames);
    EXPECT_EQ(s.frames, 100);
    EXPECT_DOUBLE_EQ(s.medianMs, 2);
    EXPECT_NEAR(s.p99Ms, 2.38, 1e-9);
    EXPECT_DOUBLE_EQ(s.maxMs, 40);
}

TEST(DesktopFrameStats, ScenesAreTheLayerNamesJoined) {
    EXPECT_EQ(sceneName({"CatchAnimalGame", "CommonLayer"}), "CatchAnimalGame+CommonLayer");
    EXPECT_EQ(sceneName({"Menu"}), "Menu");
    EXPECT_EQ(sceneName({}), "(none)");
}

TEST(DesktopFrameStats, SummaryHasTheRunEachSceneAndTheTenWorstFrames) {
    FrameStats stats;
    EXPECT_EQ(stats.json(), "{\"run\": {\"frames\": 0, \"median_ms\": 0, \"p99_ms\": 0, \"max_ms\": 0},\n"
                            " \"scenes\": {},\n \"worst\": [],\n \"decoded_on_demand\": 0}\n");

    stats.add(16.667, "Menu", {1.5, 1.5});
    stats.add(33.333, "Menu", {2.5, 0.5});  // off the CPU for 2 ms
    stats.add(50, "FliesGame+CommonLayer", {9.5, 9.25, 3});
    stats.add(66.667, "Menu", {1, 1});
    EXPECT_EQ(stats.frames(), 4);
    EXPECT_EQ(stats.json(),
              "{\"run\": {\"frames\": 4, \"median_ms\": 2, \"p99_ms\": 9.29, \"max_ms\": 9.5},\n"
              " \"scenes\": {\n"
              "  \"FliesGame+CommonLayer\": {\"frames\": 1, \"median_ms\": 9.5, \"p99_ms\": 9.5, \"max_ms\": 9.5},\n"
              "  \"Menu\": {\"frames\": 3, \"median_ms\": 1.5, \"p99_ms\": 2.48, \"max_ms\": 2.5}},\n"
              " \"worst\": [\n"
              "  {\"t\": 50, \"scene\": \"FliesGame+CommonLayer\", \"ms\": 9.5, \"cpu_ms\": 9.25, \"decoded\": 3},\n"
              "  {\"t\": 33.333, \"scene\": \"Menu\", \"ms\": 2.5, \"cpu_ms\": 0.5, \"decoded\": 0},\n"
              "  {\"t\": 16.667, \"scene\": \"Menu\", \"ms\": 1.5, \"cpu_ms\": 1.5, \"decoded\": 0},\n"
              "  {\"t\": 66.667, \"scene\": \"Menu\", \"ms\": 1, \"cpu_ms\": 1, \"decoded\": 0}],\n"
              " \"decoded_on_demand\": 3}\n");

    // Past ten frames only the ten slowest are listed, the earlier of equal ones first.
    for (int i = 0; i < 20; ++i) stats.add(100 + i, "Menu", {5, 5});
    const std::string json = stats.json();
    EXPECT_NE(json.find("\"cpu_ms\": 9.25, \"decoded\": 3},\n  {\"t\": 100,"),
              std::string::npos);
    EXPECT_NE(json.find("{\"t\": 108, \"scene\": \"Menu\", \"ms\": 5, \"cpu_ms\": 5, \"decoded\": 0}],"), std::string::npos);
    EXPECT_EQ(json.find("\"t\": 109,"), std::string::npos);
}

// The CPU clock is the calling thread's: a sleep costs it nothing, work does.
TEST(DesktopFrameStats, TheCpuClockCountsOnlyTheThreadsOwnWork) {
    const double beforeSleep = threadCpuMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_LT(threadCpuMs() - beforeSleep, 10);

    const double beforeWork = threadCpuMs();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    volatile double sink = 0;
    while (threadCpuMs() - beforeWork < 2 && std::chrono::steady_clock::now() < giveUp) sink = sink + 1;
    EXPECT_GE(threadCpuMs() - beforeWork, 2);
}
