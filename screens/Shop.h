// The coin shop: two packs bought through the host's billing, pushed over the
// main menu or the game-over screen and popped again by the back key.
#pragma once

#include <string>

#include "engine/Label.h"
#include "engine/Layer.h"

class Shop : public engine::Layer {
public:
    static constexpr int kPack1Coins = 2000;
    static constexpr int kPack2Coins = 5000;

    static engine::Scene* scene();
    static Shop* create();
    // The shop on stage, or null: host callbacks must never reach a layer that has left.
    static Shop* Instance() { return pinstance; }
    bool init() override;
    void keyBackClicked() override;
    void cleanup() override;

    virtual void buyCallback1(engine::Ref* sender);
    virtual void buyCallback2(engine::Ref* sender);

    // The display price of pack 0 or 1 as the host reports it; "" when the host has none.
    static std::string getItemPrice(int index);
    static void buyItem(const char* productId);
    // The host reported a completed purchase: credit the pack and run the counter up to the new total.
    void itemPurchased(const char* productId);
    void coinsAnimation(float dt);

    // The coins a product id is worth: 0 for an id that is neither pack (exact comparison).
    static int coinsForProduct(const std::string& productId);
    // Stores a pack's coins at once; answers how many were added.
    static int creditPurchase(const std::string& productId);
    static const char* productId(int pack);  // pack 1 or 2

    // Read-only view for tests.
    int getShownCoins() const { return shownCoins; }

    ~Shop() override;

private:
    static Shop* pinstance;
    engine::LabelTTF* coinsLabel = nullptr;
    int shownCoins = 0;
    unsigned coinSoundId = 0;
};
