// SDL2_mixer playback. Effect ids are handed out from 1 and remembered per
// channel: a channel reused by a newer sound carries the newer id, so a
// stale id never stops somebody else's sound.
#include "sdl/SdlMixerAudioEngine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine::sdl {
namespace {
int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
constexpr int kInitialChannels = 16;
EffectDecoder* effectDecoder = nullptr;
std::atomic<std::uint64_t> mixerDecodes{0};
}  // namespace

void SdlMixerAudioEngine::setEffectDecoder(EffectDecoder* decoder) { effectDecoder = decoder; }

std::uint64_t SdlMixerAudioEngine::effectsDecodedByMixer() { return mixerDecodes.load(); }

SdlMixerAudioEngine::SdlMixerAudioEngine() {
    audioSubsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (audioSubsystem_) {
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
            // Sized by the number of channels actually granted. Id 0 marks a channel that has not
            // played yet.
            channelIds_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
            return;
        }
    }
    log("Audio: no audio device (%s); sounds are recorded, not played", SDL_GetError());
    fallback_ = std::make_unique<RecordingAudioEngine>();
    // Undoes the part of the start that succeeded, so with a fallback the destructor has no SDL
    // audio to close.
    if (audioSubsystem_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioSubsystem_ = false;
    }
}

SdlMixerAudioEngine::~SdlMixerAudioEngine() {
    {
        // Setting the flag under the lock keeps the loader from missing the wake-up between
        // testing its condition and going to sleep.
        std::lock_guard lock(loadMutex_);
        stopping_ = true;
    }
    loadWake_.notify_all();
    if (loader_.joinable()) loader_.join();  // before the device closes under a decode
    loads_.clear();
    if (fallback_) return;
    // Playback stops first, then the sounds are freed, then the device closes: SDL_mixer must not
    // be playing freed data, and freeing needs it still open.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    chunks_.clear();
    musics_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

ChunkPtr SdlMixerAudioEngine::decodeEffect(const std::string& fullPath, std::string& error) {
    std::lock_guard one(decodeMutex_);
    ++mixerDecodes;
    ChunkPtr loaded(Mix_LoadWAV(fullPath.c_str()));
    if (!loaded) error = Mix_GetError();
    return loaded;
}

bool SdlMixerAudioEngine::onItsWay(const std::string& path) {
    if (FileUtils::shared().isHere(path)) return false;
    FileUtils::shared().want({path});
    return true;
}

bool SdlMixerAudioEngine::canLoadOffThread() {
    std::lock_guard lock(loadMutex_);
    return startLoaderLocked();
}

Mix_Music* SdlMixerAudioEngine::music(const std::string& path) {
    if (auto it = musics_.find(path); it != musics_.end()) return it->second.get();
    if (onItsWay(path)) return nullptr;  // not given up on: it is opened when it lands
    std::string full = FileUtils::shared().fullPathForFilename(path);
    MusicPtr loaded;
    if (!full.empty()) {
        std::lock_guard one(decodeMutex_);  // opening a song reads its format, as a decode does
        loaded.reset(Mix_LoadMUS(full.c_str()));
    }
    if (!loaded && !full.empty()) log("Audio: cannot load music \"%s\": %s", path.c_str(), Mix_GetError());
    Mix_Music* raw = loaded.get();
    musics_.emplace(path, std::move(loaded));  // a failure is remembered too, and said once
    return raw;
}

Mix_Chunk* SdlMixerAudioEngine::chunk(const std::string& path) {
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second.get();
    if (onItsWay(path)) return nullptr;  // not played now, and not given up on
    if (takeAnswerFor(path)) return chunks_[path].get();
    if (effectDecoder && !fallback_) saySoonerThanThePlatform(path);
    if (!claimPreload(path)) {
        std::string full = FileUtils::shared().fullPathForFilename(path);
        std::string error;
        ChunkPtr loaded = full.empty() ? nullptr : decodeEffect(full, error);
        keepChunk(path, std::move(loaded), error);
    }
    return chunks_[path].get();
}

void SdlMixerAudioEngine::keepChunk(const std::string& path, ChunkPtr loaded, const std::string& error) {
    if (!loaded && !error.empty()) log("Audio: cannot load effect \"%s\": %s", path.c_str(), error.c_str());
    chunks_[path] = std::move(loaded);  // a failure is remembered too, and said once
}

// Takes a queued effect over into chunks_. True means the entry now exists, possibly as null after
// a failed decode; false means the path was not queued.
bool SdlMixerAudioEngine::claimPreload(const std::string& path) {
    std::unique_lock lock(loadMutex_);
    auto it = std::find_if(loads_.begin(), loads_.end(), [&](const auto& l) { return l->path == path; });
    if (it == loads_.end()) return false;
    std::shared_ptr<Load> load = *it;
    // Not begun yet: taking it off the queue and decoding it here avoids waiting behind the other
    // queued files. The lock is dropped first so the queue stays usable meanwhile.
    if (!load->started) {
        loads_.erase(it);
        lock.unlock();
        std::string error;
        ChunkPtr loaded = decodeEffect(load->fullPath, error);
        keepChunk(path, std::move(loaded), error);
        return true;
    }
    loadDone_.wait(lock, [&] { return load->done; });
    // The wait released the lock, so the entry is searched for again instead of reusing the old
    // iterator.
    loads_.erase(std::find(loads_.begin(), loads_.end(), load));
    lock.unlock();
    // Once `done` is set the loader no longer writes to this Load, so it can be read without the
    // lock.
    keepChunk(path, std::move(load->chunk), load->error);
    return true;
}

// The caller must hold loadMutex_. A running thread is reused, and after one failed start no other
// is attempted.
bool SdlMixerAudioEngine::startLoaderLocked() {
    if (loader_.joinable()) return true;
    if (noLoader_) return false;
    try {
        loader_ = std::thread([this] { loaderLoop(); });
    } catch (const std::system_error& e) {
        noLoader_ = true;
        log("Audio: no loader thread (%s); effects are decoded when preloaded", e.what());
        return false;
    }
    return true;
}

void SdlMixerAudioEngine::loaderLoop() {
    // SDL keeps a thread's error text in storage it frees only for its own threads.
    struct ThreadStorage {
        ~ThreadStorage() { SDL_TLSCleanup(); }
    } storage;
    std::unique_lock lock(loadMutex_);
    for (;;) {
        std::shared_ptr<Load> load;
        loadWake_.wait(lock, [&] {
            if (stopping_) return true;
            // Picks the earliest queued entry not yet started, so files are decoded in the order
            // they were preloaded.
            auto it = std::find_if(loads_.begin(), loads_.end(), [](const auto& l) { return !l->started; });
            if (it != loads_.end()) load = *it;
            return load != nullptr;
        });
        // Stopping comes before remaining work: entries not yet started are left undecoded.
        if (stopping_) return;
        // Marked before unlocking, so claimPreload() waits for this decode rather than starting a
        // second one.
        load->started = true;
        lock.unlock();
        std::string error;
        ChunkPtr loaded = decodeEffect(load->fullPath, error);
        lock.lock();
        load->chunk = std::move(loaded);
        load->error = std::move(error);
        load->done = true;
        loadDone_.notify_all();
    }
}

// Returns at once when nothing is queued. Finished loads stay in the queue until chunk() claims
// them.
void SdlMixerAudioEngine::waitForPreloads() {
    std::unique_lock lock(loadMutex_);
    loadDone_.wait(lock, [&] {
        return std::all_of(loads_.begin(), loads_.end(), [](const auto& l) { return l->done; });
    });
}

void SdlMixerAudioEngine::preloadBackgroundMusic(const std::string& path) {
    if (fallback_) return fallback_->preloadBackgroundMusic(path);
    // Opening a song reads through it (tens of milliseconds at a phone's
    // speed). Without a thread it waits for its first play, a tap that
    // changes screens anyway: opened in a frame of its own it could fall in
    // the middle of a minigame, whenever its file landed.
    if (!canLoadOffThread()) return;
    // A preload asks for nothing to come sooner: the game's plays do.
    if (!FileUtils::shared().isHere(path)) {
        putOff(path, true);
        return;
    }
    music(path);
}

void SdlMixerAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    if (fallback_) return fallback_->playBackgroundMusic(path, loop);
    songWanted_.clear();
    if ((!musics_.count(path) && !canLoadOffThread() && framesSeen_ == 0) || onItsWay(path)) {
        // Started by update(): once the first frame is out, or once the file is here.
        Mix_HaltMusic();
        songWanted_ = path;
        songLoops_ = loop;
        songPaused_ = false;
        return;
    }
    startSong(path, loop);
}

