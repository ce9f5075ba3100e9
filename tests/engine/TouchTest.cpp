// Touch dispatch (priority, registration order, claim, swallow, changes
// during a dispatch) and the layers' input switches.
#include "EngineTestSupport.h"

#include "engine/Input.h"
#include "engine/Layer.h"

using namespace engine;
using namespace enginetest;

namespace {
// Drives the engine's touch, key and accelerometer dispatchers with handlers that write their name
// and the callback they got into the fixture's journal `j`. One list of strings then shows who was
// asked, in what order, and who was left out. Probe handlers are registered directly with a fixed
// answer to began, while InputLayer goes through the layer's own switches and through entering and
// leaving the stage. Since the journal only grows, tests with several phases clear it in between
// or compare the whole history.
struct Probe : TouchDelegate {
    Probe(Journal* j, std::string n, bool claims) : journal(j), name(std::move(n)), claims(claims) {}
    bool touchBegan(Touch*) override {
        journal->push_back(name + ".began");
        // Runs after the entry is logged but before the answer is returned, so a test can change
        // the registrations while the dispatcher is still in the middle of its walk.
        if (onBegan) onBegan();
        return claims;
    }
    void touchMoved(Touch*) override { journal->push_back(name + ".moved"); }
    void touchEnded(Touch*) override { journal->push_back(name + ".ended"); }
    void touchCancelled(Touch*) override { journal->push_back(name + ".cancelled"); }
    Journal* journal;
    std::string name;
    bool claims;
    std::function<void()> onBegan;
};

// A layer that claims and swallows every touch it is asked about. It logs only began, so a whole
// tap leaves a single entry in the journal.
class InputLayer : public Layer {
public:
    static InputLayer* create(Journal* j, std::string name, int priority) {
        // The fields are filled in after creation, so the priority has to be set before the layer
        // registers: registration reads it at that moment.
        auto* l = createObject<InputLayer>();
        l->journal = j;
        l->name = std::move(name);
        l->priority = priority;
        return l;
    }
    void registerWithTouchDispatcher() override {
        Director::shared().touchDispatcher().addTargetedDelegate(this, priority, true);
    }
    bool touchBegan(Touch*) override { return journal->push_back(name + ".began"), true; }
    void keyBackClicked() override { journal->push_back(name + ".back"); }
    void keyMenuClicked() override { journal->push_back(name + ".menu"); }
    void didAccelerate(const Acceleration& a) override {
        // The x value is cut to a whole number to keep the entry exact: an x of 2 is logged as
        // "layer.accel2".
        journal->push_back(name + ".accel" + std::to_string(static_cast<int>(a.x)));
    }
    Journal* journal = nullptr;
    std::string name;
    int priority = 0;
};
}  // namespace

class EngineTouch : public EngineTest {
protected:
    TouchDispatcher& dispatcher() { return director().touchDispatcher(); }
    // One finger down, 5 points to the right, and up. The same Touch object goes through all three
    // calls. `moveTo` takes view coordinates, hence the conversion from design points.
    void tap(Vec2 p = {100, 100}) {
        Touch t = touchAt(p);
        dispatcher().touchBegan(&t);
        t.moveTo(director().convertToUI({p.x + 5, p.y}));
        dispatcher().touchMoved(&t);
        dispatcher().touchEnded(&t);
    }

};

// Registered in a different order from the one expected: plain (0), game and overlay (both -127),
// menu. Nobody claims, so the walk reaches all four and the journal shows the full order.
TEST_F(EngineTouch, LowerPriorityFirstAndAmongEqualsTheLastRegistered) {
    Probe menu(&j, "menu", false), game(&j, "game", false), overlay(&j, "overlay", false), plain(&j, "plain", false);
    dispatcher().addTargetedDelegate(&plain, 0, true);
    dispatcher().addTargetedDelegate(&game, -127, true);
    dispatcher().addTargetedDelegate(&overlay, -127, true);
    dispatcher().addTargetedDelegate(&menu, TouchDispatcher::kMenuPriority, true);
    Touch t = touchAt({10, 10});
    dispatcher().touchBegan(&t);
    EXPECT_EQ(j, (Journal{"menu.began", "overlay.began", "game.began", "plain.began"}));
}

// The second handler is registered first, so the order can come only from the priorities 1 and 5.
// It would claim too, but is never asked.
TEST_F(EngineTouch, ClaimingHandlerGetsTheMovesAndEndAndSwallowingStopsTheOthers) {
    Probe first(&j, "first", true), second(&j, "second", true);
    dispatcher().addTargetedDelegate(&second, 5, true);
    dispatcher().addTargetedDelegate(&first, 1, true);
    tap();
    EXPECT_EQ(j, (Journal{"first.began", "first.moved", "first.ended"}));
}

