// The minigame shelf on its own, built into a plain layer with the
// leaderboards menu's layout: where everything stands, and the drag rule.
#include "ScreenTestSupport.h"
#include "core/GameManager.h"
#include "screens/MinigameShelf.h"

using namespace screentest;

namespace {

class ScreenShelf : public ScreenTest {
protected:
    // Minigame 4 is marked as played before the shelf is built, because the build picks each
    // thumbnail's picture. The background is a child of the same layer that the shelf fills and
    // later scrolls.
    void SetUp() override {
        ScreenTest::SetUp();
        GameManager::singleton()->setGamePlayed(4, true);
        engine::Scene* scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer);
        background = engine::Sprite::create("Menus/collectionMenu/background.png");
        background->setPosition(160, 240);
        layer->addChild(background, 0);
        // The top row stands at y 255, the columns at x 60, 160 and 260, and each further row is
        // 110 lower.
        shelf.build(layer, background, ShelfLayout{255, {60, 160, 260}, 110});
        show(scene);
    }
    engine::Layer* layer = nullptr;
    engine::Sprite* background = nullptr;
    MinigameShelf shelf;
};

TEST_F(ScreenShelf, BoardsThumbnailsAndFramesStandInRowsOf110) {
    const auto boards = spritesShowing(layer, "Menus/collectionMenu/shelf.png");
    const auto frames = spritesShowing(layer, "Menus/collectionMenu/frame.png");
    ASSERT_EQ(boards.size(), 4u);
    ASSERT_EQ(frames.size(), 12u);
    ASSERT_EQ(shelf.getThumbnails().size(), 12u);
    // Rows stand at y 255, 145, 35 and -75. Boards are anchored at their top edge and thumbnails
    // at their bottom edge, so both meet on that line. Each row takes three drawing levels,
    // thumbnail, frame, board: 4, 5, 6 for the first and 7, 8, 9 for the second.
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(boards[r]->getPosition(), engine::Vec2(160, 255 - 110.f * r));
        EXPECT_EQ(boards[r]->getAnchorPoint(), engine::Vec2(0.5f, 1));
        EXPECT_EQ(boards[r]->getZOrder(), 3 * r + 6);
    }
    for (int i = 0; i < 12; ++i) {
        // Thumbnail 7, for example, falls in row 2 and column 1, which puts it at x 160, y 35.
        const int r = i / 3;
        const float x = std::array<float, 3>{60, 160, 260}[i % 3];
        engine::Sprite* thumbnail = shelf.getThumbnails()[i];
        EXPECT_EQ(thumbnail->getPosition(), engine::Vec2(x, 255 - 110.f * r)) << i;
        EXPECT_EQ(thumbnail->getAnchorPoint(), engine::Vec2(0.5f, 0));
        // Whatever its picture, a thumbnail shows 51.2 x 76.8 points, inside the frame's window.
        EXPECT_NEAR(thumbnail->boundingBox().size.width, 51.2f, 1e-3) << i;
        EXPECT_NEAR(thumbnail->boundingBox().size.height, 76.8f, 1e-3) << i;
        EXPECT_EQ(thumbnail->getZOrder(), 3 * r + 4);
        EXPECT_EQ(frames[i]->getPosition(), engine::Vec2(x, 255 - 110.f * r - 2)) << i;
        EXPECT_EQ(frames[i]->getZOrder(), 3 * r + 5);
    }
    // Ids start at 1 and indexes at 0, so index 3 is minigame 4, the one played, and index 2 is an
    // unplayed one.
    EXPECT_TRUE(shows(shelf.getThumbnails()[3], "4CutFruitGame/thumbnailEn.jpg"));
    EXPECT_TRUE(shows(shelf.getThumbnails()[2], "Menus/collectionMenu/questionMark.png"));
    EXPECT_FLOAT_EQ(shelf.getScrollLimit(), 110);
}

TEST_F(ScreenShelf, ScrollStaysStrictlyBetweenZeroAndTheLimit) {
    // A move that would reach or pass either end is refused whole, not cut short. From 0, -1 and
    // 110 are refused and 109.5 is taken; from 109.5, 1 would give 110.5 and -109.5 exactly 0,
    // both refused, while -100 leaves 9.5.
    const std::pair<float, bool> moves[] = {{-1, false}, {110, false}, {109.5f, true}, {1, false}, {-109.5f, false},
                                            {-100, true}};
    float offset = 0;
    for (const auto& [dy, moved] : moves) {
        EXPECT_EQ(shelf.scrollBy(dy), moved) << dy;
        if (moved) offset += dy;
        EXPECT_FLOAT_EQ(shelf.getScrollOffset(), offset);
        EXPECT_FLOAT_EQ(layer->getPositionY(), offset);
        // The background is lowered by as much as its layer rises, so it stands still on screen
        // while the shelf moves.
        EXPECT_FLOAT_EQ(background->getPositionY(), 240 - offset);
    }
}

TEST_F(ScreenShelf, ADragAnswersNoMinigameAndATapTheFirstUnderTheFinger) {
    const engine::Rect box = shelf.getThumbnails()[3]->boundingBox();
    const engine::Vec2 centre{box.midX(), box.midY()};
    shelf.touchBegan(centre);
    EXPECT_EQ(shelf.getThumbnails()[3]->getColor(), MinigameShelf::kPressedTint);
    EXPECT_EQ(shelf.touchEnded(centre), 4);

    shelf.touchBegan(centre);
    // The finger goes down 2.5 points and ends 0.1 above its start. The touch stays a drag
    // although it finishes almost where it began, so lifting the finger answers 0, which means no
    // minigame.
    shelf.touchMoved({centre.x, centre.y - 2.5f});
    shelf.touchMoved({centre.x, centre.y + 0.1f});
    EXPECT_TRUE(shelf.isDrag());
    EXPECT_EQ(shelf.touchEnded(centre), 0);
    EXPECT_EQ(shelf.getThumbnails()[3]->getColor(), engine::kWhite);

    // Unplayed thumbnails are found too (the screen decides), but never tinted.
    const engine::Rect unplayed = shelf.getThumbnails()[0]->boundingBox();
    shelf.touchBegan({unplayed.midX(), unplayed.midY()});
    EXPECT_EQ(shelf.getThumbnails()[0]->getColor(), engine::kWhite);
    EXPECT_EQ(shelf.touchEnded({unplayed.midX(), unplayed.midY()}), 1);
    // Far above the top row, whose thumbnails reach from y 255 to about 332.
    EXPECT_EQ(shelf.thumbnailAt({10, 470}), 0);
}

}  // namespace
