// The shared audio engine and the recording engine (plays nothing, remembers everything).
#include "engine/Audio.h"

#include <algorithm>

namespace engine {
namespace {
// Gives callers one audio engine: the one installed through setShared, or else a recording engine
// built on first use. The recorder makes no sound; each request adds an entry to calls_ and, where
// needed, updates the music flags, the preloaded paths or the list of started effects, so the
// calls and the resulting state can be read back. An installed engine is held by plain pointer, so
// it has to outlive its use, and null brings the recorder back.
RecordingAudioEngine& defaultEngine() {
    static RecordingAudioEngine engine;
    return engine;
}
AudioEngine* gAudio = nullptr;
}  // namespace

AudioEngine& AudioEngine::shared() { return gAudio ? *gAudio : defaultEngine(); }
void AudioEngine::setShared(AudioEngine* engine) { gAudio = engine; }

void RecordingAudioEngine::preloadBackgroundMusic(const std::string& path) {
    calls_.push_back({"preloadMusic", path, false, 0});
    // The log keeps repeats, but this list holds a path once, shared by music and effects.
    if (std::find(preloaded_.begin(), preloaded_.end(), path) == preloaded_.end()) preloaded_.push_back(path);
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    calls_.push_back({"playMusic", path, loop, 0});
    musicPath_ = path;
    musicPlaying_ = true;
    musicPaused_ = false;
}

void RecordingAudioEngine::stopBackgroundMusic() {
    // The path is that of the music last played, and it stays set after a stop.
    calls_.push_back({"stopMusic", musicPath_, false, 0});
    musicPlaying_ = false;
    musicPaused_ = false;
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    calls_.push_back({"pauseMusic", musicPath_, false, 0});
    // Without music playing, a pause is logged but changes nothing.
    if (musicPlaying_) musicPaused_ = true;
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    calls_.push_back({"resumeMusic", musicPath_, false, 0});
    musicPaused_ = false;
}

bool RecordingAudioEngine::isBackgroundMusicPlaying() const { return musicPlaying_ && !musicPaused_; }

void RecordingAudioEngine::preloadEffect(const std::string& path) {
    calls_.push_back({"preloadEffect", path, false, 0});
    if (std::find(preloaded_.begin(), preloaded_.end(), path) == preloaded_.end()) preloaded_.push_back(path);
}

unsigned RecordingAudioEngine::playEffect(const std::string& path, bool loop) {
    unsigned id = nextId_++;
    calls_.push_back({"playEffect", path, loop, id});
    effects_.push_back({id, path, loop, false});
    return id;
}

void RecordingAudioEngine::stopEffect(unsigned id) {
    auto it = std::find_if(effects_.begin(), effects_.end(), [id](const Effect& e) { return e.id == id; });
    // Looked up before erasing, because the entry supplies the path; an unknown id is logged with
    // an empty one.
    calls_.push_back({"stopEffect", it != effects_.end() ? it->path : std::string(), false, id});
    if (it != effects_.end()) effects_.erase(it);
}

void RecordingAudioEngine::stopAllEffects() {
    calls_.push_back({"stopAllEffects", {}, false, 0});
    effects_.clear();
}

void RecordingAudioEngine::pauseAllEffects() {
    calls_.push_back({"pauseAllEffects", {}, false, 0});
    for (Effect& e : effects_) e.paused = true;
}

void RecordingAudioEngine::resumeAllEffects() {
    calls_.push_back({"resumeAllEffects", {}, false, 0});
    for (Effect& e : effects_) e.paused = false;
}

}  // namespace engine
