// GameManager: the progress kept in the key-value store (coins, records,
// played flags) and its mirror in the host's cloud save, the save string.
#include <climits>
#include <cstdint>
#include <string>

#include "app/HostMethods.h"
#include "core/GameManager.h"
#include "core/SaveString.h"
#include "core/ServiceIds.h"
#include "engine/Store.h"

namespace {

// Keeps coins, records and played flags in the shared key-value store, reading them from there at
// each call instead of caching them in GameManager. The plain setters write and flush but leave
// the cloud alone; addCoins and the save methods build on them and call updateState when the cloud
// copy has to follow. Loaded text takes the opposite path: dataLoaded hands it to the merge, which
// reads and writes through StoreMergeTarget.
constexpr int kMinigameCount = GameManager::kMinigameCount;

// What getCoins gives as long as no coin count has been stored.
constexpr int kDefaultCoins = 100;
constexpr int kCoinsAchievement = 3000;

engine::KeyValueStore& store() { return engine::KeyValueStore::shared(); }

// "game<N>record" / "game<N>played"; N = 0 is mapped too although the game never uses it.
bool hasGameKey(int n) { return n >= 0 && n <= kMinigameCount; }
// Minigame 7 gives "game7record". These keys name data already on players' devices, so changing
// their form would make existing progress unreadable.
std::string recordKey(int n) { return "game" + std::to_string(n) + "record"; }
std::string playedKey(int n) { return "game" + std::to_string(n) + "played"; }

// The merge writes straight into the store and never sends the save string.
class StoreMergeTarget : public savestring::MergeTarget {
public:
    // Keeps a reference, so the manager must outlive this object; dataLoaded uses it as a local
    // for a single merge.
    explicit StoreMergeTarget(GameManager& gm) : gm_(gm) {}
    int arcadeRecord() const override { return gm_.getArcadeModeRecord(); }
    void setArcadeRecord(int value) override { gm_.setArcadeModeRecord(value); }
    int coins() const override { return gm_.getCoins(); }
    void setCoins(int value) override { gm_.setCoins(value); }
    bool played(int n) const override { return gm_.getGamePlayed(n); }
    void setPlayed(int n, bool played) override { gm_.setGamePlayed(n, played); }
    int record(int n) const override { return gm_.getGameRecord(n); }
    void setRecord(int n, int value) override { gm_.setGameRecord(n, value); }

private:
    GameManager& gm_;
};

}  // namespace

int GameManager::getCoins() const { return store().getIntegerForKey("savedCoins", kDefaultCoins); }

void GameManager::setCoins(int value) {
    store().setIntegerForKey("savedCoins", value);
    store().flush();
}

int GameManager::getArcadeModeRecord() const { return store().getIntegerForKey("arcadeModeRecord", 0); }

void GameManager::setArcadeModeRecord(int value) {
    store().setIntegerForKey("arcadeModeRecord", value);
    store().flush();
}

int GameManager::getGameRecord(int n) const {
    if (!hasGameKey(n)) return 0;
    return store().getIntegerForKey(recordKey(n), 0);
}

void GameManager::setGameRecord(int n, int value) {
    // A number outside 0 to 12 writes nothing, matching the getter, which answers 0 for it.
    if (hasGameKey(n)) store().setIntegerForKey(recordKey(n), value);
    store().flush();
}

bool GameManager::getGamePlayed(int n) const {
    if (!hasGameKey(n)) return false;
    return store().getBoolForKey(playedKey(n), false);
}

void GameManager::setGamePlayed(int n, bool played) {
    if (hasGameKey(n)) store().setBoolForKey(playedKey(n), played);
    store().flush();
}

bool GameManager::hasEverBeenPlayed(int id) const { return getGamePlayed(id); }

int GameManager::howManyGamesUnlocked() const {
    int count = 0;
    // Starts at 1, so a flag stored for number 0 is not counted and the result stays within 0 to
    // 12.
    for (int id = 1; id <= kMinigameCount; ++id) count += getGamePlayed(id) ? 1 : 0;
    return count;
}

int GameManager::getBestScore() const {
    // Follows the mode of the current run: the record of the current minigame, or the arcade
    // record.
    return singleGameMode ? getGameRecord(static_cast<int>(currentGameId)) : getArcadeModeRecord();
}

int GameManager::getBestScoreArcadeMode() const { return getArcadeModeRecord(); }

int GameManager::getBestScoreInMinigame(int id) const { return getGameRecord(id); }

void GameManager::addCoins(int n) {
    // Saturates at the int range: a huge pack or a corrupted store never wraps the coins round.
    const std::int64_t sum = static_cast<std::int64_t>(getCoins()) + n;
    // With 2147483600 coins and n = 100 the 64-bit sum is 2147483700, which is cut to INT_MAX,
    // 2147483647.
    const int total = static_cast<int>(sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : sum));
    setCoins(total);
    // Comes after setCoins because the save string is built from the store.
    updateState();
    // Tests the new total, not the crossing of the threshold, so each later call that ends at 3000
    // or more reports it again.
    if (total >= kCoinsAchievement) unlockAchievement(ACH_COINS_3000);
}

void GameManager::saveGameHasBeenPlayed() {
    const int id = static_cast<int>(currentGameId);
    // Lets a minigame count once only: without this return, each replay would add another step to
    // the achievement.
    if (getGamePlayed(id)) return;
    setGamePlayed(id, true);
    incrementAchievement(ACH_ALL_MINIGAMES_PLAYED, 1);
    updateState();
}

void GameManager::saveRecordForGame(int runScore) {
    const int id = static_cast<int>(currentGameId);
    // An equal score is no new record, so it causes neither a store write nor a cloud update.
    if (getGameRecord(id) < runScore) {
        setGameRecord(id, runScore);
        updateState();
    }
    // The leaderboard gets the score of each finished run, even one below the stored record.
    updateTopScoreLeaderboard(getMinigameLeaderboard(id), runScore);
}

void GameManager::saveRecordForArcadeMode(int runScore) {
    updateTopScoreLeaderboard(LEADERBOARD_ARCADE, runScore);
    if (getArcadeModeRecord() < runScore) {
        setArcadeModeRecord(runScore);
        updateState();
    }
}

std::string GameManager::createSaveString() const {
    savestring::Progress progress;
    progress.arcadeRecord = getArcadeModeRecord();
    progress.coins = getCoins();
    for (int n = 1; n <= kMinigameCount; ++n) {
        // Minigames count from 1 and the arrays from 0, so minigame 12 goes to index 11.
        progress.played[n - 1] = getGamePlayed(n);
        progress.records[n - 1] = getGameRecord(n);
    }
    return savestring::write(progress);
}

void GameManager::updateState() { HostMethods::updateState(createSaveString()); }

void GameManager::dataLoaded(const std::string& text) {
    StoreMergeTarget target(*this);
    // The merged result is not sent back here; the cloud gets it with the next updateState.
    savestring::merge(text, target);
}