// The first handler is registered as swallowing, but that counts only together with a claim: it
// answers false, so the touch goes on to the second.
TEST_F(EngineTouch, HandlerThatDoesNotClaimGetsNothingMore) {
    Probe first(&j, "first", false), second(&j, "second", true);
    dispatcher().addTargetedDelegate(&first, 1, true);
    dispatcher().addTargetedDelegate(&second, 5, true);
    tap();
    EXPECT_EQ(j, (Journal{"first.began", "second.began", "second.moved", "second.ended"}));
}

// The watcher claims without swallowing, so the game at 5 is asked as well. Both then own the
// touch, and each phase reaches both in priority order before the next phase begins.
TEST_F(EngineTouch, ClaimWithoutSwallowingLetsTheOthersBeAsked) {
    Probe watcher(&j, "watcher", true), game(&j, "game", true);
    dispatcher().addTargetedDelegate(&watcher, 1, false);
    dispatcher().addTargetedDelegate(&game, 5, true);
    tap();
    EXPECT_EQ(j, (Journal{"watcher.began", "game.began", "watcher.moved", "game.moved", "watcher.ended",
                          "game.ended"}));
}

TEST_F(EngineTouch, RegistrationChangesDuringADispatchWaitUntilItEnds) {
    Probe a(&j, "a", false), b(&j, "b", false), late(&j, "late", true);
    a.onBegan = [&] {
        dispatcher().addTargetedDelegate(&late, -500, true);
        // At this point the walk has not yet reached `b` at priority 1. Its removal must still
        // keep it from being called in this same dispatch.
        dispatcher().removeDelegate(&b);
    };
    dispatcher().addTargetedDelegate(&a, 0, true);
    dispatcher().addTargetedDelegate(&b, 1, true);
    Touch t = touchAt({1, 1});
    dispatcher().touchBegan(&t);
    EXPECT_EQ(j, (Journal{"a.began"}));  // late is not asked yet; b is gone
    EXPECT_TRUE(dispatcher().isRegistered(&late));
    EXPECT_FALSE(dispatcher().isRegistered(&b));
    j.clear();
    // Without this reset, the hook would repeat the changes if `a` were asked again.
    a.onBegan = nullptr;
    // Uses a second id because the first touch was never ended.
    Touch t2 = touchAt({1, 1}, 1);
    dispatcher().touchBegan(&t2);
    // The new handler at -500 now comes first, and it claims and swallows, so `a` at 0 is not
    // asked.
    EXPECT_EQ(j, (Journal{"late.began"}));
}

// Design y grows upwards while view y grows downwards. The 480 points of height fill pixels 150 to
// 1770, which is 1620 / 480 = 3.375 pixels a point, leaving bars of 150 above and below. Pixel x
// 540 is then 540 / 3.375 = 160.
TEST_F(EngineTouch, TouchLocationIsInDesignSpace) {
    View::shared().setFrameSize(1080, 1920);  // letterboxed
    Touch t(0, {540, 150});                   // top edge of the design area
    EXPECT_NEAR(t.getLocation().x, 160, 1e-3);
    EXPECT_NEAR(t.getLocation().y, 480, 1e-3);
    t.moveTo({0, 1770});
    EXPECT_NEAR(t.getLocation().y, 0, 1e-3);
    // Moving keeps the old position as the previous one, converted in the same way.
    EXPECT_NEAR(t.getPreviousLocation().y, 480, 1e-3);
}

TEST_F(EngineTouch, LayerTakesInputOnlyWhileOnStageAndSwitchedOn) {
    Scene* scene = Scene::create();
    InputLayer* layer = InputLayer::create(&j, "layer", -127);
    // Switches set off stage are only remembered; entering the stage does the registering.
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    layer->setAccelerometerEnabled(true);
    EXPECT_FALSE(dispatcher().isRegistered(layer));  // not on stage yet
    scene->addChild(layer);
    runScene(scene);
    EXPECT_TRUE(dispatcher().isRegistered(layer));

    tap();
    director().keypadDispatcher().dispatch(Key::Back);
    director().keypadDispatcher().dispatch(Key::Menu);
    director().accelerometerDispatcher().dispatch({2, 0, 0, 1000});
    EXPECT_EQ(j, (Journal{"layer.began", "layer.back", "layer.menu", "layer.accel2"}));

    // Switching off while on stage takes effect at once.
    j.clear();
    layer->setTouchEnabled(false);
    layer->setAccelerometerEnabled(false);
    tap();
    director().accelerometerDispatcher().dispatch({3, 0, 0, 2000});
    EXPECT_TRUE(j.empty());
    layer->setTouchEnabled(true);
    tap();
    EXPECT_EQ(j, (Journal{"layer.began"}));

    // Leaving the stage unregisters everything.
    j.clear();
    // Holds the layer through its removal, because the pointer is used again below.
    RefPtr<InputLayer> keep(layer);
    layer->removeFromParent();
    tap();
    director().keypadDispatcher().dispatch(Key::Back);
    EXPECT_TRUE(j.empty());
    EXPECT_FALSE(dispatcher().isRegistered(layer));
}

