// The scheduler: per-frame updates, interval timers, re-scheduling,
// unscheduling during a tick, and pausing a node.
#include "EngineTestSupport.h"

#include "engine/Layer.h"
#include "engine/Scheduler.h"

using namespace engine;
using namespace enginetest;

namespace {
class Clocked : public Node {
public:
    static Clocked* create() { return createObject<Clocked>(); }
    void update(float dt) override {
        ++updates;
        lastDt = dt;
    }
    void every(float elapsed) {
        fired.push_back(frame());
        lastElapsed = elapsed;
    }
    void once(float) {
        fired.push_back(frame());
        unschedule(&Clocked::once);
    }
    void other(float) { otherFired.push_back(frame()); }
    void killOther(float) {
        fired.push_back(frame());
        unschedule(&Clocked::other);
    }
    void removeSelf(float) {
        fired.push_back(frame());
        removeFromParent(true);
    }
    static int frame() { return static_cast<int>(Director::shared().frameCount()); }

    int updates = 0;
    float lastDt = 0;
    float lastElapsed = 0;
    std::vector<int> fired;       // frame numbers (0-based frame counter at the time of the call)
    std::vector<int> otherFired;
};
}  // namespace

class EngineScheduler : public EngineTest {
protected:
    // A node on stage; the scene enters in frame 0.
    Clocked* onStage() {
        Scene* scene = Scene::create();
        Clocked* c = Clocked::create();
        scene->addChild(c);
        director().runWithScene(scene);
        frames(1);  // frame 0
        return c;
    }
};

TEST_F(EngineScheduler, PerFrameUpdateGetsTheFrameTime) {
    Clocked* c = onStage();
    c->scheduleUpdate();
    frames(3);
    EXPECT_EQ(c->updates, 3);
    EXPECT_FLOAT_EQ(c->lastDt, kDt);
    c->unscheduleUpdate();
    frames(2);
    EXPECT_EQ(c->updates, 3);
}

TEST_F(EngineScheduler, IntervalCallbackFiresWhenTheIntervalHasElapsedThenStartsAgain) {
    Clocked* c = onStage();
    c->schedule(&Clocked::every, 0.1f);  // scheduled between frames 0 and 1
    frames(13);                          // frames 1..13
    // 0.1 s is six frames: elapsed counts from frame 1, so frames 6 and 12.
    EXPECT_EQ(c->fired, (std::vector<int>{6, 12}));
    EXPECT_NEAR(c->lastElapsed, 0.1f, 1e-4);
}

TEST_F(EngineScheduler, IntervalZeroMeansEveryFrame) {
    Clocked* c = onStage();
    c->schedule(&Clocked::every);
    frames(3);
    EXPECT_EQ(c->fired, (std::vector<int>{1, 2, 3}));
}

TEST_F(EngineScheduler, SchedulingAgainKeepsTheRunningTimer) {
    Clocked* c = onStage();
    c->schedule(&Clocked::every, 0.3f);  // 18 frames
    frames(10);                          // frames 1..10
    c->schedule(&Clocked::every, 0.3f);  // a second tap: the timer is not restarted
    frames(10);
    EXPECT_EQ(c->fired, (std::vector<int>{18}));

    // Only the interval changes: 0.1 s from the last firing.
    c->fired.clear();
    c->schedule(&Clocked::every, 0.1f);
    frames(6);  // 21..26: elapsed since frame 18 reaches 0.1 s at frame 24
    EXPECT_EQ(c->fired, (std::vector<int>{24}));
}

TEST_F(EngineScheduler, CallbackCanUnscheduleItself) {
    Clocked* c = onStage();
    c->schedule(&Clocked::once, 0.05f);
    frames(10);
    EXPECT_EQ(c->fired, (std::vector<int>{3}));
    EXPECT_FALSE(c->isScheduled(scheduleSelector(&Clocked::once)));
}

TEST_F(EngineScheduler, ScheduleOnceRunsOnceAfterTheDelay) {
    Clocked* c = onStage();
    c->scheduleOnce(&Clocked::every, 0.5f);
    frames(60);
    EXPECT_EQ(c->fired, (std::vector<int>{30}));
}

