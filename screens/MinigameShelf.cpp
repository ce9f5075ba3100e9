// The shelf's layout and its tap/drag rule.
#include "screens/MinigameShelf.h"

#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "core/PicturesAhead.h"

// Builds the shelf inside the host layer and turns touches into a scroll or a picked minigame id.
// A touch runs from began through moved to ended or cancelled, and the steps share the last
// position and the summed travel, which decides between tap and drag.
void fitShelfThumbnail(engine::Sprite* thumbnail) {
    const float width = thumbnail->getContentSize().width;
    // The width alone sets the scale, so the height keeps the picture's proportions; a zero width
    // is skipped because it would be a divisor.
    if (width > 0) thumbnail->setScale(kShelfThumbnailWidth / width);
}

void MinigameShelf::build(engine::Layer* host, engine::Node* hostBackground, const ShelfLayout& layout) {
    layer = host;
    background = hostBackground;
    GameManager* gm = GameManager::singleton();

    for (int r = 0; r < 4; ++r) {
        auto* board = engine::Sprite::create("Menus/collectionMenu/shelf.png");
        board->setAnchorPoint({0.5f, 1});
        board->setPosition(160, layout.firstRowY - kRowStep * r);
        // Row 0 uses depths 4 for thumbnails, 5 for frames and 6 for the board; row 1 continues
        // with 7, 8 and 9.
        layer->addChild(board, 3 * r + 6);
    }

    thumbnails.clear();
    for (int i = 0; i < kGames; ++i) {
        // For i = 7 this gives id 8, row 2, column 1: x = 160, y = 350 - 220 = 130 in the default
        // layout.
        const int id = i + 1, r = i / 3, c = i % 3;
        const float x = layout.columnX[c], y = layout.firstRowY - kRowStep * r;
        auto* thumbnail = engine::Sprite::create(gm->hasEverBeenPlayed(id) ? pictures::thumbnailOf(id)
                                                                           : "Menus/collectionMenu/questionMark.png");
        fitShelfThumbnail(thumbnail);
        thumbnail->setAnchorPoint({0.5f, 0});
        thumbnail->setPosition(x, y);
        layer->addChild(thumbnail, 3 * r + 4);
        thumbnails.push_back(thumbnail);

        // The frame sits 2 points lower so its rim shows around the picture.
        auto* frame = engine::Sprite::create("Menus/collectionMenu/frame.png");
        frame->setAnchorPoint({0.5f, 0});
        frame->setPosition(x, y - 2);
        layer->addChild(frame, 3 * r + 5);
    }

    scrollOffset = 0;
    scrollLimit = layout.scrollLimit;
}

void MinigameShelf::touchBegan(engine::Vec2 location) {
    lastTouch = location;
    dragDistance = 0;
    // With the layer scrolled up by 10, a touch at y = 200 lies at y = 190 in the layer.
    const engine::Vec2 point = toLayer(location);
    GameManager* gm = GameManager::singleton();
    for (std::size_t i = 0; i < thumbnails.size(); ++i) {
        if (thumbnails[i]->boundingBox().containsPoint(point) && gm->hasEverBeenPlayed(static_cast<int>(i) + 1))
            thumbnails[i]->setColor(kPressedTint);
    }
}

void MinigameShelf::touchMoved(engine::Vec2 location) {
    const float dy = location.y - lastTouch.y;
    // Travel is summed without sign: 3 up and 3 down make 6, a drag, although the finger is back
    // where it began.
    dragDistance += std::fabs(dy);
    if (isDrag()) {
        for (engine::Sprite* thumbnail : thumbnails) thumbnail->setColor(engine::kWhite);
    }
    scrollBy(dy);
    lastTouch = location;
}

int MinigameShelf::touchEnded(engine::Vec2 location) {
    if (isDrag()) return 0;
    // The id may belong to a minigame never met, so the host has to check it.
    return thumbnailAt(toLayer(location));
}

void MinigameShelf::touchCancelled() {
    dragDistance = 0;
    for (engine::Sprite* thumbnail : thumbnails) thumbnail->setColor(engine::kWhite);
}

bool MinigameShelf::scrollBy(float dy) {
    const float next = scrollOffset + dy;
    // A step that would leave the range is refused whole, not shortened: at offset 12 with limit
    // 15, dy = 5 changes nothing.
    if (!(next > 0 && next < scrollLimit)) return false;
    scrollOffset = next;
    layer->setPositionY(layer->getPositionY() + dy);
    if (background) background->setPositionY(background->getPositionY() - dy);
    return true;
}

int MinigameShelf::thumbnailAt(engine::Vec2 layerPoint) const {
    for (std::size_t i = 0; i < thumbnails.size(); ++i) {
        if (thumbnails[i]->boundingBox().containsPoint(layerPoint)) return static_cast<int>(i) + 1;
    }
    return 0;
}