void SdlMixerAudioEngine::startSong(const std::string& path, bool loop) {
    if (Mix_Music* m = music(path)) {
        Mix_VolumeMusic(mixVolume(musicVolume_));
        if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) log("Audio: cannot play \"%s\": %s", path.c_str(), Mix_GetError());
    }
}

void SdlMixerAudioEngine::stopBackgroundMusic() {
    if (fallback_) return fallback_->stopBackgroundMusic();
    songWanted_.clear();
    Mix_HaltMusic();
}

void SdlMixerAudioEngine::pauseBackgroundMusic() {
    if (fallback_) return fallback_->pauseBackgroundMusic();
    songPaused_ = true;
    Mix_PauseMusic();
}

void SdlMixerAudioEngine::resumeBackgroundMusic() {
    if (fallback_) return fallback_->resumeBackgroundMusic();
    songPaused_ = false;
    Mix_ResumeMusic();
}

bool SdlMixerAudioEngine::isBackgroundMusicPlaying() const {
    if (fallback_) return fallback_->isBackgroundMusicPlaying();
    if (!songWanted_.empty()) return !songPaused_;  // it starts as soon as it can
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlMixerAudioEngine::update() {
    if (fallback_) return;
    if (framesSeen_++ == 0) return;  // the first frame is the first screen's alone
    takeDecodedElsewhere();          // one a frame: a copy of its samples
    // Effects that are here go to the platform's decoder a few a frame
    // (each hand-over reads its file: the twenty preloaded at start would
    // make one long frame on the main menu).
    constexpr int kHandOversPerFrame = 4;
    int handedOver = 0;
    for (auto it = putOff_.begin(); it != putOff_.end() && handedOver < kHandOversPerFrame;) {
        const auto& [path, song] = *it;
        if (!song && chunks_.count(path) == 0 && FileUtils::shared().isHere(path) && goesElsewhere(path)) {
            if (decodeElsewhere(path)) {
                it = putOff_.erase(it);
                ++handedOver;
                continue;
            }
            notElsewhere_.push_back(path);  // refused: decoded here below, a frame at a time
        }
        ++it;
    }
    if (!songWanted_.empty()) {
        if (!FileUtils::shared().isHere(songWanted_)) return;
        std::string path;
        path.swap(songWanted_);
        startSong(path, songLoops_);
        if (songPaused_) Mix_PauseMusic();
        return;  // one decode a frame
    }
    for (auto it = putOff_.begin(); it != putOff_.end();) {
        const auto [path, song] = *it;
        if (song ? musics_.count(path) != 0 : chunks_.count(path) != 0) {  // played meanwhile
            putOff_.erase(it);
            return;
        }
        if (!FileUtils::shared().isHere(path)) {  // still on its way: the next one
            ++it;
            continue;
        }
        if (!song && goesElsewhere(path)) {  // more landed than a frame hands over: the next frames do
            ++it;
            continue;
        }
        putOff_.erase(it);
        if (song) music(path);
        else chunk(path);
        return;
    }
}

bool SdlMixerAudioEngine::goesElsewhere(const std::string& path) const {
    return effectDecoder && !fallback_ &&
           std::find(notElsewhere_.begin(), notElsewhere_.end(), path) == notElsewhere_.end();
}

bool SdlMixerAudioEngine::decodeElsewhere(const std::string& path) {
    if (!effectDecoder || fallback_) return false;
    if (std::find(notElsewhere_.begin(), notElsewhere_.end(), path) != notElsewhere_.end()) return false;
    for (const auto& [id, under] : elsewhere_) {
        if (under.path == path) return true;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || rate <= 0 || channels <= 0) return false;
    if (format != AUDIO_F32SYS && format != AUDIO_S16SYS) return false;
    const std::string full = FileUtils::shared().fullPathForFilename(path);
    if (full.empty()) return false;
    const std::uint64_t id = nextElsewhereId_++;
    if (!effectDecoder->start(id, full, MixerFormat{rate, channels, format == AUDIO_F32SYS})) return false;
    elsewhere_.emplace(id, Elsewhere{path, std::chrono::steady_clock::now()});
    return true;
}

bool SdlMixerAudioEngine::effectsReady() const {
    // A decode that never answers holds nobody up for long: the effect is
    // then decoded here when it is played.
    constexpr auto kLongestWait = std::chrono::seconds(3);
    const auto now = std::chrono::steady_clock::now();
    for (const auto& [id, under] : elsewhere_) {
        if (now - under.since < kLongestWait) return false;
    }
    // One whose file has landed is handed over at the next update().
    if (!effectDecoder || fallback_) return true;
    for (const auto& [path, song] : putOff_) {
        if (!song && chunks_.count(path) == 0 && FileUtils::shared().isHere(path) &&
            std::find(notElsewhere_.begin(), notElsewhere_.end(), path) == notElsewhere_.end())
            return false;
    }
    return true;
}

bool SdlMixerAudioEngine::takeAnswerFor(const std::string& path) {
    // The answers are taken one a frame: one may be back and still waiting
    // (the card stops waiting for the browser after a while, and a busy
    // browser answers many at once). Its samples cost a copy, a decode here
    // tens of milliseconds.
    const auto with = [&] {
        return std::any_of(elsewhere_.begin(), elsewhere_.end(), [&](const auto& e) { return e.second.path == path; });
    };
    if (!effectDecoder || fallback_ || !with()) return false;
    for (std::size_t n = elsewhere_.size(); n > 0 && effectDecoder->finished() != 0 && with(); --n)
        takeDecodedElsewhere();
    return chunks_.count(path) != 0;
}

void SdlMixerAudioEngine::saySoonerThanThePlatform(const std::string& path) const {
    const auto now = std::chrono::steady_clock::now();
    for (const auto& [id, under] : elsewhere_) {
        if (under.path != path) continue;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - under.since).count();
        log("Audio: \"%s\" played %lld ms after it went to the platform's decoder, before its answer; it is decoded here",
            path.c_str(), static_cast<long long>(ms));
        return;
    }
    if (std::find(notElsewhere_.begin(), notElsewhere_.end(), path) != notElsewhere_.end()) return;  // said already
    const bool waiting = std::any_of(putOff_.begin(), putOff_.end(), [&](const auto& p) { return p.first == path; });
    log("Audio: \"%s\" played before it went to the platform's decoder (%s); it is decoded here", path.c_str(),
        waiting ? "its file landed late" : "never asked for ahead");
}

