// The game-over screen: score and best score, coins, revive (50 coins), buy, leaderboard and home.
#pragma once

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"

class GameOver : public engine::Layer {
public:
    static constexpr int kRevivePrice = 50;

    static engine::Scene* scene();
    static GameOver* create();
    bool init() override;
    void onEnter() override;

    virtual void menuCloseCallback(engine::Ref* sender);
    virtual void showLeaderboardCallback(engine::Ref* sender);
    virtual void reviveCallback(engine::Ref* sender);
    virtual void shopCallback(engine::Ref* sender);

    void goToLeaderboard(float dt);
    void coinsAnimation(float dt);
    void continueGame(float dt);

    // Read-only views for tests and the autoplay bot.
    bool isReviveEnabled() const { return reviveButton != nullptr && reviveButton->isEnabled(); }
    bool isPaying() const { return paying; }
    int getShownCoins() const { return shownCoins; }

private:
    engine::LabelTTF* coinsLabel = nullptr;
    int shownCoins = 0;
    unsigned coinSoundId = 0;
    engine::MenuItemImage* reviveButton = nullptr;
    engine::Menu* buttons = nullptr;
    bool paying = false;  // a revive payment is running: further presses are ignored
};
