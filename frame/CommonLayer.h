// The overlay above every minigame and every presentation card: the heads-up
// strip (coins, level, score, hearts, clock, pause button), the minigame's
// clock and time-out, pause and resume, the skip, and the end of every
// minigame with its title, reward and the hand-over 2 s later.
#pragma once

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

namespace engine {
class MenuItemImage;
}

class CommonLayer : public engine::Layer {
public:
    static CommonLayer* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    void keyBackClicked() override;
    void keyMenuClicked() override;

    virtual void menuCloseCallback(engine::Ref* sender);
    virtual void menuPauseCallback(engine::Ref* sender);
    virtual void menuResumeCallback(engine::Ref* sender);
    virtual void realPauseCallback(float dt);

    void setIsPresentation(bool presentation);
    // A card waiting for its minigame's files (still downloading) keeps the
    // clock at the full limit: the wait is no part of the minigame's time.
    void restartClock();
    engine::Color3B getColorForMinigame() const;
    static float getTimeTick();
    // The overlay's fonts at its sizes, opened before the first card so that
    // card's first frame does not open them.
    static void prepareFonts(float pixelsPerPoint);
    // The same, the first time only (the main menu calls it after its first
    // frame, which draws none of them).
    static void prepareFontsOnce(float pixelsPerPoint);
    bool isPaused() const { return paused; }
    void pauseFunction();
    void resumeFunction();
    void skipMinigame();
    void coinsAnimation(float dt);
    void pointsAnimation(float dt);
    void endMinigameShowTitle(bool won);
    void endGameCallback(float dt);

    // Read-only views for the pause menu, tests and the autoplay bot.
    int getResult() const { return result; }
    int getRemainingTime() const { return remainingTime; }
    double getEndTime() const { return endTime; }
    bool isEnded() const { return ended; }
    bool isPresentationMode() const { return isPresentation; }
    int getShownCoins() const { return shownCoins; }
    engine::LabelTTF* getSecondsLabel() const { return secondsLabel; }
    engine::LabelTTF* getTenthsLabel() const { return tenthsLabel; }
    engine::LabelTTF* getCoinsLabel() const { return coinsLabel; }
    engine::LabelTTF* getScoreLabel() const { return scoreLabel; }
    // The heart of life i + 1, or null when the run had fewer lives.
    engine::Sprite* getHeart(int i) const { return i >= 0 && i < 3 ? hearts[i] : nullptr; }

private:
    double endTime = 0;
    engine::LabelTTF* secondsLabel = nullptr;
    engine::LabelTTF* tenthsLabel = nullptr;
    engine::Sprite* hearts[3] = {nullptr, nullptr, nullptr};
    bool isPresentation = false;
    float pauseStartTime = 0;
    bool paused = false;
    bool ended = false;
    int result = 0;
    int remainingTime = 0;
    engine::LabelTTF* coinsLabel = nullptr;
    engine::LabelTTF* scoreLabel = nullptr;
    int shownCoins = 0;
    unsigned coinSoundId = 0;
    int shownScore = 0;
    int scoreStep = 0;
    // The player's pause, from the press until the resume (the freeze itself
    // comes 0.1 s after the press).
    bool pauseRequested = false;
    // Set by the overlay of the scene before when the player's pause was
    // still on at the hand-over: this overlay opens paused.
    bool pauseHandedOver = false;
    // The pause button in the strip (a child's child, not owned).
    engine::MenuItemImage* pauseButton = nullptr;

    void openHandedOverPause();
    void takePauseHeldAtTheHandOver(engine::Scene* next);
    bool gameOverComesBeforeTheFreeze() const;
    void stopMinigameControls();
};
