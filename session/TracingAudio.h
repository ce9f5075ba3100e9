// An audio engine that passes every call on to the real one (SDL_mixer or
// the silent recorder) and writes the trace's "sfx" and "music" lines.
#pragma once

#include <functional>

#include "session/Trace.h"
#include "engine/Audio.h"

namespace session {

class TracingAudio : public engine::AudioEngine {
public:
    TracingAudio(engine::AudioEngine& inner, TraceWriter& trace, std::function<double()> now)
        : inner_(inner), trace_(trace), now_(std::move(now)) {}

    void preloadBackgroundMusic(const std::string& path) override {
        trace_.music(now_(), "preload", path);
        inner_.preloadBackgroundMusic(path);
    }
    void playBackgroundMusic(const std::string& path, bool loop) override {
        current_ = path;
        trace_.music(now_(), "play", path);
        inner_.playBackgroundMusic(path, loop);
    }
    void stopBackgroundMusic() override {
        trace_.music(now_(), "stop", current_);
        inner_.stopBackgroundMusic();
    }
    void pauseBackgroundMusic() override {
        trace_.music(now_(), "pause", current_);
        inner_.pauseBackgroundMusic();
    }
    void resumeBackgroundMusic() override {
        trace_.music(now_(), "resume", current_);
        inner_.resumeBackgroundMusic();
    }
    bool isBackgroundMusicPlaying() const override { return inner_.isBackgroundMusicPlaying(); }
    void setBackgroundMusicVolume(float volume) override { inner_.setBackgroundMusicVolume(volume); }
    float getBackgroundMusicVolume() const override { return inner_.getBackgroundMusicVolume(); }

    void preloadEffect(const std::string& path) override { inner_.preloadEffect(path); }
    unsigned playEffect(const std::string& path, bool loop) override {
        unsigned id = inner_.playEffect(path, loop);
        trace_.sfx(now_(), path, loop, id);
        return id;
    }
    void stopEffect(unsigned id) override { inner_.stopEffect(id); }
    void stopAllEffects() override { inner_.stopAllEffects(); }
    void pauseAllEffects() override { inner_.pauseAllEffects(); }
    void resumeAllEffects() override { inner_.resumeAllEffects(); }
    void setEffectsVolume(float volume) override { inner_.setEffectsVolume(volume); }
    float getEffectsVolume() const override { return inner_.getEffectsVolume(); }
    // The frame's work of the real engine (what it put off), nothing to trace.
    void update() override { inner_.update(); }
    bool effectsReady() const override { return inner_.effectsReady(); }

private:
    engine::AudioEngine& inner_;
    TraceWriter& trace_;
    std::function<double()> now_;
    std::string current_;  // the track last played, named on stop/pause/resume
};

}  // namespace session
