// The director: queued scene changes and their enter/exit order, pause,
// the design resolution with letterboxing, drawing and cached data.
#include "EngineTestSupport.h"

#include "engine/Actions.h"
#include "engine/Layer.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using namespace engine;
using namespace enginetest;

namespace {
// Counts how often the scheduler calls it, whatever time has passed, so one tick stands for one
// frame that was not paused.
class Counter : public Node {
public:
    static Counter* create() { return createObject<Counter>(); }
    void tick(float) { ++ticks; }
    int ticks = 0;
};

class TouchLayer : public Layer {
public:
    static TouchLayer* create() { return createObject<TouchLayer>(); }
    bool init() override {
        setTouchEnabled(true);
        return Layer::init();
    }
    // Counts the touch and, through the comma operator, returns true to claim it.
    bool touchBegan(Touch*) override { return ++began, true; }
    int began = 0;
};
}  // namespace

class EngineDirector : public EngineTest {};

TEST_F(EngineDirector, SceneChangesWaitForTheNextFrame) {

    auto* first = LoggingScene::create(&j, "first");
    // Only queues the scene: until the next frame no scene is running and nothing has been
    // entered.
    director().runWithScene(first);
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_TRUE(j.empty());
    frames(1);
    EXPECT_EQ(director().getRunningScene(), first);

    auto* second = LoggingScene::create(&j, "second");
    j.clear();
    director().replaceScene(second);
    EXPECT_EQ(director().getRunningScene(), first);
    EXPECT_TRUE(j.empty());
    frames(1);
    EXPECT_EQ(director().getRunningScene(), second);
    // The old scene is left, cleaned up and destroyed before the new one enters, so the two are
    // never on stage together. From here on the pointer first is dangling and must not be used.
    EXPECT_EQ(j, (Journal{"first.exit", "first.cleanup", "first.destroyed", "second.enter"}));
    EXPECT_EQ(director().sceneStackSize(), 1u);
}

TEST_F(EngineDirector, LastReplaceOfAFrameWins) {

    runScene(LoggingScene::create(&j, "a"));
    director().replaceScene(LoggingScene::create(&j, "b"));
    director().replaceScene(LoggingScene::create(&j, "c"));
    // Cleared after both requests, so the journal holds only what the frame itself does.
    j.clear();
    frames(1);
    // The scene b was queued but never entered, so it gets no exit or cleanup, just its
    // destruction, which comes after c has entered.
    EXPECT_EQ(j, (Journal{"a.exit", "a.cleanup", "a.destroyed", "c.enter", "b.destroyed"}));
}

TEST_F(EngineDirector, PushCoversWithoutCleanupAndPopEntersTheSceneUnderneathAgain) {

    auto* menu = LoggingScene::create(&j, "menu");
    Counter* counter = Counter::create();
    menu->addChild(counter);
    runScene(menu);
    counter->schedule(&Counter::tick);
    frames(2);
    EXPECT_EQ(counter->ticks, 2);

    j.clear();
    // Unlike a replace, a push leaves the covered scene on the stack: it exits but is not cleaned
    // up, so its counter stays scheduled and merely stops ticking.
    director().pushScene(LoggingScene::create(&j, "shop"));
    frames(3);
    EXPECT_EQ(j, (Journal{"menu.exit", "shop.enter"}));
    EXPECT_EQ(director().sceneStackSize(), 2u);
    EXPECT_EQ(counter->ticks, 2);  // covered: paused, not cleaned up
    EXPECT_TRUE(counter->isScheduled(scheduleSelector(&Counter::tick)));

    j.clear();
    director().popScene();
    frames(1);
    EXPECT_EQ(j, (Journal{"shop.exit", "shop.cleanup", "shop.destroyed", "menu.enter"}));
    EXPECT_EQ(director().getRunningScene(), menu);
    // One frame is enough for the third tick, so the scene change is carried out before that
    // frame's schedules run, and the schedule resumes without being set up again.
    EXPECT_EQ(counter->ticks, 3);
}