void SdlMixerAudioEngine::takeDecodedElsewhere() {
    if (!effectDecoder || elsewhere_.empty()) return;
    const std::uint64_t id = effectDecoder->finished();
    if (id == 0) return;
    auto it = elsewhere_.find(id);
    if (it == elsewhere_.end()) {  // asked for by a mixer that has gone
        effectDecoder->drop();
        return;
    }
    const std::string path = it->second.path;
    elsewhere_.erase(it);
    if (chunks_.count(path)) {  // played before it was ready, and decoded here then
        effectDecoder->drop();
        return;
    }
    std::string error;
    const std::size_t bytes = effectDecoder->finishedBytes(error);
    Uint8* samples = bytes > 0 && bytes <= 0xffffffffu ? static_cast<Uint8*>(SDL_malloc(bytes)) : nullptr;
    Mix_Chunk* made = nullptr;
    if (samples) {
        effectDecoder->take(samples);
        made = Mix_QuickLoad_RAW(samples, static_cast<Uint32>(bytes));
        if (!made) SDL_free(samples);
    } else {
        effectDecoder->drop();
    }
    if (!made) {
        // Decoded here instead, as where there is no such decoder.
        log("Audio: the platform did not decode \"%s\" (%s); it is decoded here", path.c_str(),
            error.empty() ? (bytes == 0 ? "no samples" : "no memory") : error.c_str());
        notElsewhere_.push_back(path);
        putOff(path, false);
        return;
    }
    made->allocated = 1;  // Mix_FreeChunk frees the samples with the chunk
    keepChunk(path, ChunkPtr(made), {});
}

