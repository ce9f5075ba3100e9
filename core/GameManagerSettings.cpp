// GameManager: the language, the dictionary of display texts, the music and
// the sound effects, and the switches that govern them.
#include "core/GameManager.h"

#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Store.h"

namespace {

constexpr int kEnglish = 1;
constexpr int kSpanish = 2;
const char* const kMenuMusic = "Sounds/SONG_hustle_bustle_techno_synthesizer_track.mp3";
const char* const kGamesMusic = "Sounds/SONG_circumspection_an_aggressive_synth_riff_with_a_jazzy_city_feel.ogg";
constexpr float kEffectsVolume = 0.5f;
constexpr float kMusicVolume = 0.1f;

engine::KeyValueStore& store() { return engine::KeyValueStore::shared(); }
engine::AudioEngine& audio() { return engine::AudioEngine::shared(); }

}  // namespace

int GameManager::getLanguage() const { return store().getIntegerForKey("savedLanguage", kEnglish); }

void GameManager::setOptionsLanguage(int language) {
    store().setIntegerForKey("savedLanguage", language);
    store().flush();
}

const char* GameManager::getLanguageLabel() const { return getLanguage() == kSpanish ? "Es" : "En"; }

engine::Dictionary* GameManager::getCurrentDictionary() const {
    const int language = getLanguage();
    if (language != kEnglish && language != kSpanish) {
        // A stored value the options screen never writes: English, as the label already shows.
        engine::log("getCurrentDictionary: unknown language %d, using English", language);
    }
    const char* file = language == kSpanish ? "stringsEs.xml" : "stringsEn.xml";
    const std::string source = engine::FileUtils::shared().resourceRoot() + "/" + file;
    if (texts_ && textsSource_ == source) return texts_.get();
    engine::Dictionary* texts = engine::Dictionary::createWithContentsOfFile(file);
    // An empty one (its file missing or still on its way) is not kept.
    texts_ = texts->count() > 0 ? texts : nullptr;
    textsSource_ = source;
    return texts;
}

bool GameManager::getMusicEnabled() const { return store().getBoolForKey("savedMusicIsEnabled", true); }

void GameManager::setMusicEnabled(bool on) {
    store().setBoolForKey("savedMusicIsEnabled", on);
    store().flush();
    if (!on) {
        audio().pauseBackgroundMusic();
        return;
    }
    audio().resumeBackgroundMusic();
    if (!audio().isBackgroundMusicPlaying()) playMenuMusic();
}

void GameManager::playMenuMusic() {
    if (audio().isBackgroundMusicPlaying()) audio().stopBackgroundMusic();
    if (getMusicEnabled()) audio().playBackgroundMusic(kMenuMusic, true);
}

void GameManager::playGamesMusic() {
    if (audio().isBackgroundMusicPlaying()) audio().stopBackgroundMusic();
    if (getMusicEnabled()) audio().playBackgroundMusic(kGamesMusic, true);
}

void GameManager::pauseMusic() { audio().pauseBackgroundMusic(); }

void GameManager::resumeMusic() {
    if (getMusicEnabled()) audio().resumeBackgroundMusic();
}

bool GameManager::getSoundEffectsEnabled() const { return store().getBoolForKey("savedSoundEffectsAreEnabled", true); }

void GameManager::setSoundEffectsEnabled(bool on) {
    store().setBoolForKey("savedSoundEffectsAreEnabled", on);
    store().flush();
    if (on) {
        audio().resumeAllEffects();
    } else {
        audio().pauseAllEffects();
    }
}

unsigned GameManager::playSoundEffect(const char* path, bool loop) {
    if (!getSoundEffectsEnabled() || !path) return 0;
    return audio().playEffect(path, loop);
}

void GameManager::pauseSoundEffects() { audio().pauseAllEffects(); }

void GameManager::resumeSoundEffects() {
    if (getSoundEffectsEnabled()) audio().resumeAllEffects();
}

void GameManager::initializeSoundSystem() {
    audio().preloadBackgroundMusic(kMenuMusic);
    audio().preloadBackgroundMusic(kGamesMusic);
    // Every other sound is an effect. A long one (the waves, the stadium)
    // takes a frame's budget to decode at its first play; preloaded, it is
    // decoded off the game thread where the platform can.
    for (const std::string& path : engine::FileUtils::shared().listFiles("Sounds", {".mp3", ".ogg", ".wav"})) {
        if (path != kMenuMusic && path != kGamesMusic) audio().preloadEffect(path);
    }
    audio().setEffectsVolume(kEffectsVolume);
    audio().setBackgroundMusicVolume(kMusicVolume);
}
