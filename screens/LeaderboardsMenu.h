// The leaderboards menu: the arcade-mode leaderboard button above the twelve
// minigames on the shelf; a tap on the button or on a minigame already played
// opens that online leaderboard (the host's screen) 0.3 s later.
#pragma once

#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "screens/MinigameShelf.h"

class LeaderboardsMenu : public engine::Layer {
public:
    static engine::Scene* scene();
    static LeaderboardsMenu* create();
    // Asks for the title to be made ahead (the scores menu does).
    static void prefetchTexts();
    bool init() override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;
    void keyBackClicked() override;

    void goToGeneralLeaderboard(float dt);
    void goToMinigameLeaderboard(float dt);

    // Read-only views for tests.
    const MinigameShelf& getShelf() const { return shelf; }
    int getPendingGameId() const { return pendingGameId; }
    bool isArcadeButtonPressed() const { return arcadeButtonPressed->isVisible(); }

private:
    // The arcade button is tested in the layer's own space, like the thumbnails.
    bool onArcadeButton(engine::Vec2 location) const;
    void releaseAll();

    MinigameShelf shelf;  // the thumbnails, the last touch, the scroll offset and the drag distance
    int pendingGameId = 0;
    engine::Sprite* arcadeButton = nullptr;         // its bounding box is the button's touch area
    engine::Sprite* arcadeButtonPressed = nullptr;  // shown while the button is held
    engine::Sprite* background = nullptr;
};
