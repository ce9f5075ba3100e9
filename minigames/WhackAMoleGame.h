// Whack-a-mole: moles pop up out of nine holes in a hillside and sink back.
// Tap every mole before it has sunk back; one missed mole loses at once.
// Hold out until the time runs out to win.
#pragma once

#include <array>

#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

class WhackAMoleGame : public engine::Layer {
public:
    static constexpr int kHoleCount = 9;
    static constexpr int kMaxMoles = 12;

    struct Tuning {
        int molesCount;
        float moleMoveTime;  // seconds of the rise, and again of the sinking
    };
    // 8 moles at 1.0 s, 10 at 0.85 s, 12 at 0.7 s; any difficulty past 1 is the hardest.
    static Tuning tuningFor(int difficulty);
    // Where a mole of hole `hole` starts (its top edge) and the z-order it is added with.
    static engine::Vec2 holePoint(int hole);
    static int holeZOrder(int hole);
    // The range of a mole's appearance delay in milliseconds: the time limit less
    // one rise and one sinking, so the last mole has sunk back before the time runs out.
    static int appearanceRange(double totalTimeMs, float moleMoveTime);

    static WhackAMoleGame* create();
    bool init() override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

    void takeMoleOut();
    void holeOccupied(engine::Node* sender, void* hole);
    void holeNotOccupied(engine::Node* sender, void* hole);
    void checkMoleWhacked(engine::Node* sender, void* index);

    int getMolesCount() const { return molesCount; }
    float getMoleMoveTime() const { return moleMoveTime; }
    int getMolesTakenOut() const { return molesTakenOut; }
    engine::Sprite* getMoleSprite(int index) const { return moleSprites.at(index); }
    bool isMoleWhacked(int index) const { return moleIsWhacked.at(index); }
    bool isHoleOccupied(int hole) const { return holeIsOccupied.at(hole); }

private:
    void whack(int index);

    int molesCount = 0;
    float moleMoveTime = 0;
    std::array<bool, kHoleCount> holeIsOccupied{};
    std::array<engine::Sprite*, kMaxMoles> moleSprites{};  // children of the layer, not owned
    int molesTakenOut = 0;
    std::array<bool, kMaxMoles> moleIsWhacked{};
};