TEST_F(EngineDirector, PauseFreezesActionsAndSchedulesButTouchesStillArrive) {
    Scene* scene = Scene::create();
    Counter* counter = Counter::create();
    TouchLayer* layer = TouchLayer::create();
    scene->addChild(counter);
    scene->addChild(layer);
    runScene(scene);
    counter->schedule(&Counter::tick);
    counter->runAction(MoveBy::create(1, {60, 0}));
    frames(5);

    director().pause();
    EXPECT_TRUE(director().isPaused());
    // 30 frames pass in the pause, yet both the counter and the move stay at 5. They are not made
    // up afterwards either: 5 more frames give 10 ticks and 10 units.
    frames(30);
    EXPECT_EQ(counter->ticks, 5);
    EXPECT_NEAR(counter->getPositionX(), 5, 1e-3);
    Touch t = touchAt({100, 100});
    // Goes straight to the dispatcher, which the pause leaves working; a pause menu needs this to
    // be able to resume.
    director().touchDispatcher().touchBegan(&t);
    EXPECT_EQ(layer->began, 1);

    director().resume();
    frames(5);
    EXPECT_EQ(counter->ticks, 10);
    EXPECT_NEAR(counter->getPositionX(), 10, 1e-3);
}

TEST_F(EngineDirector, StopAndStartAnimation) {
    director().stopAnimation();
    EXPECT_FALSE(director().isAnimating());
    director().startAnimation();
    EXPECT_TRUE(director().isAnimating());
    // Starting again asks for the next time step to be reset, so the time spent stopped doesn't
    // arrive as one big step. Reading the request also clears it, so the second read is false.
    EXPECT_TRUE(director().consumeResetDeltaTime());
    EXPECT_FALSE(director().consumeResetDeltaTime());
}

// A frame size in pixels and what it should lead to. The scale is the smaller of w / 320 and h /
// 480, so the whole design area fits, and the viewport is that area centred in the frame.
struct ViewCase {
    float w, h;
    float scale;
    Rect viewport;
};

class EngineDirectorView : public EngineTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(EngineDirectorView, ShowAllKeepsTheWholeDesignAreaAndConvertsTouches) {
    const ViewCase& c = GetParam();
    View& v = View::shared();
    v.setFrameSize(c.w, c.h);
    EXPECT_FLOAT_EQ(v.scale(), c.scale);
    EXPECT_EQ(v.viewportInPixels(), c.viewport);
    EXPECT_EQ(director().getWinSize(), (Size{320, 480}));
    // The top left of the design area, the bottom right, and the centre.
    const Vec2 topLeft = director().convertToGL({c.viewport.minX(), c.viewport.minY()});
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, 480, 1e-3);
    const Vec2 bottomRight = director().convertToGL({c.viewport.maxX(), c.viewport.maxY()});
    EXPECT_NEAR(bottomRight.x, 320, 1e-3);
    EXPECT_NEAR(bottomRight.y, 0, 1e-3);
    // The bars on opposite sides are equally wide, so the centre of the design area is the centre
    // of the frame in every case.
    const Vec2 back = director().convertToUI({160, 240});
    EXPECT_NEAR(back.x, c.w / 2, 1e-3);
    EXPECT_NEAR(back.y, c.h / 2, 1e-3);
}

// For 1080 x 1920 the ratios are 3.375 and 4; the smaller gives a height of 480 * 3.375 = 1620 and
// bars of (1920 - 1620) / 2 = 150. For 768 x 1024 the height decides: the scale is about 2.133,
// the width about 682.7 and each side bar about 42.7.
INSTANTIATE_TEST_SUITE_P(Frames, EngineDirectorView,
                         ::testing::Values(ViewCase{640, 960, 2, {0, 0, 640, 960}},
                                           ViewCase{320, 480, 1, {0, 0, 320, 480}},
                                           // Taller than 2:3: bars above and below.
                                           ViewCase{1080, 1920, 3.375f, {0, 150, 1080, 1620}},
                                           // Wider: bars left and right.
                                           ViewCase{768, 1024, 1024.0f / 480, {(768 - 320 * 1024.0f / 480) / 2, 0,
                                                                               320 * 1024.0f / 480, 1024}}));

