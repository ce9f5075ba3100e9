// GameManager: the online game service's achievements and leaderboards, and
// the rules that decide when a level achievement is reported.
#include "app/HostMethods.h"
#include "core/GameManager.h"
#include "core/ServiceIds.h"

// Passes sign-in, achievement and leaderboard requests on to the host, and picks the ids that
// depend on the run. That choice reads singleGameMode, currentGameId and level, so the run code
// has to update those before it calls checkAchievements or showCurrentLeaderboard.
void GameManager::googleLogin() { HostMethods::gameServicesSignIn(); }

void GameManager::googleLogout() { HostMethods::gameServicesSignOut(); }

bool GameManager::googleIsConnected() { return HostMethods::gameServicesIsSignedIn(); }

void GameManager::unlockAchievement(const char* id) { HostMethods::unlockAchievement(id); }

void GameManager::incrementAchievement(const char* id, int steps) { HostMethods::incrementAchievement(id, steps); }

void GameManager::updateTopScoreLeaderboard(const char* id, int runScore) {
    HostMethods::updateTopScoreLeaderboard(id, runScore);
}

void GameManager::showAchievements() { HostMethods::showAchievements(); }

void GameManager::showLeaderboards(const char* id) { HostMethods::showLeaderboards(id); }

const char* GameManager::getMinigameLeaderboard(int id) const {
    // Holds the addresses of the id variables rather than their values, so an id is read at the
    // time of the call. Minigame 1 sits at index 0.
    static const char* const* const boards[12] = {
        &LEADERBOARD_MINIGAME_1, &LEADERBOARD_MINIGAME_2,  &LEADERBOARD_MINIGAME_3,  &LEADERBOARD_MINIGAME_4,
        &LEADERBOARD_MINIGAME_5, &LEADERBOARD_MINIGAME_6,  &LEADERBOARD_MINIGAME_7,  &LEADERBOARD_MINIGAME_8,
        &LEADERBOARD_MINIGAME_9, &LEADERBOARD_MINIGAME_10, &LEADERBOARD_MINIGAME_11, &LEADERBOARD_MINIGAME_12,
    };
    if (id < 1 || id > 12) return nullptr;
    return *boards[id - 1];
}

void GameManager::showCurrentLeaderboard() {
    if (singleGameMode) {
        showLeaderboards(getMinigameLeaderboard(static_cast<int>(currentGameId)));
    } else {
        showLeaderboards(LEADERBOARD_ARCADE);
    }
}

void GameManager::checkAchievements() {
    if (singleGameMode) {
        // Single-minigame mode has just this one level achievement; the return keeps such a run
        // from earning the arcade ones.
        if (level >= 50) unlockAchievement(ACH_SINGLE_LEVEL_50);
        return;
    }
    const char* const arcade[5] = {ACH_ARCADE_LEVEL_10, ACH_ARCADE_LEVEL_20, ACH_ARCADE_LEVEL_30, ACH_ARCADE_LEVEL_40,
                                   ACH_ARCADE_LEVEL_50};
    for (int i = 0; i < 5; ++i) {
        // Index i stands for level 10 * (i + 1), so level 23 reports the achievements for 10 and
        // 20. Nothing here remembers earlier reports, so they are sent again at each later check.
        if (level >= 10 * (i + 1)) unlockAchievement(arcade[i]);
    }
}
