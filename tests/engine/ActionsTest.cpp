// Actions: interpolation, exact end points, blink, orbit camera, call-backs
// and the timing of sequences, spawns, repeats and frame animations.
#include "EngineTestSupport.h"

#include <cmath>

#include "engine/Actions.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using namespace engine;
using namespace enginetest;

// Sets up one stage for the action tests. onStage puts a node into a fresh scene and runs it, so
// an action added afterwards gets its first step in the next frame. From then on time is counted
// in whole frames at 60 a second, so a 0.5 s action ends on its 30th.
class EngineActions : public EngineTest {
protected:
    // A node on stage (the scene entered in frame 0).
    template <class T = Node>
    T* onStage(T* node) {
        Scene* scene = Scene::create();
        scene->addChild(node);
        runScene(scene);
        return node;
    }
    Node* onStage() { return onStage(Node::create()); }
    int frame() const { return static_cast<int>(Director::shared().frameCount()); }
};

// The end values have no exact float form, so the exact comparison holds only if the last step
// sets the target itself rather than a sum of small steps. Halfway, x is 10 + 30.3 / 2 = 25.15.
TEST_F(EngineActions, MoveToAndMoveByInterpolateAndEndExactly) {
    Node* n = onStage();
    n->setPosition(10, 10);
    n->runAction(MoveTo::create(0.5f, {40.3f, -7.1f}));
    frames(15);
    EXPECT_NEAR(n->getPositionX(), 25.15f, 1e-3);
    frames(15);
    EXPECT_EQ(n->getPosition(), (Vec2{40.3f, -7.1f}));
    EXPECT_EQ(n->numberOfRunningActions(), 0u);

    // The move lasts 15 frames but 20 are run: the five extra ones must add nothing, leaving 40.3
    // - 10 = 30.3 and -7.1 + 5 = -2.1.
    n->runAction(MoveBy::create(0.25f, {-10, 5}));
    frames(20);
    EXPECT_NEAR(n->getPositionX(), 30.3f, 1e-4);
    EXPECT_NEAR(n->getPositionY(), -2.1f, 1e-4);
}

// 0.7 s is 42 frames, so 21 frames stop both curves at their middle. BezierTo takes its points as
// scene positions, BezierBy as offsets from where the node stood when it started.
TEST_F(EngineActions, BezierEndsExactlyOnItsEndPoint) {
    Node* a = onStage();
    a->setPosition(3.7f, 11.9f);
    const BezierConfig to{{50.1f, 300.3f}, {200.7f, 310.9f}, {217.3f, 41.7f}};
    a->runAction(BezierTo::create(0.7f, to));
    Node* b = Node::create();
    a->getParent()->addChild(b);
    b->setPosition(10, 20);
    b->runAction(BezierBy::create(0.7f, {{0, 100}, {100, 100}, {100, 0}}));
    frames(21);  // halfway: (1/8)·0 + (3/8)·c1 + (3/8)·c2 + (1/8)·end, relative for By
    // The first control point has x = 0 and the end point y = 0, so those terms drop out: x is 10
    // + 37.5 + 12.5 = 60 and y is 20 + 37.5 + 37.5 = 95.
    EXPECT_NEAR(b->getPositionX(), 10 + 0.375f * 100 + 0.125f * 100, 1e-3);
    EXPECT_NEAR(b->getPositionY(), 20 + 0.375f * 100 + 0.375f * 100, 1e-3);
    frames(21);
    EXPECT_EQ(a->getPosition(), to.endPosition);
    EXPECT_EQ(b->getPosition(), (Vec2{110, 20}));
}