void SdlMixerAudioEngine::putOff(const std::string& path, bool song) {
    // Asked for again (the game about to need it): it goes first.
    auto it = std::find(putOff_.begin(), putOff_.end(), std::make_pair(path, song));
    if (it == putOff_.end()) {
        putOff_.emplace_back(path, song);
        return;
    }
    putOff_.erase(it);
    putOff_.emplace_front(path, song);
}

void SdlMixerAudioEngine::setBackgroundMusicVolume(float volume) {
    // Kept here as well, so the getter answers the same with or without a device.
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (fallback_) return fallback_->setBackgroundMusicVolume(musicVolume_);
    // 0.5 becomes 64 on SDL_mixer's scale of 0 to 128.
    Mix_VolumeMusic(mixVolume(musicVolume_));
}

float SdlMixerAudioEngine::getBackgroundMusicVolume() const { return musicVolume_; }

void SdlMixerAudioEngine::preloadEffect(const std::string& path) {
    if (fallback_) return fallback_->preloadEffect(path);
    if (chunks_.count(path)) return;
    if (!FileUtils::shared().isHere(path) || !canLoadOffThread()) {
        // Decoded by update(), a frame at a time, once the file is here.
        putOff(path, false);
        return;
    }
    std::string full = FileUtils::shared().fullPathForFilename(path);
    if (!full.empty()) {
        std::lock_guard lock(loadMutex_);
        if (std::any_of(loads_.begin(), loads_.end(), [&](const auto& l) { return l->path == path; })) return;
        if (startLoaderLocked()) {
            auto load = std::make_shared<Load>();
            load->path = path;
            load->fullPath = std::move(full);
            loads_.push_back(std::move(load));
            loadWake_.notify_one();
            return;
        }
    }
    chunk(path);
}

