// Ordering: five to seven different numbers lie on the table; tap them from
// the smallest to the largest. Each right tap takes its number away; the last
// one wins. A wrong tap makes the rest blink and locks the fingers for 0.7 s;
// if the time runs out first the minigame is lost.
#pragma once

#include <array>

#include "engine/Geometry.h"
#include "engine/Layer.h"

namespace engine {
class Sprite;
}

class OrderingGame : public engine::Layer {
public:
    static constexpr int kSlots = 10;
    static constexpr float kPenaltySeconds = 0.7f;

    // What a difficulty lays out: how many numbers, from which range, where.
    struct Layout {
        int count;
        int lowest;     // numbers are lowest + [0, rangeSize)
        int rangeSize;
        bool turned;    // pictures turned by a random multiple of 90°
        std::array<engine::Vec2, 7> slots;
    };
    // Difficulties other than 0 and 1 take the row of 2.
    static const Layout& layoutFor(int difficulty);
    // Selection sort of the first `count` values, ascending.
    static void sortAscending(int* values, int count);

    static OrderingGame* create();
    bool init() override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;

    bool arrayContainsElement(int value) const;
    void createOrderedArray();
    void removePenalization(float dt);

    engine::Sprite* getNumberSprite(int slot) const { return numberSprites[slot]; }
    int getNumberValue(int slot) const { return numberValues[slot]; }
    int getSortedValue(int index) const { return sortedValues[index]; }
    int getNumbersCount() const { return numbersCount; }
    int getNextInOrder() const { return nextInOrder; }
    bool isPenalized() const { return penalized; }

private:
    std::array<engine::Sprite*, kSlots> numberSprites{};  // children of the layer, not owned
    std::array<int, kSlots> numberValues{};
    int numbersCount = 0;
    std::array<int, kSlots> sortedValues{};
    int nextInOrder = 0;
    bool penalized = false;
};
