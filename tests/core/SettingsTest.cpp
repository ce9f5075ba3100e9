// Language, dictionaries, music and effects against the recording audio engine.
#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "CoreFixture.h"
#include "engine/Dictionary.h"

namespace {
// Drives the game manager's language, music and effects settings and checks the outcome in what
// the manager returns, what the key-value store holds and what the recording audio engine was told
// to do. The manager and the recorder come from the shared fixture, and later steps of a test
// build on the settings and sounds its earlier steps left behind. The two song paths are compared
// whole with the recorded ones, so a renamed song must be changed here too.
const std::string kMenuMusic = "Sounds/SONG_hustle_bustle_techno_synthesizer_track.mp3";
const std::string kGamesMusic = "Sounds/SONG_circumspection_an_aggressive_synth_riff_with_a_jazzy_city_feel.ogg";
}  // namespace

class CoreSettings : public CoreTest {
protected:
    // Counts recorded calls by action. With no path given, the path test is skipped, so
    // count("playEffect") covers effects of whatever file.
    int count(const std::string& action, const std::string& path = "") const {
        int n = 0;
        for (const auto& c : audio.calls()) n += c.action == action && (path.empty() || c.path == path);
        return n;
    }
};

TEST_F(CoreSettings, FirstLaunchIsEnglishWithMusicAndEffects) {
    // Nothing is set before these reads, so they show what the manager answers when no setting was
    // stored.
    EXPECT_EQ(gm->getLanguage(), 1);
    EXPECT_STREQ(gm->getLanguageLabel(), "En");
    EXPECT_TRUE(gm->getMusicEnabled());
    EXPECT_TRUE(gm->getSoundEffectsEnabled());

    gm->initializeSoundSystem();
    gm->playMenuMusic();
    // The two songs as music, then every other sound as an effect (the long
    // ones would cost a frame to decode at their first play).
    const std::vector<std::string> preloaded = audio.preloaded();
    // Asserted, because the iterators at begin() + 2 below would run past the end of a shorter
    // list. Four means the two songs and at least two effects.
    ASSERT_GE(preloaded.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(preloaded.begin(), preloaded.begin() + 2),
              (std::vector<std::string>{kMenuMusic, kGamesMusic}));
    const std::vector<std::string> effects(preloaded.begin() + 2, preloaded.end());
    for (const char* effect : {"Sounds/3_waves.mp3", "Sounds/large_stadium.mp3", "Sounds/sfx-menu-select.mp3"})
        EXPECT_EQ(std::count(effects.begin(), effects.end(), effect), 1) << effect;
    // A song found among the effects would have been loaded twice, once for each kind of playback.
    for (const std::string& song : {kMenuMusic, kGamesMusic})
        EXPECT_EQ(std::count(effects.begin(), effects.end(), song), 0) << song;
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.1f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.5f);
    EXPECT_EQ(audio.musicPath(), kMenuMusic);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    // back() on an empty list is undefined, so the test must stop here if nothing was recorded.
    ASSERT_FALSE(audio.calls().empty());
    EXPECT_TRUE(audio.calls().back().loop);
}

TEST_F(CoreSettings, DictionaryAndLabelByStoredLanguage) {
    struct Case {
        int language;
        const char* label;
        const char* youWin;
    };
    // Only 2 selects Spanish. 0, 3 and -7 get the English label and texts, while getLanguage still
    // returns the stored number as it is.
    const Case cases[] = {{1, "En", "You win!"}, {2, "Es", "¡Ganaste!"}, {0, "En", "You win!"},
                          {3, "En", "You win!"}, {-7, "En", "You win!"}};
    for (const Case& c : cases) {
        gm->setOptionsLanguage(c.language);
        EXPECT_EQ(gm->getLanguage(), c.language);
        EXPECT_STREQ(gm->getLanguageLabel(), c.label);
        engine::Dictionary* dict = gm->getCurrentDictionary();
        ASSERT_NE(dict, nullptr) << c.language;
        EXPECT_EQ(dict->stringForKey("youWin"), c.youWin) << c.language;
    }
    // The last case left -7 in the store, which shows that the number is written without being
    // corrected to a known language. The fallback 0 would show up if nothing had been written.
    EXPECT_EQ(engine::KeyValueStore::shared().getIntegerForKey("savedLanguage", 0), -7);
}

