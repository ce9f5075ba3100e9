// The audio engine on SDL2_mixer: music as Mix_Music, effects as chunks on
// mixer channels. When no audio device opens it falls back to recording
// (silently, said once in the log).
//
// A long effect takes 10-20 ms to decode (a few seconds of mp3 into PCM), so
// effects preloaded are decoded on a loader thread and a first play finds
// them ready; a play of one still being decoded waits for it, one still
// queued is decoded there and then. Where no thread can be made, a preload
// decodes at once, as a play would. SDL_mixer's loading is not reentrant (two
// decodes at once crash it), so one file is opened or decoded at a time,
// whichever thread asks. Where no thread can be made (a browser), effects
// preloaded go to the platform's own decoder when there is one (see
// EffectDecoder.h), else to update(), a decode a frame on the game thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Audio.h"
#include "sdl/EffectDecoder.h"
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

    // Returns once the loader thread has nothing left to decode (tests, benchmarks).
    void waitForPreloads();
    // Where no loader thread can run (the browser): effects put off go to the
    // platform's decoder, else one is decoded a frame (one preloaded again
    // goes first); a song asked for starts once its file is here.
    void update() override;
    // The platform's decoder for effects preloaded where no loader thread
    // runs, for every mixer of the process (not owned; null: none).
    static void setEffectDecoder(EffectDecoder* decoder);
    // False while the platform's decoder has an effect, for a few seconds at most.
    bool effectsReady() const override;
    // Effects SDL_mixer itself has decoded in this process, on its loader
    // thread or the game thread (tests and benchmarks count them).
    static std::uint64_t effectsDecodedByMixer();

private:
    struct Load {
        std::string path, fullPath;
        bool started = false, done = false;
        ChunkPtr chunk;
        std::string error;
    };

    // A whole effect decoded into the device's format; null with SDL_mixer's reason on failure.
    ChunkPtr decodeEffect(const std::string& fullPath, std::string& error);
    Mix_Music* music(const std::string& path);
    Mix_Chunk* chunk(const std::string& path);
    // Takes `path` from the loader, decoding it here if the loader has not started on it.
    // False: the loader never had it.
    bool claimPreload(const std::string& path);
    void keepChunk(const std::string& path, ChunkPtr loaded, const std::string& error);
    bool startLoaderLocked();
    void loaderLoop();
    // The channel that plays `id` now, or -1 when it has ended or was replaced.
    int channelOf(unsigned id) const;
    // True (and asked for first) when the file has not landed yet.
    bool onItsWay(const std::string& path);
    // Starts the loader thread if it is not running; false where none can run.
    bool canLoadOffThread();
    void startSong(const std::string& path, bool loop);
    void putOff(const std::string& path, bool song);
    // Hands an effect whose file is here to the platform's decoder; false
    // when there is none, or it cannot take this one (decoded here then).
    bool decodeElsewhere(const std::string& path);
    // Whether an effect is for the platform's decoder (there is one, and it
    // has not failed or refused this one).
    bool goesElsewhere(const std::string& path) const;
    // Takes one effect the platform's decoder has finished into the chunks.
    void takeDecodedElsewhere();
    // An effect about to be played that is with the platform's decoder: its
    // answer taken now if it is back (the answers before it too); true when
    // it is then among the chunks.
    bool takeAnswerFor(const std::string& path);
    // One log line for an effect about to be decoded here although a
    // platform's decoder is installed: why it was not decoded there.
    void saySoonerThanThePlatform(const std::string& path) const;

    std::unique_ptr<RecordingAudioEngine> fallback_;
    bool audioSubsystem_ = false;
    std::map<std::string, MusicPtr> musics_;
    std::map<std::string, ChunkPtr> chunks_;
    std::vector<unsigned> channelIds_;  // the id of the sound last started on each channel
    unsigned nextId_ = 1;
    float musicVolume_ = 1, effectsVolume_ = 1;

    // The loader's queue, in the order asked; guarded by loadMutex_.
    std::mutex loadMutex_;
    std::mutex decodeMutex_;  // held around every Mix_LoadWAV and Mix_LoadMUS
    std::condition_variable loadWake_, loadDone_;
    std::deque<std::shared_ptr<Load>> loads_;
    std::thread loader_;
    bool noLoader_ = false, stopping_ = false;

    // Put off until update(): effects to decode (no loader thread, or the
    // file still on its way), and the song asked for (its file on its way,
    // or no thread to open it on before the first frame).
    std::deque<std::pair<std::string, bool>> putOff_;  // (path, a song)
    std::string songWanted_;
    bool songLoops_ = false;
    bool songPaused_ = false;
    std::uint64_t framesSeen_ = 0;

    // Effects in the platform's decoder (id to path and when it was handed
    // over), and those it could not decode.
    struct Elsewhere {
        std::string path;
        std::chrono::steady_clock::time_point since;
    };
    std::map<std::uint64_t, Elsewhere> elsewhere_;
    std::vector<std::string> notElsewhere_;
    std::uint64_t nextElsewhereId_ = 1;
};

}  // namespace engine::sdl
