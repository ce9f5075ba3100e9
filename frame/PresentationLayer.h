// The 1.5-s card that introduces the coming minigame, under the overlay.
#pragma once

#include "engine/Layer.h"

class PresentationLayer : public engine::Layer {
public:
    static PresentationLayer* create();
    bool init() override;
    void onEnter() override;
    void programmedEnd(float dt);
};
