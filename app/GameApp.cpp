// GameApp: the launch steps, and what happens when the activity goes to the
// background and comes back.
#include "app/GameApp.h"

#include "app/ChartboostManager.h"
#include "core/GameManager.h"
#include "core/ServiceIds.h"
#include "engine/Analytics.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "frame/CommonLayer.h"
#include "screens/Menu.h"

namespace {

constexpr int kOverlayTag = 1;
constexpr int kPauseMenuTag = 2;

// Null when no scene runs, when no child carries the tag, or when the tagged child is of another
// type.
CommonLayer* runningOverlay() {
    engine::Scene* scene = engine::Director::shared().getRunningScene();
    return scene ? dynamic_cast<CommonLayer*>(scene->getChildByTag(kOverlayTag)) : nullptr;
}

}  // namespace

bool GameApp::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::shared();
    director.setView(&engine::View::shared());
    engine::View::shared().setDesignResolutionSize(320, 480, engine::ResolutionPolicy::ShowAll);
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);

    GameManager* game = GameManager::singleton();
    game->initializeSoundSystem();
    game->playMenuMusic();

    // (The overlay's fonts are opened by the main menu after its first frame.)
    director.runWithScene(Menu::scene());

    engine::Analytics::shared().startSession(ZQ_SETTING_ANALYTICS_API_KEY);

    adManager = ChartboostManager::getInstance();
    adManager->init(ZQ_SETTING_AD_APP_ID, ZQ_SETTING_AD_APP_SIGNATURE);
    adManager->startSession();
    return true;
}

void GameApp::applicationDidEnterBackground() {
    if (CommonLayer* overlay = runningOverlay()) overlay->pauseFunction();
    GameManager::singleton()->pauseMusic();
    GameManager::singleton()->pauseSoundEffects();
    engine::Analytics::shared().endSession();
}

void GameApp::applicationWillEnterForeground() {
    engine::Director& director = engine::Director::shared();
    engine::Scene* scene = director.getRunningScene();
    CommonLayer* overlay = runningOverlay();
    engine::Node* pauseMenu = scene ? scene->getChildByTag(kPauseMenuTag) : nullptr;
    // With a pause menu on the scene the overlay is not resumed, so coming back does not by itself
    // restart a minigame the player had paused. A scene without an overlay takes the same branch.
    if (overlay && !pauseMenu) {
        // Resumes the minigame and its sound and moves its end time by the time away.
        overlay->resumeFunction();
    } else {
        // The elapsed time of the next frame starts from zero again.
        director.stopAnimation();
        director.startAnimation();
        GameManager::singleton()->resumeMusic();
        GameManager::singleton()->resumeSoundEffects();
    }
    // Pairs with endSession in applicationDidEnterBackground, so time in the background falls
    // between two sessions; the launch opens the first one.
    engine::Analytics::shared().startSession(ZQ_SETTING_ANALYTICS_API_KEY);
}

void GameApp::showInterstitial() {
    if (adManager) adManager->showInterstitial();
}
