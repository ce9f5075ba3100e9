// The headless stage: the manual clock, input through the real dispatchers,
// the data directory and the services it installs and puts back.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Analytics.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HostBridge.h"
#include "engine/Layer.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Store.h"
#include "engine/testing/HeadlessStage.h"

using engine::testing::HeadlessStage;
using engine::Vec2;

namespace {

// Records what the dispatchers deliver. Each touch adds an entry to both events and where, but a
// key press adds one to events alone, so the two lists share indexes only until the first key
// press.
struct Probe : engine::Layer {
    std::vector<std::string> events;
    std::vector<Vec2> where;
    std::vector<engine::Acceleration> samples;
    int updates = 0;
    // The base class initialises first, and its failure is passed on before any input is switched
    // on.
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        setKeypadEnabled(true);
        setAccelerometerEnabled(true);
        scheduleUpdate();
        return true;
    }
    void update(float) override { ++updates; }
    bool touchBegan(engine::Touch* t) override { note("began", t); return true; }
    void touchMoved(engine::Touch* t) override { note("moved", t); }
    void touchEnded(engine::Touch* t) override { note("ended", t); }
    void touchCancelled(engine::Touch* t) override { note("cancelled", t); }
    void keyBackClicked() override { events.push_back("back"); }
    void keyMenuClicked() override { events.push_back("menu"); }
    void didAccelerate(const engine::Acceleration& a) override { samples.push_back(a); }
    void note(const char* what, engine::Touch* t) {
        // The finger's id is part of the text, so finger 3 going down reads "began:3" and a mix-up
        // of fingers shows in the comparison.
        events.push_back(std::string(what) + ":" + std::to_string(t->getID()));
        where.push_back(t->getLocation());
    }
};

// Each test calls this after building its HeadlessStage, because the scene goes to the shared
// director.
Probe* runProbe() {
    engine::Scene* scene = engine::Scene::create();
    Probe* probe = engine::createObject<Probe>();
    scene->addChild(probe);
    engine::Director::shared().runWithScene(scene);
    return probe;
}

}  // namespace

TEST(EngineStage, FramesAdvanceTheManualClockAndUpdateWithoutDrawing) {
    HeadlessStage stage;
    Probe* probe = runProbe();
    stage.advanceFrames(1);  // the scene arrives at the start of this frame
    // Read after the arrival frame, so the 2000 ms below cover advanceSeconds alone.
    const double start = engine::Clock::shared().nowMs();
    EXPECT_EQ(&engine::Clock::shared(), &stage.clock());
    stage.advanceSeconds(2.0);
    EXPECT_NEAR(engine::Clock::shared().nowMs() - start, 2000.0, 1e-6);
    // One update in the arrival frame plus 120 in two seconds, which is 60 frames a second.
    EXPECT_EQ(probe->updates, 121);
    EXPECT_EQ(stage.renderer().quadsDrawn(), 0u);
    EXPECT_EQ(stage.runningScene(), probe->getParent());
}

TEST(EngineStage, InputGoesThroughTheDispatchersInDesignPoints) {
    // The sizes have the ratios 2:3, 3:5 and 9:16, yet the same points are expected from each, so
    // a result that depended on the pixel size would fail in at least one pass.
    for (auto [w, h] : {std::pair{640, 960}, std::pair{480, 800}, std::pair{1080, 1920}}) {
        SCOPED_TRACE(w);
        engine::testing::StageOptions options;
        options.widthPx = w;
        options.heightPx = h;
        HeadlessStage stage(options);
        Probe* probe = runProbe();
        stage.advanceFrames(1);
        stage.touchDown({100, 200}, 3);
        stage.touchMove({110, 210}, 3);
        stage.touchUp({120, 220}, 3);
        // No id is given here, and the expected list shows the tap as finger 0, down and up
        // without a move.
        stage.tap({300, 20});
        stage.touchMove({1, 1}, 9);  // a finger that never went down: nothing
        stage.pressBack();
        stage.pressMenu();
        stage.accelerate(0.1, -0.2, -0.98);
        const std::vector<std::string> expected = {"began:3", "moved:3", "ended:3", "began:0", "ended:0", "back", "menu"};
        EXPECT_EQ(probe->events, expected);
        // Five touches were delivered: three of finger 3 and two of the tap. The check is fatal
        // because the lines below index the list.
        ASSERT_EQ(probe->where.size(), 5u);
        EXPECT_NEAR(probe->where[0].x, 100, 0.01);
        EXPECT_NEAR(probe->where[0].y, 200, 0.01);
        EXPECT_NEAR(probe->where[2].x, 120, 0.01);
        EXPECT_NEAR(probe->where[2].y, 220, 0.01);
        EXPECT_NEAR(probe->where[4].y, 20, 0.01);
        ASSERT_EQ(probe->samples.size(), 1u);
        EXPECT_DOUBLE_EQ(probe->samples[0].z, -0.98);
        // Milliseconds times 1e6 gives nanoseconds, so 16 ms becomes 16000000. The clock has not
        // moved since accelerate, so equality can be exact.
        EXPECT_EQ(probe->samples[0].timestamp, static_cast<std::int64_t>(stage.clock().nowMs() * 1e6));
    }
}

