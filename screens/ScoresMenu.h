// The scores menu: the player's own records always, the online achievements
// and leaderboards only while signed in (a sign-in button and a short text
// take their place otherwise). Follows the host's sign-in reports and checks
// once a second that the service is still connected.
#pragma once

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"

class ScoresMenu : public engine::Layer {
public:
    static engine::Scene* scene();
    static ScoresMenu* create();
    // The scores menu on stage, or null: host callbacks must never reach a layer that has left.
    static ScoresMenu* Instance() { return pinstance; }
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;

    virtual void achievementsCallback(engine::Ref* sender);
    virtual void leaderboardCallback(engine::Ref* sender);
    virtual void myScoresCallback(engine::Ref* sender);
    virtual void googleLoginCallback(engine::Ref* sender);

    // true: achievements and leaderboards; false: the sign-in button and its text.
    void showButtons(bool signedIn);
    void checkConnection(float dt);

    bool areServicesShown() const { return servicesShown; }

    ~ScoresMenu() override;

private:
    static ScoresMenu* pinstance;
    engine::MenuItemImage* signInButton = nullptr;
    engine::MenuItemImage* achievementsButton = nullptr;
    engine::MenuItemImage* leaderboardButton = nullptr;
    engine::LabelTTF* loginNeededLabel = nullptr;
    bool servicesShown = false;
};
