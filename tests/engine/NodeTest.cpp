// The node: z-order, tags, geometry, stage lifecycle and what it means for
// actions and schedules.
#include "EngineTestSupport.h"

#include "engine/Actions.h"
#include "engine/Layer.h"
#include "engine/Scheduler.h"

using namespace engine;
using namespace enginetest;

namespace {
// Checks the node tree, its geometry and its life on and off stage. Geometry and ordering tests
// work on loose nodes, while lifecycle tests run a scene and step frames, since actions and
// schedules advance only on stage. Ticker counts per-frame updates apart from scheduled ticks, so
// a test can tell which of the two ran. A created node belongs to the autorelease pool only until
// the frame ends, so a test that keeps one off stage longer holds a RefPtr to it.
class Ticker : public Node {
public:
    static Ticker* create() { return createObject<Ticker>(); }
    void tick(float) { ++ticks; }
    void update(float) override { ++updates; }
    int ticks = 0;
    int updates = 0;
};

// Lists the tags in the stored child order, so comparing the result checks the sorting itself.
std::vector<int> tags(const Node* n) {
    std::vector<int> out;
    for (const Node* c : n->getChildren()) out.push_back(c->getTag());
    return out;
}
}  // namespace

class EngineNode : public EngineTest {};

TEST_F(EngineNode, ChildrenSortByZOrderAndKeepArrivalAmongEquals) {
    Node* root = Node::create();
    root->addChild(Node::create(), 1, 10);
    root->addChild(Node::create(), 0, 20);
    root->addChild(Node::create(), 1, 30);
    root->addChild(Node::create(), -1, 40);
    root->addChild(Node::create(), 0, 50);
    // z −1 holds 40, z 0 holds 20 then 50, and z 1 holds 10 then 30.
    EXPECT_EQ(tags(root), (std::vector<int>{40, 20, 50, 10, 30}));

    // Reordering counts as a new arrival at that z.
    root->reorderChild(root->getChildByTag(20), 1);
    // 20 lands behind 30 although it was first added before it.
    EXPECT_EQ(tags(root), (std::vector<int>{40, 50, 10, 30, 20}));
    EXPECT_EQ(root->getChildByTag(30)->getZOrder(), 1);
}

TEST_F(EngineNode, ChildByTagFindsTheFirstAndRemoveByTagRemovesIt) {
    Node* root = Node::create();
    Node* a = Node::create();
    root->addChild(a, 0, 7);
    root->addChild(Node::create(), 0, 7);
    EXPECT_EQ(root->getChildByTag(7), a);
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    // Takes out only the first match; the second child with tag 7 stays and is what the lookup
    // then finds.
    root->removeChildByTag(7);
    EXPECT_EQ(root->getChildrenCount(), 1u);
    EXPECT_NE(root->getChildByTag(7), a);
    // The pool still holds a reference until the frame ends, so reading the removed node is valid
    // here.
    EXPECT_EQ(a->getParent(), nullptr);
    frames(1);
}

TEST_F(EngineNode, AddingANodeThatHasAParentIsRefused) {
    Node* p1 = Node::create();
    Node* p2 = Node::create();
    Node* c = Node::create();
    p1->addChild(c);
    // A node must leave its parent before it can join another; this call changes neither tree.
    p2->addChild(c);
    EXPECT_EQ(c->getParent(), p1);
    EXPECT_EQ(p2->getChildrenCount(), 0u);
}

// Rotation is in degrees, clockwise when positive. With anchor (1, 0.5), a 40×20 node at (100,
// 200) starts at x = 100 − 40 = 60 and y = 200 − 10 = 190.
struct BoxCase {
    Vec2 anchor;
    float scaleX, scaleY, rotation;
    Rect expected;
};

class EngineNodeBox : public EngineTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(EngineNodeBox, BoundingBoxIsInParentSpace) {
    const BoxCase& c = GetParam();
    Node* n = Node::create();
    n->setContentSize({40, 20});
    n->setPosition(100, 200);
    n->setAnchorPoint(c.anchor);
    n->setScaleX(c.scaleX);
    n->setScaleY(c.scaleY);
    n->setRotation(c.rotation);
    // The box encloses the scaled and rotated node. At 90° about the centre, 40×20 becomes 20×40,
    // starting at (90, 180); at scale 0.16 the width is 6.4, so the left edge is 100 − 3.2 = 96.8.
    const Rect b = n->boundingBox();
    EXPECT_NEAR(b.minX(), c.expected.minX(), 1e-3);
    EXPECT_NEAR(b.minY(), c.expected.minY(), 1e-3);
    EXPECT_NEAR(b.size.width, c.expected.size.width, 1e-3);
    EXPECT_NEAR(b.size.height, c.expected.size.height, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineNodeBox,
    ::testing::Values(BoxCase{{0.5f, 0.5f}, 1, 1, 0, {80, 190, 40, 20}},
                      BoxCase{{0, 0}, 1, 1, 0, {100, 200, 40, 20}},
                      BoxCase{{1, 0.5f}, 1, 1, 0, {60, 190, 40, 20}},
                      BoxCase{{0.5f, 0}, 0.16f, 0.16f, 0, {96.8f, 200, 6.4f, 3.2f}},
                      BoxCase{{0.5f, 0.5f}, 2, 1, 0, {60, 190, 80, 20}},
                      BoxCase{{0.5f, 0.5f}, 1, 1, 90, {90, 180, 20, 40}},
                      // Clockwise: with the anchor at the bottom left, 90° swings the box below the pivot.
                      BoxCase{{0, 0}, 1, 1, 90, {100, 160, 20, 40}},
                      BoxCase{{0, 0}, 1, 1, -90, {80, 200, 20, 40}}));

TEST_F(EngineNode, ConvertsBetweenWorldAndNodeSpace) {
    Scene* scene = Scene::create();
    Node* parent = Node::create();
    parent->setContentSize({100, 100});
    parent->setAnchorPoint({0, 0});
    parent->setPosition(50, 60);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize({10, 10});
    child->setAnchorPoint({0, 0});
    child->setPosition(5, 5);
    scene->addChild(parent);
    parent->addChild(child);
    // (1, 1) in the child is (6, 6) in the parent; doubled and shifted by (50, 60) it gives (62,
    // 72).
    const Vec2 w = child->convertToWorldSpace({1, 1});
    EXPECT_NEAR(w.x, 50 + 2 * 6, 1e-4);
    EXPECT_NEAR(w.y, 60 + 2 * 6, 1e-4);
    const Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 1, 1e-4);
    EXPECT_NEAR(back.y, 1, 1e-4);
}

