// The main menu: coins, play, scores, shop, options, sign-in/out, and an interstitial 0.5 s after it opens.
#pragma once

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"

// Declares the main menu layer, whose button callbacks receive the tapped item as `sender` and
// whose static pointer lets code outside the scene reach the layer.
class Menu : public engine::Layer {
public:
    static engine::Scene* scene();
    static Menu* create();
    // Returns the stored pointer as it stands and, unlike `create()`, builds nothing.
    static Menu* Instance() { return pinstance; }
    bool init() override;
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    virtual void menuPlayCallback(engine::Ref* sender);
    virtual void menuOptionsCallback(engine::Ref* sender);
    virtual void menuScoreCallback(engine::Ref* sender);
    virtual void menuShopCallback(engine::Ref* sender);
    virtual void googleLoginCallback(engine::Ref* sender);
    virtual void googleLogoutCallback(engine::Ref* sender);

    void setLoginVisible(bool visible);
    void updateCoinsText();
    // The float parameter gives it the form that `schedule()` takes for a timed call.
    void showAdvertisement(float dt);

    ~Menu() override;

private:
    // Shared by the whole class, so with two menus alive only one can be reached through it.
    static Menu* pinstance;
    engine::MenuItemImage* signInButton = nullptr;
    engine::MenuItemImage* signOutButton = nullptr;
    engine::LabelTTF* signInHint = nullptr;
    Menu* savedInstance = nullptr;
    engine::MenuItemImage* scoresButton = nullptr;
    engine::LabelTTF* coinsLabel = nullptr;
    int shownCoins = 0;
    float coinCheckTimer = 0;
    int updates = 0;
};
