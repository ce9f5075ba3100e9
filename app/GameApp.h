// The application object: launch, background and foreground, and the one
// call through which a screen shows an interstitial.
#pragma once

#include "engine/Application.h"

class ChartboostManager;

class GameApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The main menu asks for an ad 0.5 s after it is built.
    void showInterstitial();

    ChartboostManager* getAdManager() const { return adManager; }

private:
    ChartboostManager* adManager = nullptr;  // the singleton, not owned; set at launch
};
