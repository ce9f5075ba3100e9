// The collection: the twelve minigames on the shelf; a minigame already met
// starts single-minigame mode when tapped, one never met shows a question mark.
#pragma once

#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "screens/MinigameShelf.h"

class MenuGameSelection : public engine::Layer {
public:
    static engine::Scene* scene();
    static MenuGameSelection* create();
    bool init() override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;
    void keyBackClicked() override;

    void startMinigame(float dt);

    const MinigameShelf& getShelf() const { return shelf; }
    int getPendingGameId() const { return pendingGameId; }

private:
    MinigameShelf shelf;  // the thumbnails, the scroll offset and the drag distance
    engine::Sprite* background = nullptr;
    int pendingGameId = 0;
};