// The overlay is added first but has the higher z, so the order of adding alone would give the
// opposite result. Only the front entry is compared, which is the handler asked first.
TEST_F(EngineTouch, LayerEnteringLaterIsAskedFirstAtTheSamePriority) {
    // The minigame layer (z 0) enters before the overlay (z 1): the overlay is asked first.
    Scene* scene = Scene::create();
    InputLayer* game = InputLayer::create(&j, "game", -127);
    InputLayer* overlay = InputLayer::create(&j, "overlay", -127);
    game->setTouchEnabled(true);
    overlay->setTouchEnabled(true);
    scene->addChild(overlay, 1, 1);
    scene->addChild(game, 0, 0);
    runScene(scene);
    tap();
    EXPECT_EQ(j.front(), "overlay.began");
}

// Plain does not override the registration, so the base layer's own is used. The probes at -1 and
// 1 bracket it: `above` refuses and lets the touch through, and `below` would log an entry if the
// layer came after it or did not swallow.
TEST_F(EngineTouch, DefaultLayerRegistrationIsPriorityZeroSwallowing) {
    struct Plain : Layer {
        static Plain* create() { return createObject<Plain>(); }
        bool touchBegan(Touch*) override { return true; }
    };
    Probe below(&j, "below", true);
    dispatcher().addTargetedDelegate(&below, 1, true);
    Probe above(&j, "above", false);
    dispatcher().addTargetedDelegate(&above, -1, true);
    Scene* scene = Scene::create();
    Plain* p = Plain::create();
    p->setTouchEnabled(true);
    scene->addChild(p);
    runScene(scene);
    tap();
    EXPECT_EQ(j, (Journal{"above.began"}));  // the layer at 0 claimed and swallowed
    dispatcher().removeDelegate(&below);
    dispatcher().removeDelegate(&above);
}

TEST_F(EngineTouch, KeyHandlersChangedDuringADispatchTakeEffectAfterIt) {
    struct Keys : KeypadDelegate {
        Keys(Journal* j, std::string n) : journal(j), name(std::move(n)) {}
        void keyBackClicked() override {
            journal->push_back(name + ".back");
            if (onBack) onBack();
        }
        void keyMenuClicked() override { journal->push_back(name + ".menu"); }
        Journal* journal;
        std::string name;
        std::function<void()> onBack;
    };
    KeypadDispatcher& keys = director().keypadDispatcher();
    Keys a(&j, "a"), b(&j, "b"), c(&j, "c");
    // The first handler removes itself and the next one and adds a third, all inside its own
    // callback. Back therefore reaches only `a`, and the following Menu key reaches only `c`.
    a.onBack = [&] {
        keys.removeDelegate(&a);
        keys.removeDelegate(&b);
        keys.addDelegate(&c);
    };
    keys.addDelegate(&a);
    keys.addDelegate(&b);
    keys.dispatch(Key::Back);
    EXPECT_EQ(j, (Journal{"a.back"}));
    keys.dispatch(Key::Menu);
    EXPECT_EQ(j, (Journal{"a.back", "c.menu"}));
}

// A cancel reaches the handlers that claimed the touch, as a cancel (not an
// end); the touch is then over for them.
TEST_F(EngineTouch, ACancelGoesToTheClaimersAsACancel) {
    // The game swallows, so `below` is never asked and must not hear of the cancel either.
    Probe watcher(&j, "watcher", true), game(&j, "game", true), below(&j, "below", true);
    dispatcher().addTargetedDelegate(&watcher, 1, false);
    dispatcher().addTargetedDelegate(&game, 5, true);
    dispatcher().addTargetedDelegate(&below, 9, true);
    Touch t = touchAt({10, 10});
    dispatcher().touchBegan(&t);
    dispatcher().touchCancelled(&t);
    // An end arriving after the cancel finds no claimers, so the journal stays at four entries.
    dispatcher().touchEnded(&t);
    EXPECT_EQ(j, (Journal{"watcher.began", "game.began", "watcher.cancelled", "game.cancelled"}));
}
