// Find the face: a crowd of 56 small faces fills the lower screen and the
// panel on top shows one of them; tap that face in the crowd to win at once.
// A wrong tap makes the crowd blink and blocks the fingers for 0.7 s; if the
// time runs out first the minigame is lost.
#pragma once

#include <vector>

#include "engine/Geometry.h"
#include "engine/Layer.h"

namespace engine {
class Sprite;
}

class WhereIsWallyGame : public engine::Layer {
public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 7;
    static constexpr int kCells = kColumns * kRows;
    static constexpr int kFaceCount = 20;  // pictures 1.png to 20.png
    static constexpr float kPenaltySeconds = 0.7f;

    // The rules on their own.
    // Where the face of a cell stands (its bottom left corner), jitter included.
    static engine::Vec2 facePosition(int column, int row, int jx, int jy);
    // Faces lower on the screen are drawn over those above them.
    static int faceZOrder(float y);
    // The caption and the sample side by side with a 10-point gap, centred
    // across the width: the x of each one's centre.
    struct PanelXs {
        float caption;
        float sample;
    };
    static PanelXs panelXs(float captionWidth, float sampleWidth);

    static WhereIsWallyGame* create();
    bool init() override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void removePenalization(float dt);

    engine::Sprite* getTargetFace() const { return targetFace; }
    const std::vector<engine::Sprite*>& getCrowdFaces() const { return crowdFaces; }
    int getTargetCell() const { return targetCell; }
    int getTargetFaceNumber() const { return targetFaceNumber; }
    // The face number each crowd face shows, in the order of getCrowdFaces().
    const std::vector<int>& getCrowdFaceNumbers() const { return crowdFaceNumbers; }
    bool isTouchAllowed() const { return touchAllowed; }

private:
    engine::Sprite* targetFace = nullptr;        // a child of the layer, not owned
    bool touchAllowed = false;
    std::vector<engine::Sprite*> crowdFaces;     // children of the layer, not owned
    std::vector<int> crowdFaceNumbers;
    int targetCell = 0;
    int targetFaceNumber = 0;
};
