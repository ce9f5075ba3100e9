// The credits: the studio logo, the credit lines of the current language and
// the logos of the engine and the sound provider; the back key returns to the options.
#pragma once

#include <string>

#include "engine/Dictionary.h"
#include "engine/Layer.h"

class CreditsScreen : public engine::Layer {
public:
    static engine::Scene* scene();
    static CreditsScreen* create();
    bool init() override;
    void keyBackClicked() override;

    // The dictionary's text for a credit line; a key the dictionary lacks
    // leaves its line empty (with a log line) and the others in place.
    static std::string creditText(const engine::Dictionary* texts, const char* key);
    // Asks for the credits' texts in the current language to be made ahead
    // (the options screen does, the credits being a tap away).
    static void prefetchTexts();
};
