// The audio engine on SDL2_mixer: music as Mix_Music, effects as chunks on
// mixer channels. When no audio device opens it falls back to recording
// (silently, said once in the log).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "sdl/SdlHandles.h"

namespace engine::sdl {

class SdlMixerAudioEngine : public AudioEngine {
public:
    SdlMixerAudioEngine();
    ~SdlMixerAudioEngine() override;
    SdlMixerAudioEngine(const SdlMixerAudioEngine&) = delete;
    SdlMixerAudioEngine& operator=(const SdlMixerAudioEngine&) = delete;

    // False when playing into the recording fallback.
    bool hasDevice() const { return fallback_ == nullptr; }
    // The fallback while there is no device (null otherwise).
    RecordingAudioEngine* fallback() const { return fallback_.get(); }

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override;

    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override;

private:
    Mix_Music* music(const std::string& path);
    Mix_Chunk* chunk(const std::string& path);
    // The channel that plays `id` now, or -1 when it has ended or was replaced.
    int channelOf(unsigned id) const;

    std::unique_ptr<RecordingAudioEngine> fallback_;
    bool audioSubsystem_ = false;
    std::map<std::string, MusicPtr> musics_;
    std::map<std::string, ChunkPtr> chunks_;
    std::vector<unsigned> channelIds_;  // the id of the sound last started on each channel
    unsigned nextId_ = 1;
    float musicVolume_ = 1, effectsVolume_ = 1;
};

}  // namespace engine::sdl