TEST_F(EngineDirector, DrawsVisibleSpritesOnlyAndInZOrder) {
    CountingRenderer r;
    Scene* scene = Scene::create();
    Sprite* back = Sprite::create("pics/20x20.png");
    Sprite* front = Sprite::create("pics/40x40.png");
    Sprite* hidden = Sprite::create("pics/60x60.png");
    Node* hiddenParent = Node::create();
    hiddenParent->setVisible(false);
    // This child is visible itself and must be skipped only because its parent is hidden.
    hiddenParent->addChild(Sprite::create("pics/80x80.png"));
    // Added front first, so that the expected drawing order can come only from the z values and
    // not from the order of adding.
    scene->addChild(front, 2);
    scene->addChild(back, -1);
    scene->addChild(hidden, 0);
    scene->addChild(hiddenParent, 0);
    hidden->setVisible(false);
    director().runWithScene(scene);
    frames(1, &r);
    ASSERT_EQ(r.quads.size(), 2u);
    EXPECT_EQ(r.quads[0].texture, back->getTexture());
    EXPECT_EQ(r.quads[1].texture, front->getTexture());
    // The 40x40 picture covers 20 x 20 units of the design area, half its size in pixels.
    EXPECT_EQ(r.quads[1].size, (Size{20, 20}));
    frames(1);  // no renderer: nothing drawn
    EXPECT_EQ(r.frames, 1);
}

// The game purges while the leaving scene is still on stage: the cache lets
// go once the new scene is in, of everything nothing holds except pictures
// prefetched since the purge (the coming scene's).
TEST_F(EngineDirector, PurgeCachedDataDropsWhatNothingHoldsOnceTheSceneHasChanged) {
    TextureCache& cache = TextureCache::shared();
    Scene* leaving = Scene::create();
    leaving->addChild(Sprite::create("pics/8x8-old.png"));
    runScene(leaving);
    // Held by nothing but the cache, as is the prefetched picture below. Both come before the
    // purge, so being prefetched does not save the second one.
    cache.addImage("pics/8x8-earlier.png");
    cache.prefetch({"pics/8x8-prefetched-before.png"});
    frames(1);

    // Only marks the purge. The pictures are dropped in the frame that changes the scene, when the
    // leaving scene has released its own and the arriving one holds what it needs.
    director().purgeCachedData();
    Scene* arriving = Scene::create();
    arriving->addChild(Sprite::create("pics/8x8-kept.png"));
    director().replaceScene(arriving);
    cache.prefetch({"pics/8x8-next.png"});  // what the coming scene will need
    // Completes the loading now, so that the picture is in the cache when the scene changes.
    cache.finishPrefetches();
    EXPECT_NE(cache.textureForKey("pics/8x8-old.png"), nullptr) << "still on stage";
    frames(1);
    EXPECT_EQ(cache.textureForKey("pics/8x8-old.png"), nullptr);
    EXPECT_EQ(cache.textureForKey("pics/8x8-earlier.png"), nullptr);
    EXPECT_EQ(cache.textureForKey("pics/8x8-prefetched-before.png"), nullptr);
    EXPECT_NE(cache.textureForKey("pics/8x8-kept.png"), nullptr) << "on stage";
    EXPECT_NE(cache.textureForKey("pics/8x8-next.png"), nullptr) << "about to be used";

    // The prefetched picture still has no user, but its protection is not needed any more: without
    // a new purge the cache drops nothing.
    frames(3);
    EXPECT_NE(cache.textureForKey("pics/8x8-next.png"), nullptr) << "nothing is dropped between purges";
}

TEST_F(EngineDirector, SceneChangeListenerHearsEveryChange) {
    std::vector<Scene*> heard;
    director().setSceneChangeListener([&](Scene* s) { heard.push_back(s); });
    Scene* a = Scene::create();
    runScene(a);
    Scene* b = Scene::create();
    director().pushScene(b);
    frames(1);
    director().popScene();
    frames(1);
    // The listener gets the scene that comes on stage, so a is reported a second time when the pop
    // uncovers it. By then b may be gone; its pointer is only compared, not followed.
    EXPECT_EQ(heard, (std::vector<Scene*>{a, b, a}));
}