TEST_F(EngineNode, LayersAndScenesFillTheScreenFromTheBottomLeft) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), (Size{320, 480}));
    // The box starts at the layer's own position, so the position marks the bottom left corner.
    // Measured from the centre, it would start at (−160, −240).
    EXPECT_EQ(layer->boundingBox(), (Rect{0, 0, 320, 480}));
    layer->setPosition(0, 10);
    EXPECT_EQ(layer->boundingBox(), (Rect{0, 10, 320, 480}));
}

TEST_F(EngineNode, EnterAndExitReachTheWholeSubtree) {

    Scene* scene = LoggingScene::create(&j, "scene");
    LoggingNode* a = LoggingNode::create(&j, "a");
    a->addChild(LoggingNode::create(&j, "a1"));
    scene->addChild(a);
    runScene(scene);
    // Nothing was logged while the tree was being built; entering then runs from parent to child.
    EXPECT_EQ(j, (Journal{"scene.enter", "a.enter", "a1.enter"}));
    EXPECT_TRUE(a->isRunning());

    // A child added to a running parent enters at once; removed, it leaves at once.
    j.clear();
    LoggingNode* late = LoggingNode::create(&j, "late");
    a->addChild(late);
    EXPECT_EQ(j, (Journal{"late.enter"}));
    RefPtr<Node> keep(late);
    // False means no cleanup, so the journal gains an exit line and no cleanup line.
    a->removeChild(late, false);
    EXPECT_EQ(j, (Journal{"late.enter", "late.exit"}));
    EXPECT_FALSE(late->isRunning());
}

TEST_F(EngineNode, ActionsAndSchedulesWaitWhileTheNodeIsOffStage) {
    Ticker* t = Ticker::create();
    // Needed because t has no parent during the five frames below: the pool lets go after the
    // first of them, and t would be destroyed.
    RefPtr<Ticker> keep(t);
    t->scheduleUpdate();
    t->schedule(&Ticker::tick);
    // 60 points in one second is one point per frame, so x equals the number of frames spent on
    // stage.
    t->runAction(MoveBy::create(1, {60, 0}));
    frames(5);
    EXPECT_EQ(t->updates, 0);
    EXPECT_EQ(t->ticks, 0);
    EXPECT_EQ(t->getPositionX(), 0);

    Scene* scene = Scene::create();
    scene->addChild(t);
    runScene(scene);  // enters, then this frame ticks
    EXPECT_EQ(t->updates, 1);
    EXPECT_EQ(t->ticks, 1);
    EXPECT_NEAR(t->getPositionX(), 1, 1e-4);

    // Leaving without cleanup pauses; coming back resumes where it was.
    t->removeFromParent(false);
    frames(3);
    EXPECT_EQ(t->updates, 1);
    // A paused action still counts as running. The three frames off stage are not made up later: x
    // goes from 1 to 2, not to 5.
    EXPECT_EQ(t->numberOfRunningActions(), 1u);
    scene->addChild(t);
    frames(1);
    EXPECT_EQ(t->updates, 2);
    EXPECT_NEAR(t->getPositionX(), 2, 1e-4);
}

TEST_F(EngineNode, CleanupStopsActionsAndSchedulesOfTheSubtree) {
    Scene* scene = Scene::create();
    Ticker* parent = Ticker::create();
    Ticker* child = Ticker::create();
    parent->addChild(child);
    scene->addChild(parent);
    runScene(scene);
    for (Ticker* t : {parent, child}) {
        t->scheduleUpdate();
        t->schedule(&Ticker::tick, 0.5f);
        // Never finishes by itself, so a count of zero below can only come from the cleanup.
        t->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    }
    // The frame in runScene emptied the pool, so the scene holds the last reference; without this
    // one, removal would destroy the parent and its child before they are checked.
    RefPtr<Ticker> keep(parent);
    parent->removeFromParent(true);
    for (Ticker* t : {parent, child}) {
        EXPECT_EQ(t->numberOfRunningActions(), 0u);
        EXPECT_FALSE(t->isScheduled(scheduleSelector(&Ticker::tick)));
    }
    // Going back on stage tells dropped work from paused work: anything merely paused would resume
    // here and show up in the counts or the rotation.
    scene->addChild(parent);
    frames(3);
    EXPECT_EQ(parent->updates, 0);
    EXPECT_EQ(child->getRotation(), 0);
}

TEST_F(EngineNode, ClassNameIsTheBareClassName) {
    // The engine namespace is left out, and so is the unnamed one that encloses Ticker.
    EXPECT_EQ(Node::create()->className(), "Node");
    EXPECT_EQ(Ticker::create()->className(), "Ticker");
    EXPECT_EQ(Layer::create()->className(), "Layer");
}