unsigned SdlMixerAudioEngine::playEffect(const std::string& path, bool loop) {
    if (fallback_) return fallback_->playEffect(path, loop);
    Mix_Chunk* c = chunk(path);
    if (!c) return 0;
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel busy: add more rather than drop the sound.
        int count = Mix_AllocateChannels(-1);
        // With 16 busy channels this asks for 32; the id table follows the number granted, and new
        // slots start at 0.
        channelIds_.resize(static_cast<std::size_t>(Mix_AllocateChannels(count * 2)), 0);
        channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (channel < 0) return 0;
    }
    // Volume belongs to the channel, so it is set for each sound, including those on newly added
    // channels.
    Mix_Volume(channel, mixVolume(effectsVolume_));
    if (static_cast<std::size_t>(channel) >= channelIds_.size()) channelIds_.resize(static_cast<std::size_t>(channel) + 1, 0);
    unsigned id = nextId_++;
    // When the counter wraps round, 0 is skipped because it means that nothing was played.
    if (nextId_ == 0) nextId_ = 1;
    channelIds_[static_cast<std::size_t>(channel)] = id;
    return id;
}

int SdlMixerAudioEngine::channelOf(unsigned id) const {
    if (id == 0) return -1;
    for (std::size_t ch = 0; ch < channelIds_.size(); ++ch) {
        // A channel keeps its id after the sound ends, so a match counts only while the channel is
        // active; a paused one still does.
        if (channelIds_[ch] == id) return Mix_Playing(static_cast<int>(ch)) ? static_cast<int>(ch) : -1;
    }
    return -1;
}

void SdlMixerAudioEngine::stopEffect(unsigned id) {
    if (fallback_) return fallback_->stopEffect(id);
    int channel = channelOf(id);
    if (channel >= 0) Mix_HaltChannel(channel);
}

void SdlMixerAudioEngine::stopAllEffects() {
    if (fallback_) return fallback_->stopAllEffects();
    // Channel -1 stands for all channels, here and in the calls below.
    Mix_HaltChannel(-1);
}

void SdlMixerAudioEngine::pauseAllEffects() {
    if (fallback_) return fallback_->pauseAllEffects();
    Mix_Pause(-1);
}

void SdlMixerAudioEngine::resumeAllEffects() {
    if (fallback_) return fallback_->resumeAllEffects();
    Mix_Resume(-1);
}

void SdlMixerAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (fallback_) return fallback_->setEffectsVolume(effectsVolume_);
    // Changes sounds already playing too; later ones get the stored value in playEffect().
    Mix_Volume(-1, mixVolume(effectsVolume_));
}

float SdlMixerAudioEngine::getEffectsVolume() const { return effectsVolume_; }

}  // namespace engine::sdl
