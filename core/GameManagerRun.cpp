// GameManager: run state, the arcade and single-minigame flows, difficulty and
// time limit, and the minigame registry.
#include <algorithm>

#include "core/GameManager.h"
#include "core/PicturesAhead.h"
#include "core/ServiceIds.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "frame/CommonLayer.h"
#include "frame/PresentationLayer.h"
#include "minigames/AccelerometerBallGame.h"
#include "minigames/CalculatorGame.h"
#include "minigames/CatchAnimalGame.h"
#include "minigames/CouplesGame.h"
#include "minigames/CutFruitGame.h"
#include "minigames/DontMoveGame.h"
#include "minigames/FliesGame.h"
#include "minigames/FootballGame.h"
#include "minigames/OrderingGame.h"
#include "minigames/SpaceGame.h"
#include "minigames/WhackAMoleGame.h"
#include "minigames/WhereIsWallyGame.h"
#include "screens/GameOver.h"

namespace {

// Runs the cycle of title card, minigame and result. runRandomGame or runConcreteGame sets
// currentGameId and shows the card, executeGame replaces the card with the minigame's scene, and
// endMinigame changes level or lives, then starts the next card or shows the game-over screen. The
// id must be set before a scene is built, since both scene builders read it. Difficulty and time
// limit are worked out from level whenever they are asked for.
constexpr int kMinigameCount = GameManager::kMinigameCount;

// Indexed by id - 1, so the order must follow the minigame ids.
const char* const kAssetDirectories[kMinigameCount] = {
    "1FliesGame",        "2CatchAnimalGame", "3DontMoveGame",  "4CutFruitGame",
    "5SpaceGame",        "6CalculatorGame",  "7AccelerometerBallGame", "8CouplesGame",
    "9FootballGame",     "10OrderingGame",   "11WhereIsWallyGame",     "12WhackAMoleGame",
};

}  // namespace

GameManager* GameManager::singleton() {
    static GameManager instance;
    return &instance;
}

// Resets this object only: stored progress and the random generator keep their state.
void GameManager::resetForTests() {
    resetWholeGame();
    currentGameId = 0;
    singleGameMode = false;
    std::fill(std::begin(recentlyPlayed), std::end(recentlyPlayed), 0);
}

int GameManager::getDifficulty() const {
    const int step = singleGameMode ? 5 : 10;
    // At level 7 this gives 7 / 5 = 1 in single-minigame mode but 7 / 10 = 0 in arcade mode. The
    // cap holds it at 2 from level 10 or level 20 on.
    return std::min(level / step, 2);
}

double GameManager::getMinigameTotalTime() const {
    // Level 20 gives 7000 ms; the floor of 4000 is reached at level 80.
    return std::max(8000 - 50 * level, 4000);
}

bool GameManager::isResistingMinigame() const {
    return currentGameId == 3 || currentGameId == 5 || currentGameId == 12;
}

engine::Layer* GameManager::getMinigameNode(int id) const {
    // Only the minigames whose classes are built appear here; any other id has no layer.
    switch (id) {
        case 1: return FliesGame::create();
        case 2: return CatchAnimalGame::create();
        case 3: return DontMoveGame::create();
        case 4: return CutFruitGame::create();
        case 5: return SpaceGame::create();
        case 6: return CalculatorGame::create();
        case 7: return AccelerometerBallGame::create();
        case 8: return CouplesGame::create();
        case 9: return FootballGame::create();
        case 10: return OrderingGame::create();
        case 11: return WhereIsWallyGame::create();
        case 12: return WhackAMoleGame::create();
        default: return nullptr;
    }
}

std::string GameManager::getAssetsDirectoryFor(int id) const {
    if (id < 1 || id > kMinigameCount) return "";
    return kAssetDirectories[id - 1];
}

std::string GameManager::getAssetsDirectory() const {
    return getAssetsDirectoryFor(static_cast<int>(currentGameId));
}

// Leaves the mode, the current id and the recent picks alone, so a new arcade run still avoids the
// last four minigames of the one before.
void GameManager::resetWholeGame() {
    lives = 3;
    level = 0;
    score = 0;
    continues = 2;
    skips = 2;
}

void GameManager::playArcadeMode() {
    resetWholeGame();
    playGamesMusic();
    runRandomGame();
    incrementAchievement(ACH_ARCADE_STARTED, 1);
}

void GameManager::runRandomGame() {
    getOneRandomMiniGame();
    runTitleScreen();
    singleGameMode = false;
}

void GameManager::runConcreteGame(int id) {
    setCurrentGameId(id);
    runTitleScreen();
    singleGameMode = true;
}

void GameManager::getOneRandomMiniGame() {
    engine::Director::shared().purgeCachedData();
    // Draws from the shared generator itself and so advances it, unlike peekNextRandomMinigame,
    // which passes a copy.
    int id = drawMinigame(engine::Random::uniform());
    setCurrentGameId(id);
    addMinigamePlayedRecently(id);
}

