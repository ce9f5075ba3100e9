// Couples: six cards lie face down in two columns of three, three couples of
// equal pictures. Tap two cards to turn them over; a couple stays face up, two
// different cards turn back after half a second. Find every couple before the
// time runs out to win; otherwise the overlay ends it as lost.
#pragma once

#include <array>

#include "engine/Layer.h"
#include "engine/Sprite.h"

class CouplesGame : public engine::Layer {
public:
    static constexpr int kMaxCards = 10;  // room for ten cards; six are dealt

    static CouplesGame* create();
    bool init() override;
    void update(float dt) override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

    // Cards 2k and 2k + 1 are couple k: is `card`, chosen after `firstCard`, its partner?
    static bool isCouple(int card, int firstCard);
    // Where a card takes a tap, in its parent's space.
    static engine::Rect cardBox(const engine::Node* card);

    int obtainFreePosition();
    void flip(engine::Node* shown, engine::Node* hidden);
    void setInvisible(engine::Node* node);
    void setVisible(engine::Node* node);
    using engine::Node::setVisible;
    void bringCloser(engine::Node* node);
    void restorePosition(engine::Node* node);

    engine::Sprite* getCardFront(int i) const { return cardFronts[i]; }
    engine::Sprite* getCardBack(int i) const { return cardBacks[i]; }
    bool isCardTurned(int i) const { return cardTurned[i]; }
    float getTurnBackTimer(int i) const { return turnBackTimers[i]; }
    int getCardCount() const { return cardCount; }
    int getCouplesFound() const { return couplesFound; }
    int getFirstCard() const { return firstCard; }
    int getSecondCard() const { return secondCard; }
    int getSelectedCards() const { return selectedCards; }

private:
    std::array<engine::Sprite*, kMaxCards> cardFronts{};  // children, not owned
    std::array<engine::Sprite*, kMaxCards> cardBacks{};   // children, not owned
    std::array<bool, kMaxCards> cardTurned{};             // face up or turning: cannot be chosen
    std::array<float, kMaxCards> turnBackTimers{};        // seconds; 0 or less when none is pending
    int cardCount = 0;
    int couplesFound = 0;
    int firstCard = 0;
    int secondCard = 0;
    int selectedCards = 0;
    std::array<int, kMaxCards> positionFree{};  // per table position: −1 free, 0 taken
    std::array<int, kMaxCards> positionX{};
    std::array<int, kMaxCards> positionY{};
};