// The texts are kept once read; a file that could not be read (its pack still
// on its way) is not held empty but read once it is there.
TEST_F(CoreSettings, TextsNotThereYetAreReadOnceThereAndKept) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zq-texts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::FileUtils::shared().setResourceRoot(dir.string());
    gm->setOptionsLanguage(1);
    // With no strings file under the new root, the manager still returns a dictionary, an empty
    // one, and not null.
    EXPECT_EQ(gm->getCurrentDictionary()->count(), 0u);
    std::filesystem::copy_file(std::filesystem::path(ZQ_ASSETS_DIR) / "stringsEn.xml", dir / "stringsEn.xml");
    engine::Dictionary* texts = gm->getCurrentDictionary();
    EXPECT_EQ(texts->stringForKey("youWin"), "You win!");
    // Compares pointers, not texts: a second read of the file would have to give a different
    // object to fail this.
    EXPECT_EQ(gm->getCurrentDictionary(), texts) << "read once";
    gm->setOptionsLanguage(2);
    EXPECT_EQ(gm->getCurrentDictionary()->count(), 0u) << "the other language's file is not there";
    // Back to the real assets for the check below. Spanish was asked for once while its file was
    // absent, so finding its text now proves the empty result was not kept.
    engine::FileUtils::shared().setResourceRoot(ZQ_ASSETS_DIR);
    EXPECT_EQ(gm->getCurrentDictionary()->stringForKey("youWin"), "¡Ganaste!");
    std::filesystem::remove_all(dir);
}

TEST_F(CoreSettings, EffectsOffPlayNothing) {
    // A nonzero id stands for an effect that was started; 0 is the answer when nothing was played.
    EXPECT_NE(gm->playSoundEffect("Sounds/sfx-menu-select.mp3", false), 0u);
    gm->setSoundEffectsEnabled(false);
    // The fallback is true, so reading false proves the switch was stored.
    EXPECT_FALSE(engine::KeyValueStore::shared().getBoolForKey("savedSoundEffectsAreEnabled", true));
    // Drops the effect played above, so that the count at the end sees only calls made while
    // effects are off.
    audio.clearCalls();
    EXPECT_EQ(gm->playSoundEffect("Sounds/sfx-menu-select.mp3", false), 0u);
    EXPECT_EQ(gm->playSoundEffect("Sounds/sfx-menu-select.mp3", true), 0u);
    EXPECT_EQ(count("playEffect"), 0);
}

TEST_F(CoreSettings, SwitchingEffectsPausesAndResumesALoopingEffect) {
    const unsigned id = gm->playSoundEffect("Sounds/sfx-menu-select.mp3", true);
    ASSERT_NE(id, 0u);
    gm->setSoundEffectsEnabled(false);
    // The loop must stay in the active list as paused. Had it been stopped, there would be nothing
    // to resume later, and indexing the list would be invalid.
    ASSERT_EQ(audio.activeEffects().size(), 1u);
    EXPECT_TRUE(audio.activeEffects()[0].paused);
    gm->resumeSoundEffects();
    EXPECT_TRUE(audio.activeEffects()[0].paused) << "resume does nothing while effects are off";
    gm->setSoundEffectsEnabled(true);
    EXPECT_FALSE(audio.activeEffects()[0].paused);
    gm->pauseSoundEffects();
    EXPECT_TRUE(audio.activeEffects()[0].paused) << "pausing ignores the switch";
}

TEST_F(CoreSettings, MusicOffAtLaunchThenOnStartsTheMenuMusic) {
    gm->setMusicEnabled(false);
    gm->initializeSoundSystem();
    gm->playMenuMusic();
    EXPECT_EQ(count("playMusic"), 0);
    // No track was started while music was off, so there is nothing to resume: switching on has to
    // issue the first play of the menu song.
    gm->setMusicEnabled(true);
    EXPECT_EQ(count("playMusic", kMenuMusic), 1);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
}

TEST_F(CoreSettings, MusicOffAndOnDuringARunContinuesTheGameMusic) {
    gm->playGamesMusic();
    gm->setMusicEnabled(false);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    gm->resumeMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying()) << "resume does nothing while music is off";
    gm->setMusicEnabled(true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.musicPath(), kGamesMusic);
    EXPECT_EQ(count("playMusic"), 1) << "the game music continues, it is not restarted";
}

TEST_F(CoreSettings, PlayingATrackStopsTheOtherOne) {
    gm->playMenuMusic();
    gm->playGamesMusic();
    // The first play finds nothing to stop; only the change from the menu song to the games song
    // does, hence exactly one stop.
    EXPECT_EQ(count("stopMusic"), 1);
    EXPECT_EQ(audio.musicPath(), kGamesMusic);
    gm->pauseMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    gm->resumeMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
}
