// The run's analytics parameters and the stand-in for screens still to come.
#include "screens/ScreenText.h"

#include "core/GameManager.h"
#include "engine/Log.h"

namespace screens {

std::vector<std::pair<std::string, int>> runParameters() {
    GameManager* gm = GameManager::singleton();
    return {{"Money", gm->getCoins()},
            {"Level", gm->getLevel()},
            {"Score", gm->getScore()},
            {"Continues", gm->getContinues()},
            {"Skips", gm->getSkips()}};
}

void screenNotAvailable(const char* screenName) {
    engine::log("%s is not part of this build yet; staying on this screen", screenName);
}

}  // namespace screens
