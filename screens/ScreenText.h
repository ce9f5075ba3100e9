// Small helpers shared by the menus: the counter and caption formats with
// their blanks, the picture names in the player's language, the coin counter
// that climbs or falls to the stored coins, the analytics parameters of a run,
// and the hand-off to screens that are not in the game yet.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class LabelTTF;
}

namespace screens {

// " %d ": counters are drawn with one blank on each side.
inline std::string counterText(int value) {
    char text[32];
    std::snprintf(text, sizeof text, " %d ", value);
    return text;
}

// " %s ": captions from the dictionary, framed like the numbers.
inline std::string captionText(const std::string& caption) { return " " + caption + " "; }

// A picture in the player's language: "Menus/shopMenu/button1" + "En" + "Pressed.png".
std::string withLanguage(const char* prefix, const char* suffix);

// One step of a coin counter moving to the stored coins: `step` coins up (or
// down, when negative) with a coin sound, never past the stored coins, shown
// on `label`. Once the counter is there it stops the last coin sound and
// answers false, so the screen can unschedule its animation.
bool stepCoinCounter(int& shown, int step, unsigned& soundId, engine::LabelTTF* label);

// The five integers logged with the run's analytics events, read now.
std::vector<std::pair<std::string, int>> runParameters();

}  // namespace screens