TEST_F(EngineScheduler, UnschedulingAnotherCallbackDuringTheTickIsSafe) {
    Clocked* c = onStage();
    c->schedule(&Clocked::killOther);  // registered first: runs before `other`
    c->schedule(&Clocked::other);
    frames(3);
    EXPECT_TRUE(c->otherFired.empty());
    EXPECT_EQ(c->fired.size(), 3u);
}

TEST_F(EngineScheduler, CallbackThatRemovesItsOwnNodeEndsCleanly) {
    Clocked* c = onStage();
    Clocked* sibling = Clocked::create();
    c->getParent()->addChild(sibling);
    c->schedule(&Clocked::removeSelf);
    sibling->schedule(&Clocked::every);
    frames(3);
    // c was destroyed in frame 1 inside its own callback; the sibling goes on.
    EXPECT_EQ(sibling->fired, (std::vector<int>{1, 2, 3}));
}

TEST_F(EngineScheduler, CallbackScheduledDuringATickStartsCountingNextFrame) {
    struct Starter : Node {
        static Starter* create() { return createObject<Starter>(); }
        void start(float) {
            unschedule(&Starter::start);
            schedule(&Starter::late);
        }
        void late(float) { fired.push_back(Clocked::frame()); }
        std::vector<int> fired;
    };
    Scene* scene = Scene::create();
    auto* s = Starter::create();
    scene->addChild(s);
    runScene(scene);
    s->schedule(&Starter::start);
    frames(3);  // start runs in frame 1; late in frames 2 and 3
    EXPECT_EQ(s->fired, (std::vector<int>{2, 3}));
}

TEST_F(EngineScheduler, PausedNodeIsSkippedAndResumesWhereItWas) {
    Clocked* c = onStage();
    c->scheduleUpdate();
    c->schedule(&Clocked::every, 0.1f);
    frames(3);
    c->pauseSchedulerAndActions();
    EXPECT_TRUE(director().scheduler().isTargetPaused(c));
    frames(30);
    EXPECT_EQ(c->updates, 3);
    EXPECT_TRUE(c->fired.empty());
    c->resumeSchedulerAndActions();
    frames(3);  // 3 + 3 frames of elapsed time: fires now
    EXPECT_EQ(c->updates, 6);
    EXPECT_EQ(c->fired, (std::vector<int>{36}));
}

// 0.04 s at 60 frames a second: the time past each run counts towards the
// next, so the timer runs every 2 or 3 frames, 25 times a second (not every
// third frame, 20 times). Shorter than a frame it runs once every frame, and
// a long frame gives one run, not a burst to make up for it.
TEST_F(EngineScheduler, AnIntervalThatFramesDoNotDivideKeepsItsRateAtMostOnceAFrame) {
    Clocked* c = onStage();
    c->schedule(&Clocked::every, 0.04f);
    c->schedule(&Clocked::other, 0.01f);
    frames(60);  // frames 1..60
    ASSERT_EQ(c->fired.size(), 25u);
    for (std::size_t i = 1; i < c->fired.size(); ++i) {
        const int gap = c->fired[i] - c->fired[i - 1];
        EXPECT_TRUE(gap == 2 || gap == 3) << "gap " << gap << " before run " << i;
    }
    EXPECT_EQ(c->otherFired.size(), 60u);

    c->fired.clear();
    c->otherFired.clear();
    director().mainLoop(1.0f, nullptr);  // one frame of a whole second
    EXPECT_EQ(c->fired.size(), 1u);
    EXPECT_EQ(c->otherFired.size(), 1u);
    EXPECT_NEAR(c->lastElapsed, 1.0f, 0.05f) << "the callback is told the time since its last run";
    c->fired.clear();
    frames(60);
    EXPECT_GE(c->fired.size(), 25u);
    EXPECT_LE(c->fired.size(), 26u) << "at most one run made up after the long frame";
}
