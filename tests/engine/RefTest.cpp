// Ownership: the per-frame autorelease pool, factories, and the scene graph's references.
#include "EngineTestSupport.h"

#include "engine/Layer.h"
#include "engine/Ref.h"

using namespace engine;
using namespace enginetest;

namespace {
// Checks who keeps an object alive, using reference counts, the pool's pending count and the
// journal lines written on destruction. A factory's object belongs to the pool until the frame
// ends; a RefPtr or a parent adds a reference of its own, and the object dies with the last one.
// Tests therefore step a frame to make the pool let go.
class Failing : public Node {
public:
    static Failing* create() { return createObject<Failing>(); }
    bool init() override { return false; }
    ~Failing() override { ++destroyed; }
    static inline int destroyed = 0;
};
}  // namespace

class EngineRef : public EngineTest {};

TEST_F(EngineRef, AutoreleasedObjectLivesUntilTheEndOfTheFrame) {

    LoggingNode::create(&j, "loose");
    RefPtr<LoggingNode> kept(LoggingNode::create(&j, "kept"));
    EXPECT_EQ(AutoreleasePool::pending(), 2u);
    EXPECT_TRUE(j.empty());
    frames(1);
    EXPECT_EQ(j, Journal{"loose.destroyed"});
    EXPECT_EQ(kept->referenceCount(), 1u);
    EXPECT_EQ(AutoreleasePool::pending(), 0u);
    // Drops the last reference, so destruction happens at once, without another frame.
    kept.reset();
    EXPECT_EQ(j.back(), "kept.destroyed");
}

TEST_F(EngineRef, FactoryAnswersNullAndDestroysTheObjectWhenInitFails) {
    // The counter is static and outlives a test, so it starts from zero here.
    Failing::destroyed = 0;
    EXPECT_EQ(Failing::create(), nullptr);
    EXPECT_EQ(Failing::destroyed, 1);
    // A failed object must not stay in the pool, which would release it again after its
    // destruction.
    EXPECT_EQ(AutoreleasePool::pending(), 0u);
}

TEST_F(EngineRef, SceneGraphKeepsChildrenAliveAndRemovalReleasesThem) {

    Node* parent = Node::create();
    // The parent is never on stage; without this reference the frame below would destroy it along
    // with the child.
    RefPtr<Node> keepParent(parent);
    LoggingNode* child = LoggingNode::create(&j, "child");
    parent->addChild(child);
    EXPECT_EQ(child->referenceCount(), 2u);  // the pool's and the parent's
    frames(1);
    EXPECT_TRUE(j.empty());
    parent->removeChild(child);
    // No exit line, since the child never entered; cleanup runs all the same.
    EXPECT_EQ(j, (Journal{"child.cleanup", "child.destroyed"}));
}

TEST_F(EngineRef, ReplacingTheSceneReleasesTheOldSceneAndEverythingInIt) {

    LoggingScene* first = LoggingScene::create(&j, "first");
    LoggingNode* holder = LoggingNode::create(&j, "layer");
    holder->addChild(LoggingNode::create(&j, "sprite"));
    first->addChild(holder);
    runScene(first);
    // Discards the enter lines, leaving only what the replacement causes.
    j.clear();

    director().replaceScene(LoggingScene::create(&j, "second"));
    frames(1);
    // Leaving runs exit and cleanup; the release then takes the whole tree.
    const Journal expected{"first.exit", "layer.exit", "sprite.exit", "first.cleanup", "layer.cleanup",
                           "sprite.cleanup", "first.destroyed", "layer.destroyed", "sprite.destroyed",
                           "second.enter"};
    // Each phase covers the whole old tree before the next begins, and the new scene enters only
    // after the old one is gone.
    EXPECT_EQ(j, expected);
}
