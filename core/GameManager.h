// GameManager: the game's single central object. It holds the run state and
// drives the arcade and single-minigame flows (GameManagerRun.cpp), the stored
// progress and the save string (GameManagerProgress.cpp), the language and
// sound settings (GameManagerSettings.cpp) and the online service's
// achievements and leaderboards (GameManagerOnline.cpp).
#pragma once

#include <string>

#include "engine/Dictionary.h"
#include "engine/Layer.h"
#include "engine/Random.h"

class GameManager {
public:
    // Minigames 1 to 12.
    static constexpr int kMinigameCount = 12;

    // The one instance, with static storage; never destroyed.
    static GameManager* singleton();

    // --- Run state ---------------------------------------------------------
    int getLives() const { return lives; }
    void decLives() { lives -= 1; }
    int getLevel() const { return level; }
    void incLevel() { level += 1; }
    int getScore() const { return score; }
    void setScore(int value) { score = value; }
    int getContinues() const { return continues; }
    int getSkips() const { return skips; }
    void setSkips(int value) { skips = value; }
    unsigned getCurrentGameId() const { return currentGameId; }
    void setCurrentGameId(int id) { currentGameId = static_cast<unsigned>(id); }
    bool isSingleGameMode() const { return singleGameMode; }

    // 0, 1 or 2: rises every 5 levels in single-minigame mode, every 10 in arcade mode.
    int getDifficulty() const;
    // The minigame's time limit in milliseconds: max(8000 - 50 * level, 4000).
    double getMinigameTotalTime() const;
    // True for the minigames won by holding out until the time runs out (3, 5, 12).
    bool isResistingMinigame() const;

    // --- Registry ------------------------------------------------------------
    // A new minigame layer for id, or null when id has no minigame.
    engine::Layer* getMinigameNode(int id) const;
    // "1FliesGame" ... "12WhackAMoleGame"; "" outside 1 to 12.
    std::string getAssetsDirectoryFor(int id) const;
    std::string getAssetsDirectory() const;

    // --- Flow ------------------------------------------------------------------
    void playArcadeMode();
    void runRandomGame();
    void runConcreteGame(int id);
    void runTitleScreen();
    void executeGame();
    void endMinigame(bool won);
    void continueGame();
    void resetWholeGame();
    void getOneRandomMiniGame();
    // The id the next random pick would give if it were made now, drawn from
    // a copy of the generator so the game's own draws are untouched (the
    // pictures of that card are decoded ahead; a minigame drawing more
    // numbers meanwhile only makes the guess miss).
    int peekNextRandomMinigame() const;
    bool minigamePlayedRecently(int id) const;
    void addMinigamePlayedRecently(int id);
    // The last four ids picked at random, oldest first (for tests and tools).
    const int* getRecentlyPlayed() const { return recentlyPlayed; }

    // --- Progress store ----------------------------------------------------------
    int getCoins() const;
    void setCoins(int value);
    int getArcadeModeRecord() const;
    void setArcadeModeRecord(int value);
    int getGameRecord(int n) const;
    void setGameRecord(int n, int value);
    bool getGamePlayed(int n) const;
    void setGamePlayed(int n, bool played);
    bool hasEverBeenPlayed(int id) const;
    int howManyGamesUnlocked() const;
    int getBestScore() const;
    int getBestScoreArcadeMode() const;
    int getBestScoreInMinigame(int id) const;

    // --- Progress updates ----------------------------------------------------------
    void addCoins(int n);
    void saveGameHasBeenPlayed();
    void saveRecordForGame(int score);
    void saveRecordForArcadeMode(int score);

    // --- Save string -------------------------------------------------------------
    std::string createSaveString() const;
    // Hands the save string to the host's cloud save.
    void updateState();
    // Merges a save string loaded by the host, never lowering a stored value.
    void dataLoaded(const std::string& text);

    // --- Language --------------------------------------------------------------
    int getLanguage() const;
    void setOptionsLanguage(int language);
    const char* getLanguageLabel() const;
    // The player's language's texts; never null. Read once per language and
    // resource root and kept (a screen asks on every frame of a count-up);
    // one that could not be read is asked for again next time.
    engine::Dictionary* getCurrentDictionary() const;

    // --- Music and effects ---------------------------------------------------------
    bool getMusicEnabled() const;
    void setMusicEnabled(bool on);
    void playMenuMusic();
    void playGamesMusic();
    void pauseMusic();
    void resumeMusic();
    bool getSoundEffectsEnabled() const;
    void setSoundEffectsEnabled(bool on);
    // The audio engine's id of the started sound; 0 (and nothing played) while effects are off.
    unsigned playSoundEffect(const char* path, bool loop);
    void pauseSoundEffects();
    void resumeSoundEffects();
    void initializeSoundSystem();

    // --- Online service ------------------------------------------------------------
    void googleLogin();
    void googleLogout();
    bool googleIsConnected();
    void unlockAchievement(const char* id);
    void incrementAchievement(const char* id, int steps);
    void updateTopScoreLeaderboard(const char* id, int score);
    void showAchievements();
    void showLeaderboards(const char* id);
    // LEADERBOARD_MINIGAME_<id>, or null outside 1 to 12.
    const char* getMinigameLeaderboard(int id) const;
    void showCurrentLeaderboard();
    void checkAchievements();

    // Back to the state at start-up (tests only; the game never calls it).
    void resetForTests();

private:
    GameManager() = default;
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;
    // A random id not among the last four picked, from `source`.
    int drawMinigame(engine::Rand48& source) const;

    int lives = 3;
    int level = 0;
    int score = 0;
    int continues = 2;
    int skips = 2;
    unsigned currentGameId = 0;
    bool singleGameMode = false;
    int recentlyPlayed[4] = {0, 0, 0, 0};
    mutable engine::RefPtr<engine::Dictionary> texts_;
    mutable std::string textsSource_;  // the file texts_ was read from, under its resource root
};
