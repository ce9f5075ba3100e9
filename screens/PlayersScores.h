// The player's own records: the arcade-mode best beside a prize cup, and each
// minigame already played on a shelf with its best beside it, one or two to a
// shelf in an arrangement drawn afresh every time. It only scrolls.
#pragma once

#include <vector>

#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

class PlayersScores : public engine::Layer {
public:
    static constexpr float kRowStep = 110;
    static constexpr float kFirstRowY = 270;

    static engine::Scene* scene();
    static PlayersScores* create();
    bool init() override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void keyBackClicked() override;

    // Asks for this screen's texts to be made ahead, the records as they
    // stand now (the scores menu does, the screen being a tap away).
    static void prefetchTexts();

    // How many minigames each shelf row holds (1 or 2), drawn until `games` have a place.
    static std::vector<int> drawRowSizes(int games);

    // Read-only views for tests.
    float getScrollOffset() const { return scrollOffset; }
    float getScrollLimit() const { return scrollLimit; }
    int getRowCount() const { return rowCount; }

private:
    void addArcadeRecord();
    void addShelves();

    engine::Vec2 lastTouch;
    float scrollOffset = 0;
    float scrollLimit = 0;  // exclusive upper bound of scrollOffset; negative: no scrolling at all
    engine::Sprite* background = nullptr;
    int rowCount = 0;
};
