// The 1.5-s card that introduces the coming minigame, under the overlay.
#pragma once

#include "engine/Layer.h"

namespace engine {
class LabelTTF;
}

class PresentationLayer : public engine::Layer {
public:
    static PresentationLayer* create();
    bool init() override;
    void onEnter() override;
    void programmedEnd(float dt);

private:
    // "Loading...", under the overlay, while the minigame's files are still on their way.
    void showWaiting();
    engine::LabelTTF* waiting_ = nullptr;
};