TEST_F(EngineActions, RotateToTakesTheShortWayAndRotateByTheWholeTurn) {
    Node* n = onStage();
    n->setRotation(350);
    n->runAction(RotateTo::create(0.1f, 10));
    frames(6);
    // Going up by 20 degrees may leave the angle stored as 370 instead of 10. Adding 360 and
    // taking the remainder reads both as 10.
    EXPECT_NEAR(std::fmod(n->getRotation() + 360, 360), 10, 1e-3);  // through 0, not back through 180

    n->setRotation(0);
    // The turn is applied as given, not reduced to a single circle: after 3 of the 6 frames the
    // angle reads 360, where a reduced one would not have moved.
    n->runAction(RotateBy::create(0.1f, 720));
    frames(3);
    EXPECT_NEAR(n->getRotation(), 360, 1e-2);
    frames(3);
    EXPECT_NEAR(n->getRotation(), 720, 1e-3);
}

TEST_F(EngineActions, FadeOutEndsTransparent) {
    Node* n = onStage();
    n->runAction(FadeOut::create(0.2f));
    frames(6);
    // Half of 255 is 127.5, so the tolerance of 1 accepts rounding either way.
    EXPECT_NEAR(n->getOpacity(), 128, 1);
    frames(6);
    EXPECT_EQ(n->getOpacity(), 0);
}

// Each blink takes 12 frames, 6 hidden and 6 shown. A node that starts hidden goes through the
// same phases but has to end hidden, so the end state can't simply be "shown".
TEST_F(EngineActions, BlinkTogglesAndRestoresTheVisibilityItStartedWith) {
    for (bool startVisible : {true, false}) {
        SCOPED_TRACE(startVisible);
        Node* n = onStage();
        n->setVisible(startVisible);
        n->runAction(Blink::create(0.8f, 4));  // 0.2 s a blink: hidden for the first half of each
        int changes = 0;
        // Read after the action was added, so a hide that happens at once is not counted. The
        // phase borders after 6, 12, 18, 24, 30, 36 and 42 frames remain, which gives the lower
        // limit of 7 changes.
        bool last = n->isVisible();
        // Stops one frame short of the end, so that the restoring step is checked by itself below.
        for (int i = 0; i < 47; ++i) {
            frames(1);
            if (n->isVisible() != last) ++changes;
            last = n->isVisible();
        }
        EXPECT_GE(changes, 7);
        frames(1);  // frame 48 = 0.8 s
        EXPECT_EQ(n->isVisible(), startVisible);
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
    }
}

TEST_F(EngineActions, StoppedBlinkAlsoRestoresVisibility) {
    Node* n = onStage();
    n->runAction(Blink::create(1, 2));
    frames(10);  // hidden during the first quarter
    EXPECT_FALSE(n->isVisible());
    // The blink is cut off while the node is hidden and never reaches its own last step, so
    // stopping has to put the visibility back too.
    n->stopAllActions();
    EXPECT_TRUE(n->isVisible());
}

// A blink here is 6 frames, 3 hidden and 3 shown. Starting the second after 2 frames catches the
// hidden phase, after 5 the shown one. After 38 the first is in its last blink and would end at
// frame 42, four frames into the second.
struct OverlappingBlinkCase {
    bool startVisible;
    int secondAfterFrames;  // frames into the first blink when the second starts
};

class EngineActionsOverlappingBlinks : public EngineActions,
                                       public ::testing::WithParamInterface<OverlappingBlinkCase> {};