int GameManager::peekNextRandomMinigame() const {
    engine::Rand48 copy = engine::Random::uniform();
    return drawMinigame(copy);
}

int GameManager::drawMinigame(engine::Rand48& source) const {
    int id = 0;
    do {
        // The remainder is 0 to 11, so adding 1 gives an id from 1 to 12; a draw of 25 gives 2. At
        // most four ids are barred at a time, which leaves at least eight, so the loop can end. It
        // would not if the history grew to hold all twelve.
        id = static_cast<int>(source.next() % kMinigameCount) + 1;
    } while (minigamePlayedRecently(id));
    return id;
}

bool GameManager::minigamePlayedRecently(int id) const {
    // The zeros the history starts with match no real id, so they bar nothing.
    return std::find(std::begin(recentlyPlayed), std::end(recentlyPlayed), id) != std::end(recentlyPlayed);
}

void GameManager::addMinigamePlayedRecently(int id) {
    // Moves the oldest id to the end, where it is overwritten: {3, 7, 1, 9} turns into {7, 1, 9,
    // 3}, and adding 5 gives {7, 1, 9, 5}.
    std::rotate(std::begin(recentlyPlayed), std::begin(recentlyPlayed) + 1, std::end(recentlyPlayed));
    recentlyPlayed[3] = id;
}

void GameManager::runTitleScreen() {
    engine::Scene* scene = engine::Scene::create();
    PresentationLayer* card = PresentationLayer::create();
    CommonLayer* overlay = CommonLayer::create();
    // Checked before anything is attached or replaced, so on failure the scene on show stays.
    if (!scene || !card || !overlay) {
        engine::log("runTitleScreen: the title scene of minigame %u could not be built", currentGameId);
        return;
    }
    scene->addChild(card, 0, 0);
    overlay->setIsPresentation(true);
    scene->addChild(overlay, 1, 1);
    engine::Director::shared().replaceScene(scene);
    pictures::prefetchMinigame(static_cast<int>(currentGameId));  // decoded while the card shows
}

void GameManager::executeGame() {
    engine::Layer* minigame = getMinigameNode(static_cast<int>(currentGameId));
    // An id without a minigame, such as the initial 0, leaves the current scene running.
    if (!minigame) return;
    engine::Scene* scene = engine::Scene::create();
    CommonLayer* overlay = CommonLayer::create();
    if (!scene || !overlay) {
        engine::log("executeGame: the scene of minigame %u could not be built", currentGameId);
        return;
    }
    overlay->setIsPresentation(false);
    scene->addChild(minigame, 0, 0);
    scene->addChild(overlay, 1, 1);
    engine::Director::shared().replaceScene(scene);
}

void GameManager::endMinigame(bool won) {
    // Counts a loss as well as a win, and runs before the check for all twelve below, so a
    // minigame first played in this round is included there.
    saveGameHasBeenPlayed();
    if (won) {
        incLevel();
        // Comes after incLevel so that the level just reached counts: a win at level 9 reports the
        // level 10 achievement.
        checkAchievements();
    } else {
        decLives();
        // From three lives, the third loss ends the run. An earlier one falls through to the next
        // card with level and score unchanged.
        if (lives <= 0) {
            // The record is saved before the game-over scene is built, so getBestScore already
            // includes this run by then.
            if (singleGameMode) {
                saveRecordForGame(score);
            } else {
                saveRecordForArcadeMode(score);
            }
            if (engine::Scene* over = GameOver::scene()) {
                engine::Director::shared().replaceScene(over);
            } else {
                engine::log("endMinigame: the game-over screen could not be built");
            }
            // Applies at the end of each run once all twelve flags are set, on top of the single
            // step saveGameHasBeenPlayed adds for a first play.
            if (howManyGamesUnlocked() == kMinigameCount) incrementAchievement(ACH_ALL_MINIGAMES_PLAYED, 99);
            return;
        }
    }
    // Reached after a win or a loss with lives left: single-minigame mode repeats the same id,
    // arcade mode draws another.
    if (singleGameMode) {
        runConcreteGame(static_cast<int>(currentGameId));
    } else {
        runRandomGame();
    }
}

void GameManager::continueGame() {
    // Only the lives are refilled; level and score carry on from where the run stopped.
    lives = 3;
    continues -= 1;
    // Starting from 2, the first continue leaves 1 and reports nothing; the second leaves 0 and
    // unlocks the achievement.
    if (continues < 1) unlockAchievement(ACH_CONTINUE_USED);
    if (singleGameMode) {
        runConcreteGame(static_cast<int>(currentGameId));
    } else {
        runRandomGame();
    }
}
