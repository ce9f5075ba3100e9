// Sprites: size from the picture in points, texture changes, re-initialising,
// and the quad they send to the renderer.
#include "EngineTestSupport.h"

#include "engine/Layer.h"
#include "engine/MotionStreak.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using namespace engine;
using namespace enginetest;

// Loads small test pictures through the shared texture cache, checks the sprite's size and
// rectangle, then renders single frames into a CountingRenderer. That renderer keeps the quads and
// strips it receives, so drawing is judged by the recorded data and not by pixels. The drawing
// tests need the node in a scene that is running before a frame is rendered.
class EngineSprite : public EngineTest {};

TEST_F(EngineSprite, ContentSizeIsThePictureSizeInPoints) {
    Sprite* s = Sprite::create("pics/64x30.png");
    ASSERT_NE(s, nullptr);
    // Two pixels make one point here: 64x30 pixels become 32x15 points.
    EXPECT_EQ(s->getContentSize(), (Size{32, 15}));
    EXPECT_EQ(s->getTextureRect(), (Rect{0, 0, 32, 15}));
    EXPECT_EQ(s->getTexture(), TextureCache::shared().addImage("pics/64x30.png"));
}

TEST_F(EngineSprite, MissingPictureGivesAnEmptySpriteThatDrawsNothing) {
    Scene* scene = Scene::create();
    Sprite* s = Sprite::create("pics/missing.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), (Size{0, 0}));
    // The empty sprite really is on stage, so the zero quads below come from its own drawing and
    // not from a node left out of the scene.
    scene->addChild(s);
    CountingRenderer r;
    director().runWithScene(scene);
    frames(1, &r);
    EXPECT_EQ(r.quads.size(), 0u);
}

TEST_F(EngineSprite, SetTextureKeepsTheRectangleAndInitWithFileStartsAgain) {
    Sprite* s = Sprite::create("pics/64x30.png");
    Texture2D* other = TextureCache::shared().addImage("pics/100x100.png");
    s->setTexture(other);
    EXPECT_EQ(s->getTexture(), other);
    // Following the new 100x100 picture would give 50x50; setTexture swaps only the image and
    // leaves the 32x15 rectangle.
    EXPECT_EQ(s->getContentSize(), (Size{32, 15}));

    s->setScale(0.16f);
    s->setPosition(5, 6);
    ASSERT_TRUE(s->initWithFile("pics/40x20.png"));
    EXPECT_EQ(s->getContentSize(), (Size{20, 10}));
    EXPECT_EQ(s->getTextureRect(), (Rect{0, 0, 20, 10}));
    EXPECT_FLOAT_EQ(s->getScale(), 0.16f);  // the node's own settings stay
    EXPECT_EQ(s->getPosition(), (Vec2{5, 6}));
}

TEST_F(EngineSprite, DrawSendsOneQuadWithTheSpritesLookAndTransform) {
    Scene* scene = Scene::create();
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setAnchorPoint({0, 0});
    Sprite* s = Sprite::create("pics/40x20.png");
    s->setPosition(10, 0);
    s->setColor({160, 160, 160});
    s->setOpacity(128);
    s->setFlipX(true);
    parent->addChild(s);
    scene->addChild(parent);
    CountingRenderer r;
    director().runWithScene(scene);
    frames(1, &r);
    ASSERT_EQ(r.quads.size(), 1u);
    const QuadCommand& q = r.quads[0];
    EXPECT_EQ(q.size, (Size{20, 10}));
    EXPECT_EQ(q.color, (Color3B{160, 160, 160}));
    EXPECT_EQ(q.opacity, 128);
    EXPECT_TRUE(q.flipX);
    // Node space (0, 0) is the bottom-left corner of the picture: centred on (110, 100).
    const Vec2 corner = q.nodeToWorld.apply({0, 0});
    // The centre is (100 + 10, 100 + 0); taking off half of the 20x10 size gives (100, 95).
    EXPECT_NEAR(corner.x, 100, 1e-4);
    EXPECT_NEAR(corner.y, 95, 1e-4);
}

TEST_F(EngineSprite, MotionStreakFollowsTheNodeAndForgetsOldPoints) {
    Scene* scene = Scene::create();
    MotionStreak* streak = MotionStreak::create(0.25f, 1, 8, {255, 0, 0}, "");
    ASSERT_NE(streak, nullptr);
    scene->addChild(streak);
    runScene(scene);
    CountingRenderer r;
    for (int i = 0; i < 10; ++i) {
        streak->setPosition(10.0f * i, 0);
        frames(1, &r);
    }
    // The ten frames must fit within a point's lifetime, or the first positions would have aged
    // out before this count.
    EXPECT_EQ(streak->points().size(), 10u);
    EXPECT_EQ(r.strips.back(), 20u);  // two vertices a point
    frames(20, &r);  // standing still: nothing new, old points age out
    EXPECT_LE(streak->points().size(), 1u);
}