// A second blink takes over from the first, whichever phase it catches the node
// in, and ends on the visibility from before either; the first one's own end no
// longer touches the node.
TEST_P(EngineActionsOverlappingBlinks, EndOnTheVisibilityFromBeforeEither) {
    const OverlappingBlinkCase c = GetParam();
    Node* n = onStage();
    n->setVisible(c.startVisible);
    n->runAction(Blink::create(0.7f, 7));  // 0.1 s a blink
    frames(c.secondAfterFrames);
    // With a visible node caught after 2 frames, the node is hidden at this moment. If the second
    // blink took that as the state to restore, the node would stay hidden for good; it has to take
    // over what the first one had remembered.
    n->runAction(Blink::create(0.7f, 7));
    // The second blink lasts 42 frames from its own start: after 41 it must still run, and two
    // more take it one frame past its end.
    frames(41);
    EXPECT_NE(n->numberOfRunningActions(), 0u) << "the second blink is still on";
    frames(2);
    EXPECT_EQ(n->isVisible(), c.startVisible);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(EngineActions, EngineActionsOverlappingBlinks,
                         ::testing::Values(OverlappingBlinkCase{true, 2}, OverlappingBlinkCase{true, 5},
                                           OverlappingBlinkCase{true, 38}, OverlappingBlinkCase{false, 2},
                                           OverlappingBlinkCase{false, 5}),
                         [](const ::testing::TestParamInfo<OverlappingBlinkCase>& info) {
                             // Builds names such as ShownSecondAtFrame2. GoogleTest wants unique
                             // names of letters, digits and underscores, so a new case needs a
                             // pair of values not used yet.
                             return std::string(info.param.startVisible ? "Shown" : "Hidden") + "SecondAtFrame" +
                                    std::to_string(info.param.secondAfterFrames);
                         });

// The visibility handed from one blink to the next must be forgotten once a blink has ended. If
// the first one's "visible" lived on, the second would show a node that was hidden in between.
// Each 0.2 s blink gets 13 frames, one more than its 12.
TEST_F(EngineActions, BlinkAfterAnEndedOneStartsFromTheNodeAsItIsThen) {
    Node* n = onStage();
    n->runAction(Blink::create(0.2f, 2));
    frames(13);
    ASSERT_TRUE(n->isVisible());
    n->setVisible(false);  // the game hides it after the first blink
    n->runAction(Blink::create(0.2f, 2));
    frames(13);
    EXPECT_FALSE(n->isVisible());
}

namespace {
// Moves itself by a fixed step in every per-frame update, like a minigame's own flight.
class SteppingNode : public Node {
public:
    static SteppingNode* create(Vec2 step) {
        auto* n = createObject<SteppingNode>();
        n->step = step;
        return n;
    }
    // Updates are requested on entering, after the base class has done its part, so the node moves
    // by itself as soon as it is on stage.
    void onEnter() override {
        Node::onEnter();
        scheduleUpdate();
    }
    // Adds to the position as it is now and ignores the elapsed time, so whatever an action did to
    // the node is kept and the step is the same in every frame.
    void update(float) override { setPosition(getPosition() + step); }
    Vec2 step;
};
}  // namespace

TEST_F(EngineActions, RelativeMovesAddToOtherMotionOfTheNode) {
    // A one-frame move-by repeated forever against a per-frame step: the parts
    // along y cancel, those along x add.
    SteppingNode* n = onStage(SteppingNode::create({2, 10}));
    n->setPosition(100, 320);
    frames(1);
    const Vec2 start = n->getPosition();
    // Lasts exactly one frame per round, so each frame adds (2, -10) from the action and (2, 10)
    // from the update: (4, 0) together, or 120 along x after 30 frames. An action writing "start
    // plus offset" would wipe out the node's own steps.
    n->runAction(RepeatForever::create(MoveBy::create(kDt, {2, -10})));
    frames(30);
    EXPECT_NEAR(n->getPositionY(), start.y, 1e-3);
    EXPECT_NEAR(n->getPositionX(), start.x + 30 * 4, 1e-2);

    // A long move-by keeps a jump made halfway, and two at once add up.
    Node* m = Node::create();
    n->getParent()->addChild(m);
    m->setPosition(0, 0);
    m->runAction(MoveBy::create(0.5f, {30, 0}));
    m->runAction(MoveBy::create(0.5f, {0, 60}));
    frames(15);
    // The jump comes while both moves are running. They must add only their own share of each
    // frame, so y ends at 60 + 100 = 160 and x at 30; a position computed from the remembered
    // start would lose the jump and the other move.
    m->setPosition(m->getPosition() + Vec2{0, 100});
    frames(15);
    EXPECT_NEAR(m->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(m->getPositionY(), 160, 1e-3);
}

// The turn covers 90 degrees in 30 frames, so 10 frames give 30 degrees and a scale of about
// 0.866, and the end is edge-on with scale 0.
TEST_F(EngineActions, OrbitCameraSquashesByTheCosineOfTheAngle) {
    Node* n = onStage();
    n->runAction(OrbitCamera::create(0.5f, 1, 0, 0, 90, 0, 0));
    frames(10);  // a third of the way: 30°
    EXPECT_NEAR(n->getCameraScaleX(), std::cos(30 * M_PI / 180), 1e-3);
    frames(20);
    EXPECT_NEAR(n->getCameraScaleX(), 0, 1e-5);
    // Starts at 270 degrees, where the cosine is 0 as well, so it continues from the edge-on
    // picture without a jump and opens to 360 degrees, full width. Such a pair makes a card flip.
    n->runAction(OrbitCamera::create(0.5f, 1, 0, 270, 90, 0, 0));
    frames(30);
    EXPECT_NEAR(n->getCameraScaleX(), 1, 1e-5);
    // The squash is horizontal only and shows in the bounding box.
    n->setContentSize({40, 20});
    n->setCameraScaleX(0.5f);
    EXPECT_NEAR(n->boundingBox().size.width, 20, 1e-4);
    EXPECT_NEAR(n->boundingBox().size.height, 20, 1e-4);
}

TEST_F(EngineActions, SequenceOfDelayAndCallFiresOnTheFrameWhereTheDelayHasElapsed) {
    Node* n = onStage();
    int firedAt = -1;
    // The call must come neither early nor late although the delay is a sum of 120 float steps,
    // hence the checks on both sides of frame 120. The ten frames after it show that it fires only
    // once and that the finished sequence is removed.
    n->runAction(Sequence::create(DelayTime::create(2), CallFunc::create([&] { firedAt = frame(); })));
    // Started between frame 0 and 1: 2 s have elapsed at frame 120, not before.
    frames(119);
    EXPECT_EQ(firedAt, -1);
    frames(1);
    EXPECT_EQ(firedAt, 120);
    frames(10);
    EXPECT_EQ(firedAt, 120);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(EngineActions, SequenceRunsItsStepsOneAfterAnotherFromWhereTheLastEnded) {
    Node* n = onStage();
    std::vector<int> calls;
    Node* seenNode = nullptr;
    void* seenData = nullptr;
    int token = 0;
    // Covers two call-back forms, one given the node and one given the node and a data pointer.
    // The pointer is passed through untouched, so comparing it with the address of token is
    // enough.
    n->runAction(Sequence::create(
        MoveBy::create(0.5f, {30, 0}), CallFunc::create([&](Node* who) {
            seenNode = who;
            calls.push_back(frame());
        }),
        MoveBy::create(0.5f, {0, 30}),
        CallFunc::create([&](Node*, void* data) { seenData = data; calls.push_back(frame()); }, &token)));
    frames(30);
    EXPECT_EQ(n->getPositionX(), 30);
    EXPECT_NEAR(n->getPositionY(), 0, 1e-3);  // the next step may already have used the frame's rest
    // The call takes no time of its own: it fires in the same frame in which the move before it
    // ends, and the next move starts from there.
    EXPECT_EQ(calls, (std::vector<int>{30}));
    EXPECT_EQ(seenNode, n);
    frames(15);
    EXPECT_NEAR(n->getPositionY(), 15, 1e-3);
    frames(15);
    EXPECT_EQ(n->getPosition(), (Vec2{30, 30}));
    EXPECT_EQ(calls, (std::vector<int>{30, 60}));
    EXPECT_EQ(seenData, &token);
}

// The move is over after 30 frames while the rotation is only halfway at 45 degrees. The spawn
// counts as one action on the node and stays until its longest part ends.
TEST_F(EngineActions, SpawnRunsTogetherAndLastsAsLongAsItsLongestPart) {
    Node* n = onStage();
    auto* spawn = Spawn::create(MoveBy::create(0.5f, {30, 0}), RotateBy::create(1, 90));
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1);
    n->runAction(spawn);
    frames(30);
    EXPECT_EQ(n->getPositionX(), 30);
    EXPECT_NEAR(n->getRotation(), 45, 1e-3);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    frames(30);
    EXPECT_NEAR(n->getRotation(), 90, 1e-4);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(EngineActions, RepeatForeverStartsEachRoundAgainWithoutLosingTime) {
    Node* n = onStage();
    int calls = 0;
    // A round is 15 frames, so 60 frames make 4 calls and 660 make 44. Losing a single frame at
    // each restart would make rounds of 16 frames and only 41 calls, which is why the long run is
    // checked too.
    n->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; }))));
    frames(60);
    EXPECT_EQ(calls, 4);
    frames(600);
    EXPECT_EQ(calls, 44);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
}

