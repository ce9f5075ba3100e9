// The play menu: arcade mode or the choice of one minigame; back returns to the main menu.
#pragma once

#include "engine/Layer.h"

class MenuPlay : public engine::Layer {
public:
    static engine::Scene* scene();
    static MenuPlay* create();
    bool init() override;
    void onExit() override;
    void keyBackClicked() override;

    virtual void playArcadeModeCallback(engine::Ref* sender);
    virtual void playMinigamesCallback(engine::Ref* sender);
};
