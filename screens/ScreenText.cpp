// The language picture names, the coin counter step, the run's analytics parameters and the stand-in
// for screens still to come.
#include "screens/ScreenText.h"

#include "core/GameManager.h"
#include "engine/Audio.h"
#include "engine/Label.h"

namespace screens {

// The label is read at each call, so names follow the language set at that moment.
std::string withLanguage(const char* prefix, const char* suffix) {
    return std::string(prefix) + GameManager::singleton()->getLanguageLabel() + suffix;
}

// The stored coins are read anew at each step, so the target may move during the animation. `step`
// must not be 0, or a counter above the coins would never arrive.
bool stepCoinCounter(int& shown, int step, unsigned& soundId, engine::LabelTTF* label) {
    static constexpr const char* kCoinSound = "Sounds/collectcoin.mp3";
    GameManager* gm = GameManager::singleton();
    const int coins = gm->getCoins();
    if (step > 0 ? shown < coins : shown > coins) {
        soundId = gm->playSoundEffect(kCoinSound, false);
        shown += step;
        // Cuts the last step short: from 100 to 250 by 60 the counter shows 160, 220, 250.
        if (step > 0 ? shown >= coins : shown <= coins) shown = coins;
        label->setString(counterText(shown));
        return true;
    }
    engine::AudioEngine::shared().stopEffect(soundId);
    return false;
}

// The values are copies, so call this before anything resets the run.
std::vector<std::pair<std::string, int>> runParameters() {
    GameManager* gm = GameManager::singleton();
    return {{"Money", gm->getCoins()},
            {"Level", gm->getLevel()},
            {"Score", gm->getScore()},
            {"Continues", gm->getContinues()},
            {"Skips", gm->getSkips()}};
}

}  // namespace screens