TEST(EngineStage, OwnsAFreshDataDirectoryWithTheStore) {
    // Declared outside the block so that the path outlives the stage and can be checked after its
    // destruction.
    std::string dir;
    {
        HeadlessStage stage;
        dir = stage.dataDir();
        EXPECT_EQ(engine::FileUtils::shared().writablePath(), dir);
        engine::KeyValueStore& store = engine::KeyValueStore::shared();
        ASSERT_TRUE(store.isOpen());
        EXPECT_EQ(std::filesystem::path(store.path()).parent_path(), std::filesystem::path(dir));
        EXPECT_FALSE(store.hasKey("coins"));
        store.setIntegerForKey("coins", 3);
        store.flush();
        EXPECT_TRUE(std::filesystem::exists(store.path()));
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
    HeadlessStage next;
    // A second stage gets another path, so the missing key below is looked up in a store of its
    // own.
    EXPECT_NE(next.dataDir(), dir);
    EXPECT_FALSE(engine::KeyValueStore::shared().hasKey("coins")) << "nothing leaks between stages";
}

TEST(EngineStage, InstallsRecordingServicesAndPutsTheOldOnesBack) {
    // The addresses are taken before any stage exists and compared after it is gone, which shows
    // that the same objects return and not just equal ones.
    engine::AudioEngine* audioBefore = &engine::AudioEngine::shared();
    engine::Clock* clockBefore = &engine::Clock::shared();
    engine::Analytics* analyticsBefore = &engine::Analytics::shared();
    engine::HostBridge* hostBefore = &engine::HostBridge::shared();
    {
        engine::testing::StageOptions options;
        options.seed = 99;
        HeadlessStage stage(options);
        EXPECT_EQ(&engine::AudioEngine::shared(), &stage.audio());
        EXPECT_EQ(&engine::Analytics::shared(), &stage.analytics());
        EXPECT_EQ(&engine::HostBridge::shared(), &stage.host());
        engine::AudioEngine::shared().playEffect("Sounds/x.mp3", false);
        EXPECT_EQ(stage.audio().calls().size(), 1u);
        // A separate generator with the same seed predicts the first draw. Building the stage must
        // therefore use up no random number after seeding.
        engine::Rand48 expected;
        expected.seed(99);
        EXPECT_EQ(engine::Random::lrand48(), expected.next());
    }
    EXPECT_EQ(&engine::AudioEngine::shared(), audioBefore);
    EXPECT_EQ(&engine::Clock::shared(), clockBefore);
    EXPECT_EQ(&engine::Analytics::shared(), analyticsBefore);
    EXPECT_EQ(&engine::HostBridge::shared(), hostBefore);
    EXPECT_EQ(engine::Director::shared().getRunningScene(), nullptr);
}

TEST(EngineStage, ScreenshotWritesAPngOfTheFrameSize) {
    engine::testing::StageOptions options;
    options.widthPx = 200;
    options.heightPx = 300;
    HeadlessStage stage(options);
    runProbe();
    // Inside the stage's own directory, so the picture is removed together with the stage.
    const std::string path = stage.dataDir() + "/shot.png";
    ASSERT_TRUE(stage.screenshot(path));
    ASSERT_TRUE(std::filesystem::exists(path));
    // The signature, header and end chunks of a PNG take 45 bytes together, so passing 100 needs
    // more than an empty shell.
    EXPECT_GT(std::filesystem::file_size(path), 100u);
}
