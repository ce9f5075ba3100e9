// The options screen on the headless stage, reached from the main menu and
// driven by real touches and keys: the screen built from the stored
// settings, the language swap of its own pictures and of every later
// screen, music and effects with the recording audio engine, taps while an
// indicator pair is still sliding, the stored keys, and the back key.
#include <string>
#include <vector>

#include "ScreenTestSupport.h"
#include "core/GameManager.h"
#include "engine/Store.h"
#include "frame/PresentationLayer.h"
#include "screens/CreditsScreen.h"
#include "screens/Menu.h"
#include "screens/MenuOptions.h"
#include "screens/MenuPlay.h"

using namespace screentest;

namespace {

// Sound paths are compared as whole strings with what the recording audio engine was asked to
// play, so they must match the screens' own paths letter for letter.
constexpr const char* kSelect = "Sounds/sfx-menu-select.mp3";
constexpr const char* kBack = "Sounds/sfx-menu-back.mp3";
constexpr const char* kMenuMusic = "Sounds/SONG_hustle_bustle_techno_synthesizer_track.mp3";
// This point lies on the main menu, while the four below lie on the options screen.
constexpr engine::Vec2 kMenuOptionsButton{273, 113};
// The English and the Spanish item of a row share one position, so a single point reaches
// whichever of the two is visible. The layout test checks these same places: x 153 with y 384,
// 286, 192 and 96.
constexpr engine::Vec2 kLanguageButton{153, 384}, kMusicButton{153, 286}, kEffectsButton{153, 192},
    kCreditsButton{153, 96};
// A toggle settles in 0.6 s; this is comfortably past it.
constexpr double kSettle = 0.7;

// Fixture for the options screen. Its helpers look the screen up again on every call, so they
// follow scene changes, and they read the indicators, menu items, stored keys and recorded audio
// that a tap is meant to change together.
class ScreenOptions : public ScreenTest {
protected:
    // The options screen as the player reaches it: the main menu's options button.
    MenuOptions* openFromMainMenu() {
        // A new main menu is shown on each call, so a test can call this in a loop and get a
        // rebuilt options screen every time. The frame after the tap lets the scene change take
        // effect before the new screen is looked up; the result is null if another screen is
        // running.
        show(Menu::scene());
        stage->tap(kMenuOptionsButton);
        stage->advanceFrames(1);
        return screenAs<MenuOptions>();
    }
    MenuOptions* options() const { return screenAs<MenuOptions>(); }
    // The menu is the layer's child with tag 0, and its items carry the tags 1 to 8 in pairs:
    // language, music, effects, credits. The odd tag of a pair is the English button and the even
    // one the Spanish. Null comes back when the options screen is not running or the tag is
    // absent.
    engine::Node* item(int tag) const {
        engine::Node* menu = options() ? options()->getChildByTag(0) : nullptr;
        return menu ? menu->getChildByTag(tag) : nullptr;
    }
    // The tags of the menu items shown, in order.
    std::vector<int> visibleItems() const {
        // Tags are gathered in rising order, so the result can be compared directly with a literal
        // list: {1, 3, 5, 7} for English, {2, 4, 6, 8} for Spanish.
        std::vector<int> tags;
        for (int tag = 1; tag <= 8; ++tag)
            if (item(tag) && item(tag)->isVisible()) tags.push_back(tag);
        return tags;
    }
    // A shown indicator rests at x 190 and a hidden one at x 400. The comparison is exact, so a
    // slide has to end on its target and not merely near it. A null indicator ends only this
    // helper, and the caller goes on to the next one.
    static void expectShown(const engine::Sprite* indicator, bool shown, const char* what) {
        ASSERT_NE(indicator, nullptr) << what;
        EXPECT_EQ(indicator->isVisible(), shown) << what;
        EXPECT_EQ(indicator->getPositionX(), shown ? 190.0f : 400.0f) << what;
    }
    // The two indicators of a setting must be exact opposites. With music on, for example, musicOn
    // stands visible at 190 and musicOff hidden at 400. Call it only when no slide is running,
    // either on a newly built screen or after kSettle.
    void expectSettled(bool spanish, bool music, bool effects) {
        MenuOptions* o = options();
        ASSERT_NE(o, nullptr);
        expectShown(o->getEnglishIndicator(), !spanish, "englishIndicator");
        expectShown(o->getSpanishIndicator(), spanish, "spanishIndicator");
        expectShown(o->getMusicOnIndicator(), music, "musicOnIndicator");
        expectShown(o->getMusicOffIndicator(), !music, "musicOffIndicator");
        expectShown(o->getEffectsOnIndicator(), effects, "effectsOnIndicator");
        expectShown(o->getEffectsOffIndicator(), !effects, "effectsOffIndicator");
        EXPECT_EQ(visibleItems(), spanish ? (std::vector<int>{2, 4, 6, 8}) : (std::vector<int>{1, 3, 5, 7}));
    }
    // Reading the store itself, and not GameManager's getters, shows that a setting was really
    // written.
    static engine::KeyValueStore& store() { return engine::KeyValueStore::shared(); }
    // Finds a running effect by the id playSoundEffect returned, or null when no active effect has
    // it. The tests ask again each time instead of keeping the pointer, since it points into the
    // audio engine's own list.
    const engine::RecordingAudioEngine::Effect* effect(unsigned id) const {
        for (const auto& e : stage->audio().activeEffects())
            if (e.id == id) return &e;
        return nullptr;
    }
    // Counts the calls recorded since the last clearCalls, so tests clear the list first when they
    // expect an exact number.
    int audioCalls(const std::string& action) const {
        int n = 0;
        for (const auto& call : stage->audio().calls())
            if (call.action == action) ++n;
        return n;
    }
};

TEST_F(ScreenOptions, LayoutFollowsTheStoredSettings) {
    struct Case {
        const char* name;
        int language;  // 0: none stored
        bool music, effects;
        bool spanish;
    };
    // First launch comes first, while no language is stored yet.
    const Case cases[] = {{"first launch", 0, true, true, false},
                          {"Spanish, all off", 2, false, false, true},
                          {"English, music only", 1, true, false, false},
                          {"Spanish, effects only", 2, false, true, true},
                          // Only a broken store holds this; the label and dictionary read it as English.
                          {"unknown language", 7, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With 0 the key is left unwritten, which is what makes the first case a real first
        // launch. Any later case would find the language of the case before it.
        if (c.language != 0) store().setIntegerForKey("savedLanguage", c.language);
        // The settings go straight into the store, past GameManager's setters, so the screen
        // passes only if the stored values reach it and nothing remembered from the previous case
        // wins.
        store().setBoolForKey("savedMusicIsEnabled", c.music);
        store().setBoolForKey("savedSoundEffectsAreEnabled", c.effects);
        store().flush();
        MenuOptions* o = openFromMainMenu();
        ASSERT_NE(o, nullptr);
        expectSettled(c.spanish, c.music, c.effects);
        // The position alone would not tell a placed indicator from one whose slide had just
        // ended, so the absence of actions is checked as well.
        EXPECT_EQ(o->getEnglishIndicator()->numberOfRunningActions(), 0u) << "already in place, no slide";
    }

    // Pictures, places and layers.
    auto background = spritesShowing(options(), "Menus/otherMenus/background.png");
    // From here on the checks use the screen left by the last case. Places and pictures do not
    // depend on the settings, so one screen is enough. The size is asserted first because the next
    // lines index the list.
    ASSERT_EQ(background.size(), 1u);
    EXPECT_EQ(background[0]->getPosition(), engine::Vec2(160, 240));
    EXPECT_EQ(background[0]->getZOrder(), 0);
    engine::Node* menu = options()->getChildByTag(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getZOrder(), 1);
    const char* pictures[] = {"1languageEn", "1languageEs", "2musicEn", "2musicEs",
                              "3effectsEn",  "3effectsEs",  "4creditsEn", "4creditsEs"};
    // Entries are indexed by tag - 1, two per row: tag 3 gives "2musicEn" at y 286, and tag 4
    // gives "2musicEs" at the same y.
    const float ys[] = {384, 384, 286, 286, 192, 192, 96, 96};
    for (int tag = 1; tag <= 8; ++tag) {
        const std::string path = std::string("Menus/optionsMenu/") + pictures[tag - 1] + ".png";
        // The lookup must find hidden items too, because only four of the eight buttons are
        // visible in one language.
        auto* button = itemWithPicture(options(), path);
        ASSERT_NE(button, nullptr) << path;
        EXPECT_EQ(button->getTag(), tag);
        EXPECT_EQ(button->getPosition(), engine::Vec2(153, ys[tag - 1])) << path;
        EXPECT_TRUE(shows(button->pressedImage(), path)) << "the same picture when pressed";
    }
    // Same order as indicatorYs below, two per setting. Only y, picture and layer are checked
    // here, as expectSettled has already covered x and visibility in the loop above.
    const std::pair<const engine::Sprite*, const char*> indicators[] = {
        {options()->getEnglishIndicator(), "1english"}, {options()->getSpanishIndicator(), "1espanol"},
        {options()->getMusicOnIndicator(), "2on"},       {options()->getMusicOffIndicator(), "2off"},
        {options()->getEffectsOnIndicator(), "3on"},     {options()->getEffectsOffIndicator(), "3off"}};
    const float indicatorYs[] = {335, 335, 239, 239, 144, 144};
    for (int i = 0; i < 6; ++i) {
        const auto& [sprite, picture] = indicators[i];
        EXPECT_TRUE(shows(sprite, std::string("Menus/optionsMenu/") + picture + ".png")) << picture;
        EXPECT_EQ(sprite->getPositionY(), indicatorYs[i]) << picture;
        EXPECT_EQ(sprite->getZOrder(), 2) << picture;
    }
}

TEST_F(ScreenOptions, LanguageSwapsTheScreensPicturesAtOnceAndTheIndicatorsOverSixTenths) {
    openFromMainMenu();
    // Opening the screen may itself make sounds; clearing here leaves only the click of the
    // language button to be counted.
    stage->audio().clearCalls();
    stage->tap(kLanguageButton);
    // No frame has run since the tap, so the buttons, the stored key and the event must all change
    // inside the tap's own handler.
    EXPECT_EQ(visibleItems(), (std::vector<int>{2, 4, 6, 8})) << "the buttons change at once";
    // The default of 0 is no valid language, so a key that was never written fails here instead of
    // passing by chance.
    EXPECT_EQ(store().getIntegerForKey("savedLanguage", 0), 2);
    EXPECT_EQ(eventCount("Changed language for SPANISH"), 1);
    EXPECT_EQ(soundsPlayed(kSelect), 1);

    // The English indicator slides out over 0.3 s; the Spanish one waits
    // off screen meanwhile and slides in over the next 0.3 s.
    engine::Sprite* english = options()->getEnglishIndicator();
    engine::Sprite* spanish = options()->getSpanishIndicator();
    // Time since the tap is 0.2 s here, inside the first slide; 0.45 s after the next step, inside
    // the second; and 0.7 s after the last one, past the end at 0.6 s. Strict bounds between 190
    // and 400 prove movement without fixing the curve.
    stage->advanceSeconds(0.2);
    EXPECT_TRUE(english->isVisible());
    EXPECT_GT(english->getPositionX(), 190.0f);
    EXPECT_LT(english->getPositionX(), 400.0f);
    EXPECT_TRUE(spanish->isVisible());
    EXPECT_EQ(spanish->getPositionX(), 400.0f) << "still waiting";
    stage->advanceSeconds(0.25);
    expectShown(english, false, "english gone");
    EXPECT_TRUE(spanish->isVisible());
    EXPECT_GT(spanish->getPositionX(), 190.0f);
    EXPECT_LT(spanish->getPositionX(), 400.0f);
    EXPECT_EQ(spanish->getPositionY(), 335.0f);
    stage->advanceSeconds(kSettle - 0.45);
    expectSettled(true, true, true);

    // And back to English: the taps land on the Spanish buttons now.
    stage->tap(kLanguageButton);
    // The same point now hits item 2 instead of item 1, so this covers the Spanish button's own
    // handler.
    EXPECT_EQ(visibleItems(), (std::vector<int>{1, 3, 5, 7}));
    EXPECT_EQ(store().getIntegerForKey("savedLanguage", 0), 1);
    EXPECT_EQ(eventCount("Changed language for ENGLISH"), 1);
    stage->advanceSeconds(kSettle);
    expectSettled(false, true, true);
}

TEST_F(ScreenOptions, EveryLaterScreenUsesTheNewLanguage) {
    openFromMainMenu();
    stage->tap(kLanguageButton);
    stage->advanceSeconds(kSettle);
    stage->pressBack();
    stage->advanceFrames(1);
    ASSERT_NE(screenAs<Menu>(), nullptr);
    EXPECT_NE(itemWithPicture(screen(), "Menus/mainMenu/Signin_Es.png"), nullptr);
    EXPECT_EQ(itemWithPicture(screen(), "Menus/mainMenu/Signin_En.png"), nullptr);
    // The expected text comes from GameManager's current dictionary, so this shows that the label
    // and the manager agree. That the language is Spanish is shown by the picture checks above.
    EXPECT_NE(findLabel(screen(), GameManager::singleton()->getCurrentDictionary()->stringForKey("googleLogin")),
              nullptr);

    stage->tap({44, 144});
    stage->advanceFrames(1);
    ASSERT_NE(screenAs<MenuPlay>(), nullptr);
    tapItem(screen(), "Menus/collectionMenu/arcadeButtonEs.png");
    stage->advanceFrames(1);
    // The title card is read from the running scene, where the layer is the child with tag 0. The
    // cast gives null if some other layer stands there.
    engine::Scene* title = engine::Director::shared().getRunningScene();
    ASSERT_NE(title, nullptr);
    auto* card = dynamic_cast<PresentationLayer*>(title->getChildByTag(0));
    ASSERT_NE(card, nullptr) << "the title card of the first minigame";
    // The minigame is drawn at random, so its directory has to be asked for after the draw. Only
    // the "Es" ending is fixed by this test.
    const std::string picture = GameManager::singleton()->getAssetsDirectory() + "/presentationEs.jpg";
    EXPECT_EQ(spritesShowing(card, picture).size(), 1u) << picture;
}

TEST_F(ScreenOptions, TapsWhileAPairIsSlidingChangeNothing) {
    struct Case {
        const char* name;
        engine::Vec2 button;
        double wait;  // after the first toggle, before the second tap
    };
    // Every wait is shorter than the 0.6 s a toggle takes, so the second tap always meets a moving
    // pair, either in the first half of the slide or in the second.
    const Case cases[] = {{"language at once", kLanguageButton, 0.0},
                          {"language halfway", kLanguageButton, 0.4},
                          {"music at once", kMusicButton, 0.0},
                          {"music near the end", kMusicButton, 0.5},
                          {"effects halfway", kEffectsButton, 0.35}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings carry over from case to case: language goes to Spanish and back to English,
        // music off and on again, effects off. That is why the expected values are read after the
        // first tap and not written into the table.
        openFromMainMenu();
        stage->tap(c.button);
        // The whole list of event names is kept, not a count of one event, so a second tap that
        // reports anything at all is caught.
        const std::vector<std::string> events = eventNames();
        const int language = GameManager::singleton()->getLanguage();
        const bool music = GameManager::singleton()->getMusicEnabled();
        const bool effects = GameManager::singleton()->getSoundEffectsEnabled();
        const std::vector<int> items = visibleItems();

        stage->advanceSeconds(c.wait);
        stage->tap(c.button);
        EXPECT_EQ(eventNames(), events) << "no second event";
        EXPECT_EQ(GameManager::singleton()->getLanguage(), language);
        EXPECT_EQ(GameManager::singleton()->getMusicEnabled(), music);
        EXPECT_EQ(GameManager::singleton()->getSoundEffectsEnabled(), effects);
        EXPECT_EQ(visibleItems(), items);

        // A full settling time after the second tap also shows that the ignored tap neither
        // restarted nor reversed the slide.
        stage->advanceSeconds(kSettle);
        expectSettled(language == 2, music, effects);
    }
}

TEST_F(ScreenOptions, MusicOffPausesAndOnResumesTheMenuMusic) {
    // The menu music must be running before the toggle, or there would be no track to pause and
    // resume. Its playMusic call is recorded before clearCalls and so stays out of the count
    // below.
    GameManager::singleton()->playMenuMusic();
    openFromMainMenu();
    stage->audio().clearCalls();

    stage->tap(kMusicButton);
    // The default passed is the opposite of the expected value, here and in the other reads of the
    // toggles' keys, so a missing key cannot look like a correct one.
    EXPECT_FALSE(store().getBoolForKey("savedMusicIsEnabled", true));
    EXPECT_TRUE(stage->audio().musicPaused());
    EXPECT_EQ(eventCount("Music option DISABLED"), 1);
    EXPECT_EQ(soundsPlayed(kSelect), 1);
    // The wait is needed for more than the check: a second tap on a pair that is still sliding
    // would be ignored.
    stage->advanceSeconds(kSettle);
    expectSettled(false, false, true);

    stage->tap(kMusicButton);
    EXPECT_TRUE(store().getBoolForKey("savedMusicIsEnabled", false));
    EXPECT_FALSE(stage->audio().musicPaused());
    EXPECT_TRUE(stage->audio().isBackgroundMusicPlaying());
    EXPECT_EQ(audioCalls("playMusic"), 0) << "the paused track goes on where it was";
    EXPECT_EQ(eventCount("Music option ENABLED"), 1);
    stage->advanceSeconds(kSettle);
    expectSettled(false, true, true);
}

TEST_F(ScreenOptions, MusicOnWithNothingPlayingStartsTheMenuMusic) {
    // Music was off at launch: nothing was ever started.
    GameManager::singleton()->setMusicEnabled(false);
    // With music disabled this request starts nothing, which the assertion below confirms. The
    // toggle therefore cannot resume a paused track and has to start one.
    GameManager::singleton()->playMenuMusic();
    openFromMainMenu();
    ASSERT_FALSE(stage->audio().isBackgroundMusicPlaying());
    stage->audio().clearCalls();

    stage->tap(kMusicButton);
    EXPECT_TRUE(stage->audio().isBackgroundMusicPlaying());
    EXPECT_EQ(stage->audio().musicPath(), kMenuMusic);
    // Asserting the count first makes the loop below meaningful, as it would also pass if no
    // playMusic call had been recorded.
    ASSERT_EQ(audioCalls("playMusic"), 1);
    for (const auto& call : stage->audio().calls()) {
        if (call.action == "playMusic") {
            EXPECT_TRUE(call.loop) << "the menu music loops";
        }
    }
}

TEST_F(ScreenOptions, EffectsOffSilencesEveryEffectAndOnBringsThemBack) {
    GameManager* gm = GameManager::singleton();
    // A looping effect stays active for the whole test, so it can be seen to pause and go on. The
    // id 0 means that nothing was played.
    const unsigned loop = gm->playSoundEffect("Sounds/collectcoin.mp3", true);
    ASSERT_NE(loop, 0u);
    openFromMainMenu();
    // This clears only the record of calls. The looping effect keeps running and can still be
    // found by its id.
    stage->audio().clearCalls();

    // Off: the click is asked for while effects are still on, so it sounds.
    stage->tap(kEffectsButton);
    EXPECT_EQ(soundsPlayed(kSelect), 1);
    EXPECT_EQ(audioCalls("pauseAllEffects"), 1);
    EXPECT_FALSE(store().getBoolForKey("savedSoundEffectsAreEnabled", true));
    EXPECT_EQ(eventCount("Effects option DISABLED"), 1);
    ASSERT_NE(effect(loop), nullptr);
    EXPECT_TRUE(effect(loop)->paused) << "the looping effect is paused";
    // While effects are off a request is refused outright: it returns 0 and never reaches the
    // audio engine, so the count of sounds below stays at 0.
    EXPECT_EQ(gm->playSoundEffect("Sounds/collectcoin.mp3", false), 0u);
    EXPECT_EQ(gm->playSoundEffect("Sounds/collectcoin.mp3", true), 0u);
    EXPECT_EQ(soundsPlayed("Sounds/collectcoin.mp3"), 0);
    stage->advanceSeconds(kSettle);
    expectSettled(false, true, false);

    // The other buttons click no more.
    stage->tap(kMusicButton);
    stage->advanceSeconds(kSettle);
    stage->tap(kMusicButton);
    stage->advanceSeconds(kSettle);
    EXPECT_EQ(soundsPlayed(kSelect), 1);

    // On: the click was asked for while effects were off, so none sounds.
    stage->tap(kEffectsButton);
    EXPECT_EQ(soundsPlayed(kSelect), 1) << "only the first click";
    EXPECT_EQ(audioCalls("resumeAllEffects"), 1);
    EXPECT_TRUE(store().getBoolForKey("savedSoundEffectsAreEnabled", false));
    EXPECT_EQ(eventCount("Effects option ENABLED"), 1);
    ASSERT_NE(effect(loop), nullptr);
    EXPECT_FALSE(effect(loop)->paused) << "the looping effect goes on";
    EXPECT_NE(gm->playSoundEffect("Sounds/collectcoin.mp3", false), 0u);
    stage->advanceSeconds(kSettle);
    expectSettled(false, true, true);
}

TEST_F(ScreenOptions, SettingsSurviveTheStoreReopenedAndTheScreenRebuilt) {
    openFromMainMenu();
    // No settling time is needed between these taps, because only a tap on the same pair is
    // ignored while it slides.
    for (engine::Vec2 button : {kLanguageButton, kMusicButton, kEffectsButton}) {
        stage->tap(button);
        stage->advanceFrames(2);  // each pair slides on its own
    }
    // Reopened from its file: every write was flushed at once.
    const std::string path = store().path();
    store().close();
    ASSERT_TRUE(store().open(path));
    EXPECT_EQ(store().getIntegerForKey("savedLanguage", 0), 2);
    EXPECT_FALSE(store().getBoolForKey("savedMusicIsEnabled", true));
    EXPECT_FALSE(store().getBoolForKey("savedSoundEffectsAreEnabled", true));

    // Left while the indicators are still sliding, and back: in place at once.
    stage->pressBack();
    stage->advanceFrames(1);
    ASSERT_NE(screenAs<Menu>(), nullptr);
    // The button is tapped on the main menu that the back key led to, not on one built by
    // openFromMainMenu, so the whole round trip is covered.
    stage->tap(kMenuOptionsButton);
    stage->advanceFrames(1);
    ASSERT_NE(options(), nullptr);
    expectSettled(true, false, false);
    EXPECT_EQ(options()->getSpanishIndicator()->numberOfRunningActions(), 0u);
}

TEST_F(ScreenOptions, BackKeyReturnsToTheMainMenuAndCreditsOpenTheCredits) {
    openFromMainMenu();
    stage->audio().clearCalls();
    stage->pressBack();
    stage->advanceFrames(1);
    EXPECT_NE(screenAs<Menu>(), nullptr);
    EXPECT_EQ(soundsPlayed(kBack), 1);
    EXPECT_EQ(stage->analytics().events.back().name, "Close with Android's back button");

    // Language 1 shows the credits button with tag 7 and language 2 the one with tag 8, so both
    // handlers are tapped.
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        GameManager::singleton()->setOptionsLanguage(language);
        openFromMainMenu();
        // The count is taken after the screen is open, since the calls are not cleared in this
        // loop and earlier clicks are still on record.
        const int clicks = soundsPlayed(kSelect);
        stage->tap(kCreditsButton);
        stage->advanceFrames(1);
        EXPECT_NE(screenAs<CreditsScreen>(), nullptr);
        EXPECT_EQ(soundsPlayed(kSelect), clicks + 1);
        EXPECT_EQ(stage->analytics().events.back().name, "Credits!");
    }
}

}  // namespace
