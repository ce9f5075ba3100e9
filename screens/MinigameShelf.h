// The minigame shelf: twelve thumbnails on four shelf boards, three to a row,
// that scroll upwards a little and answer taps. The collection, the
// leaderboards menu and the player's scores build it with their own first
// row, columns and scroll limit and decide themselves what a tap does.
//
// The shelf keeps no nodes of its own: the boards, thumbnails and frames are
// children of the host layer, which it moves as a whole to scroll, and the
// host's background is moved the other way so that it stays still.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

struct ShelfLayout {
    float firstRowY = 350;                      // base line of the top row
    std::array<float, 3> columnX{80, 160, 240};
    float scrollLimit = 15;                     // exclusive upper bound of the scroll offset
};

// Scales a thumbnail sprite to the 51.2 x 76.8 points that the frame's
// window holds, whatever the picture's own size (the question mark's too).
void fitShelfThumbnail(engine::Sprite* thumbnail);
inline constexpr float kShelfThumbnailWidth = 51.2f;

class MinigameShelf {
public:
    static constexpr int kGames = GameManager::kMinigameCount;
    static constexpr float kRowStep = 110;
    // A touch whose vertical travel adds up to more than this is a drag, not a tap.
    static constexpr float kDragThreshold = 5;

    // Adds the boards, thumbnails and frames to `layer`; `background` (a child
    // of the layer, may be null) is moved against the scroll.
    void build(engine::Layer* layer, engine::Node* background, const ShelfLayout& layout);

    // Touch phases, positions in design space.
    void touchBegan(engine::Vec2 location);
    void touchMoved(engine::Vec2 location);
    // The minigame id under a tap, or 0 for a drag or a tap beside every thumbnail.
    int touchEnded(engine::Vec2 location);
    // The system took the finger away: no tap, the pressed look goes.
    void touchCancelled();

    // Moves the layer up by dy when the new offset stays strictly between 0 and the limit.
    bool scrollBy(float dy);

    bool isDrag() const { return dragDistance > kDragThreshold; }
    // The first thumbnail (in id order) under a point of the layer's own space, 0 for none.
    int thumbnailAt(engine::Vec2 layerPoint) const;
    const std::vector<engine::Sprite*>& getThumbnails() const { return thumbnails; }
    float getScrollOffset() const { return scrollOffset; }
    float getScrollLimit() const { return scrollLimit; }
    float getDragDistance() const { return dragDistance; }

    static constexpr engine::Color3B kPressedTint{160, 160, 160};

private:
    engine::Vec2 toLayer(engine::Vec2 location) const { return {location.x, location.y - scrollOffset}; }

    engine::Layer* layer = nullptr;        // the host layer; the shelf lives inside it
    engine::Node* background = nullptr;
    engine::Vec2 lastTouch;
    std::vector<engine::Sprite*> thumbnails;  // children of the layer; entry i is minigame i + 1
    float scrollOffset = 0;
    float dragDistance = 0;
    float scrollLimit = 0;
};
