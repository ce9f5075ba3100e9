// Small helpers shared by the menus: the counter and caption formats with
// their blanks, the picture names in the player's language, the analytics
// parameters of a run, and the hand-off to screens that are not in the game yet.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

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

// The five integers logged with the run's analytics events, read now.
std::vector<std::pair<std::string, int>> runParameters();

}  // namespace screens
