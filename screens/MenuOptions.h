// The options screen: language (English or Spanish), music and sound effects
// on or off, and the way to the credits; the back key returns to the main menu.
#pragma once

#include "engine/Layer.h"
#include "engine/Sprite.h"

class MenuOptions : public engine::Layer {
public:
    // Where an indicator stands when it is the one shown; the other waits off screen.
    static constexpr float kShownX = 190;
    static constexpr float kHiddenX = 400;

    static engine::Scene* scene();
    static MenuOptions* create();
    bool init() override;
    void keyBackClicked() override;

    virtual void menuLanguageCallback(engine::Ref* sender);
    virtual void menuMusicCallback(engine::Ref* sender);
    virtual void menuEffectsCallback(engine::Ref* sender);
    virtual void menuCreditsCallback(engine::Ref* sender);

    // In the menu (child tag 0): the item tagged hideTag goes, the one tagged showTag shows.
    void changeLanguageOfMenuItem(int hideTag, int showTag);
    // Slides the sprite off screen over 0.3 s, then hides it.
    void makeDisappear(engine::Sprite* sprite);
    // Shows the sprite, waits 0.3 s, then slides it into place over 0.3 s.
    void makeAppear(engine::Sprite* sprite);
    // Action call-backs of the two slides.
    using engine::Node::setVisible;
    void setVisible(engine::Node* sender);
    void setInvisible(engine::Node* sender);

    // Read-only views for tests.
    engine::Sprite* getEnglishIndicator() const { return englishIndicator; }
    engine::Sprite* getSpanishIndicator() const { return spanishIndicator; }
    engine::Sprite* getMusicOnIndicator() const { return musicOnIndicator; }
    engine::Sprite* getMusicOffIndicator() const { return musicOffIndicator; }
    engine::Sprite* getEffectsOnIndicator() const { return effectsOnIndicator; }
    engine::Sprite* getEffectsOffIndicator() const { return effectsOffIndicator; }

private:
    // The x position is the state: an indicator counts as shown only while it
    // stands exactly in its place, so a tap while a pair is sliding is ignored.
    static bool isShown(const engine::Sprite* indicator) { return indicator->getPositionX() == kShownX; }

    engine::Sprite* englishIndicator = nullptr;
    engine::Sprite* spanishIndicator = nullptr;
    engine::Sprite* musicOnIndicator = nullptr;
    engine::Sprite* musicOffIndicator = nullptr;
    engine::Sprite* effectsOnIndicator = nullptr;
    engine::Sprite* effectsOffIndicator = nullptr;
};
