// The audio engine: one background music track and any number of effects with ids.
//
// Effect ids start at 1 so that 0 can mean "none"; stopping id 0 or an id
// that has ended is harmless. Two implementations: SDL_mixer (engine/backend/sdl)
// and the recording engine below, which plays nothing and remembers everything.
#pragma once

#include <string>
#include <vector>

namespace engine {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;
    // The engine the game uses; a recording engine until one is installed.
    static AudioEngine& shared();
    static void setShared(AudioEngine* engine);  // not owned; null restores the default

    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    // Starts from the beginning.
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;  // 0..1
    virtual float getBackgroundMusicVolume() const = 0;

    virtual void preloadEffect(const std::string& path) = 0;
    virtual unsigned playEffect(const std::string& path, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;  // 0..1
    virtual float getEffectsVolume() const = 0;

    // Once a frame, in a frame that brings no new scene: an engine that put
    // work off (a decode it could not do on a thread of its own, a sound whose
    // file had not landed yet) does a little of it.
    virtual void update() {}
    // False while a preloaded effect is still being decoded elsewhere (the
    // platform's own decoder), so that a screen about to play effects can
    // wait a little; true otherwise, and always for an engine that decodes at once.
    virtual bool effectsReady() const { return true; }
};

class RecordingAudioEngine : public AudioEngine {
public:
    struct Call {
        std::string action;  // "preloadMusic", "playMusic", "stopMusic", "pauseMusic", "resumeMusic",
                             // "playEffect", "stopEffect", "stopAllEffects", "pauseAllEffects", ...
        std::string path;
        bool loop = false;
        unsigned id = 0;
    };
    struct Effect {
        unsigned id;
        std::string path;
        bool loop;
        bool paused;
    };

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override { musicVolume_ = volume; }
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override { effectsVolume_ = volume; }
    float getEffectsVolume() const override { return effectsVolume_; }

    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    const std::string& musicPath() const { return musicPath_; }
    bool musicPaused() const { return musicPaused_; }
    // Looping effects still going, and one-shot effects not yet stopped.
    const std::vector<Effect>& activeEffects() const { return effects_; }
    std::vector<std::string> preloaded() const { return preloaded_; }

private:
    std::vector<Call> calls_;
    std::vector<Effect> effects_;
    std::vector<std::string> preloaded_;
    std::string musicPath_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
    unsigned nextId_ = 1;
};

}  // namespace engine
