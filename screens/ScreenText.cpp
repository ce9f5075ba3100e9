// The language picture names, the run's analytics parameters and the stand-in for screens still to come.
#include "screens/ScreenText.h"

#include "core/GameManager.h"

namespace screens {

std::string withLanguage(const char* prefix, const char* suffix) {
    return std::string(prefix) + GameManager::singleton()->getLanguageLabel() + suffix;
}

std::vector<std::pair<std::string, int>> runParameters() {
    GameManager* gm = GameManager::singleton();
    return {{"Money", gm->getCoins()},
            {"Level", gm->getLevel()},
            {"Score", gm->getScore()},
            {"Continues", gm->getContinues()},
            {"Skips", gm->getSkips()}};
}

}  // namespace screens