TEST_F(EngineActions, AnimateShowsEachFrameForTheDelayPerUnit) {
    Sprite* s = onStage(Sprite::create("anim/40x40.png"));
    const Rect rect = s->getTextureRect();
    Animation* anim =
        Animation::createWithFiles({"anim/10x10.png", "anim/12x12.png", "anim/14x14.png"}, 0.1f);
    const auto& tex = anim->frames();
    ASSERT_EQ(tex.size(), 3u);
    s->runAction(RepeatForever::create(Animate::create(anim)));
    std::vector<const Texture2D*> shown;
    // Entry i holds the picture after frame i + 1. At 0.1 s each picture stays for 6 frames, and
    // the frame that lands exactly on a border already shows the next one, so index 5 (frame 6) is
    // the second picture and index 17 the first again.
    for (int i = 0; i < 19; ++i) {
        frames(1);
        shown.push_back(s->getTexture());
    }
    // Frames 1..5 first picture, 6..11 second, 12..17 third, 18.. first again.
    EXPECT_EQ(shown[0], tex[0]);
    EXPECT_EQ(shown[4], tex[0]);
    EXPECT_EQ(shown[5], tex[1]);
    EXPECT_EQ(shown[10], tex[1]);
    EXPECT_EQ(shown[11], tex[2]);
    EXPECT_EQ(shown[16], tex[2]);
    EXPECT_EQ(shown[17], tex[0]);
    // setTexture keeps the sprite's rectangle and size.
    EXPECT_EQ(s->getTextureRect(), rect);
}

TEST_F(EngineActions, CallbackMayStopEveryActionOfItsNode) {
    Node* n = onStage();
    n->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    // The call-back fires at frame 6 and removes the very sequence that is calling it, so the
    // engine must cope with its action list changing while it steps through it. The move after the
    // call must then never start, which x = 0 confirms.
    n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([](Node* who) {
                                      who->stopAllActions();
                                      who->removeFromParent(true);
                                  }),
                                  MoveBy::create(1, {100, 0})));
    // Taking the node off its parent may drop the last reference to it; this one keeps it alive
    // for the checks below.
    RefPtr<Node> keep(n);
    frames(10);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(n->getParent(), nullptr);
}

TEST_F(EngineActions, PausedNodeHoldsItsActions) {
    Node* n = onStage();
    n->runAction(MoveBy::create(1, {60, 0}));
    frames(10);
    n->pauseSchedulerAndActions();
    frames(50);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-3);
    n->resumeSchedulerAndActions();
    // 10 frames before the pause and 50 after it make up the full second. The 50 paused frames
    // count for nothing, so the move neither jumps on resuming nor ends early.
    frames(50);
    EXPECT_EQ(n->getPositionX(), 60);
}
