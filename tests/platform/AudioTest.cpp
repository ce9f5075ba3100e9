// The audio engines: the recording engine's rules, and SDL_mixer on a silent device.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>

#include "PlatformTestSupport.h"
#include "engine/AssetAvailability.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "sdl/SdlMixerAudioEngine.h"

using engine::RecordingAudioEngine;

// Ids count up from 1, which keeps 0 free to mean "no sound". The list of active effects and the
// record of calls are separate: stopping an effect removes it from the first and leaves the second
// as it was.
TEST(EngineAudio, RecordingEngineHandsOutIdsAndKeepsEffectState) {
    RecordingAudioEngine audio;
    const unsigned a = audio.playEffect("Sounds/a.mp3", true);
    const unsigned b = audio.playEffect("Sounds/b.mp3", false);
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    EXPECT_EQ(audio.activeEffects().size(), 2u);
    audio.pauseAllEffects();
    for (const auto& e : audio.activeEffects()) EXPECT_TRUE(e.paused);
    audio.resumeAllEffects();
    for (const auto& e : audio.activeEffects()) EXPECT_FALSE(e.paused);
    audio.stopEffect(0);   // "none": harmless
    audio.stopEffect(77);  // never handed out: harmless
    EXPECT_EQ(audio.activeEffects().size(), 2u);
    audio.stopEffect(a);
    ASSERT_EQ(audio.activeEffects().size(), 1u);
    // The count alone would not show which sound was stopped. The path proves that the id picked
    // the right one.
    EXPECT_EQ(audio.activeEffects()[0].path, "Sounds/b.mp3");
    audio.stopAllEffects();
    EXPECT_TRUE(audio.activeEffects().empty());
    EXPECT_EQ(audio.playEffect("Sounds/a.mp3", false), 3u) << "ids are never reused";
    // The first call is still on record after its sound was stopped, with the id that was handed
    // out.
    EXPECT_EQ(audio.calls()[0].action, "playEffect");
    EXPECT_TRUE(audio.calls()[0].loop);
    EXPECT_EQ(audio.calls()[0].id, a);
}

// Music is stopped, playing or paused. Pause and resume act just on music that was started, and
// isBackgroundMusicPlaying() is false both when paused and when stopped, so musicPaused() is
// needed to tell those apart.
TEST(EngineAudio, RecordingEngineMusicStates) {
    RecordingAudioEngine audio;
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();  // nothing playing: stays stopped
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.preloadBackgroundMusic("Sounds/song.ogg");
    audio.playBackgroundMusic("Sounds/song.ogg", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(audio.musicPaused());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Stopping does not clear the path, so a test can still ask which song was played last.
    EXPECT_EQ(audio.musicPath(), "Sounds/song.ogg");
    EXPECT_EQ(audio.preloaded(), std::vector<std::string>{"Sounds/song.ogg"});
    std::vector<std::string> actions;
    for (const auto& c : audio.calls()) actions.push_back(c.action);
    // Calls are recorded even when they change nothing: the first pause and resume came before any
    // music and are listed all the same.
    EXPECT_EQ(actions, (std::vector<std::string>{"pauseMusic", "resumeMusic", "preloadMusic", "playMusic",
                                                 "pauseMusic", "resumeMusic", "stopMusic"}));
}

TEST(EngineAudio, SharedEngineDefaultsToRecording) {
    // Null means "back to the default", so shared() has an engine to return even when none was
    // set.
    engine::AudioEngine::setShared(nullptr);
    EXPECT_NE(dynamic_cast<RecordingAudioEngine*>(&engine::AudioEngine::shared()), nullptr);
    RecordingAudioEngine mine;
    engine::AudioEngine::setShared(&mine);
    EXPECT_EQ(&engine::AudioEngine::shared(), &mine);
    // The engine set above is a local of this test. It is taken out before it goes out of scope,
    // or the shared pointer would outlive it.
    engine::AudioEngine::setShared(nullptr);
}

// The dummy driver opens a device that plays into nothing: real mixer logic, no sound card.
TEST(EngineAudio, MixerStaleIdNeverStopsANewerSound) {
    // SDL reads this variable when audio starts, so it must be set before the mixer is made. The
    // last argument, 1, replaces a value that is already there.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::FileUtils& files = engine::FileUtils::shared();
    const std::string oldRoot = files.resourceRoot();
    files.setResourceRoot(ZQ_ASSETS_DIR);
    {
        // The inner block ends the mixer's life before the resource root is put back.
        engine::sdl::SdlMixerAudioEngine mixer;
        ASSERT_TRUE(mixer.hasDevice());
        // Looped, so the sound cannot run out by itself and make the counts below depend on
        // timing.
        const unsigned first = mixer.playEffect("Sounds/sfx-menu-select.mp3", true);
        EXPECT_GE(first, 1u);
        mixer.stopEffect(first);
        const unsigned second = mixer.playEffect("Sounds/sfx-menu-select.mp3", true);
        EXPECT_GT(second, first);
        mixer.stopEffect(first);  // stale: the channel now plays `second`
        mixer.stopEffect(0);
        // With channel -1 SDL_mixer counts over all channels. One sound must be left: the stale id
        // and 0 must not have touched the second one.
        EXPECT_EQ(Mix_Playing(-1), 1);
        // SDL_mixer marks a pause with the tick count, which reads 0 in the first
        // millisecond after start-up; wait that out so the pause is visible.
        SDL_Delay(5);
        mixer.pauseAllEffects();
        EXPECT_EQ(Mix_Paused(-1), 1);
        mixer.resumeAllEffects();
        mixer.stopEffect(second);
        EXPECT_EQ(Mix_Playing(-1), 0);
        // A file that cannot be loaded gives 0, the same value stopEffect() takes as "none", so a
        // caller may pass it on without a check.
        EXPECT_EQ(mixer.playEffect("Sounds/no-such-sound.mp3", false), 0u);

        mixer.setBackgroundMusicVolume(0.5f);
        // Looped for the same reason as the effects: a short file could otherwise end before the
        // checks are done.
        mixer.playBackgroundMusic("Sounds/sfx-menu-back.mp3", true);
        EXPECT_TRUE(mixer.isBackgroundMusicPlaying());
        mixer.pauseBackgroundMusic();
        EXPECT_FALSE(mixer.isBackgroundMusicPlaying());
        mixer.resumeBackgroundMusic();
        EXPECT_TRUE(mixer.isBackgroundMusicPlaying());
        mixer.stopBackgroundMusic();
        EXPECT_FALSE(mixer.isBackgroundMusicPlaying());
        // The volume was set before any music played and must survive play, pause and stop.
        EXPECT_FLOAT_EQ(mixer.getBackgroundMusicVolume(), 0.5f);
    }
    files.setResourceRoot(oldRoot);
}

// Preloaded effects are decoded by the loader thread; a play takes the
// decoded sound, waits for one under way or decodes one still queued. A sound
// that cannot be decoded is said once however it is asked for, and a mixer
// that goes with preloads queued stops its loader first.
TEST(EngineAudio, MixerPreloadsPlayLikeEffectsLoadedOnDemand) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The test uses a root of its own, so that a broken file can sit beside copies of real sounds
    // without touching the assets.
    zqtest::TempDir root;
    std::filesystem::create_directories(root.file("Sounds"));
    for (const char* name : {"3_waves.mp3", "large_stadium.mp3", "sfx-menu-select.mp3"})
        std::filesystem::copy_file(std::string(ZQ_ASSETS_DIR) + "/Sounds/" + name, root.file("Sounds/") + name);
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a loader looks for it.
    std::ofstream(root.file("Sounds/broken.mp3")) << "not a sound at all";
    engine::FileUtils& files = engine::FileUtils::shared();
    const std::string oldRoot = files.resourceRoot();
    files.setResourceRoot(root.path());
    // One capture spans both passes, which is why two lines are expected at the end.
    zqtest::LogCapture log;
    for (bool waitForLoader : {true, false}) {
        SCOPED_TRACE(waitForLoader ? "decoded before the play" : "played at once");
        engine::sdl::SdlMixerAudioEngine mixer;
        ASSERT_TRUE(mixer.hasDevice());
        // The broken sound is queued before the last good one, so the loader has to get past a
        // failure to reach it.
        for (const char* name : {"3_waves.mp3", "large_stadium.mp3", "broken.mp3", "sfx-menu-select.mp3"}) {
            mixer.preloadEffect(std::string("Sounds/") + name);
            mixer.preloadEffect(std::string("Sounds/") + name);  // asked twice, decoded once
        }
        // The first pass plays sounds that are all decoded. The second does not wait, so a play
        // may find its sound ready, under way or still queued, and the results must be the same.
        if (waitForLoader) mixer.waitForPreloads();
        EXPECT_GE(mixer.playEffect("Sounds/large_stadium.mp3", false), 1u);
        EXPECT_GE(mixer.playEffect("Sounds/3_waves.mp3", false), 1u);  // both last seconds
        EXPECT_GE(mixer.playEffect("Sounds/sfx-menu-select.mp3", false), 1u);
        EXPECT_EQ(mixer.playEffect("Sounds/broken.mp3", false), 0u);
        EXPECT_EQ(mixer.playEffect("Sounds/broken.mp3", false), 0u);
        // At least the two long sounds are still playing. The short one may have ended already, so
        // the count is not fixed at 3.
        EXPECT_GE(Mix_Playing(-1), 2);
        mixer.stopAllEffects();
    }
    // Each mixer is asked for the broken sound four times, by two preloads and two plays, and logs
    // it once.
    EXPECT_EQ(log.count("cannot load effect \"Sounds/broken.mp3\""), 2u) << "once per mixer";
    {
        engine::sdl::SdlMixerAudioEngine mixer;
        for (int i = 0; i < 3; ++i) mixer.preloadEffect("Sounds/3_waves.mp3");
        mixer.preloadEffect("Sounds/large_stadium.mp3");
    }  // goes while the loader may be at work
    // The root is put back after the mixer is gone, so its loader no longer reads files under it.
    files.setResourceRoot(oldRoot);
}

namespace {
// Files that land when the test says (a page's packs).
class LandingFiles : public engine::AssetAvailability {
public:
    std::set<std::string> here;
    std::uint64_t landed = 1;
    bool isHere(const std::string& path) override { return here.count(path) != 0; }
    void want(const std::vector<std::string>&) override {}
    bool pictureSize(const std::string&, int&, int&) override { return false; }
    std::vector<std::string> comingIn(const std::string&) override { return {}; }
    std::uint64_t arrivals() override { return landed; }
    std::string trouble() override { return {}; }
};

// A platform's decoder that answers when the test says, with a little silence.
class HeldEffectDecoder : public engine::sdl::EffectDecoder {
public:
    std::vector<std::pair<std::uint64_t, std::string>> started;
    std::deque<std::uint64_t> answered;
    bool start(std::uint64_t id, const std::string& fullPath, const engine::sdl::MixerFormat&) override {
        started.emplace_back(id, fullPath);
        return true;
    }
    std::uint64_t finished() override { return answered.empty() ? 0 : answered.front(); }
    std::size_t finishedBytes(std::string&) override { return 4096; }
    void take(void* out) override {
        std::memset(out, 0, 4096);
        answered.pop_front();
    }
    void drop() override { answered.pop_front(); }
};

// The asset tree's sounds landing when the test says, and a platform decoder
// that answers when it says; put back after each test, however it ends.
class PlatformDecodedAudio : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        oldRoot = files.resourceRoot();
        files.setResourceRoot(ZQ_ASSETS_DIR);
        files.setAvailability(&landing);
        engine::sdl::SdlMixerAudioEngine::setEffectDecoder(&platform);
    }
    void TearDown() override {
        engine::sdl::SdlMixerAudioEngine::setEffectDecoder(nullptr);
        files.setAvailability(nullptr);
        files.setResourceRoot(oldRoot);
    }
    engine::FileUtils& files = engine::FileUtils::shared();
    std::string oldRoot;
    LandingFiles landing;
    HeldEffectDecoder platform;
};
}  // namespace

// An effect handed to the platform's decoder and played with its answer
// back but not yet taken (they are taken one a frame) is not decoded again
// here; one played before its answer is, with a line that says so.
TEST_F(PlatformDecodedAudio, MixerTakesAPlatformsAnswerThatIsBackWhenTheEffectIsPlayed) {
    zqtest::LogCapture log;
    {
        engine::sdl::SdlMixerAudioEngine mixer;
        ASSERT_TRUE(mixer.hasDevice());
        const std::vector<std::string> effects{"Sounds/sfx-menu-select.mp3", "Sounds/error.mp3", "Sounds/3_waves.mp3"};
        for (const std::string& e : effects) mixer.preloadEffect(e);  // not here yet: put off
        for (const std::string& e : effects) landing.here.insert(e);
        ++landing.landed;
        mixer.update();  // the first frame is the first screen's alone
        mixer.update();
        ASSERT_EQ(platform.started.size(), 3u) << "handed over once here";
        EXPECT_FALSE(mixer.effectsReady());
        // The first two come back in one go; the second is played before the next frame took it.
        platform.answered = {platform.started[0].first, platform.started[1].first};
        const std::uint64_t before = engine::sdl::SdlMixerAudioEngine::effectsDecodedByMixer();
        EXPECT_GE(mixer.playEffect("Sounds/error.mp3", false), 1u);
        EXPECT_EQ(engine::sdl::SdlMixerAudioEngine::effectsDecodedByMixer(), before) << "decoded again here";
        EXPECT_TRUE(platform.answered.empty()) << "the answer before it is taken too";
        EXPECT_GE(mixer.playEffect("Sounds/sfx-menu-select.mp3", false), 1u);
        EXPECT_EQ(engine::sdl::SdlMixerAudioEngine::effectsDecodedByMixer(), before);
        EXPECT_EQ(log.count("decoded here"), 0u);
        // The third is played before its answer: decoded here, and said.
        EXPECT_GE(mixer.playEffect("Sounds/3_waves.mp3", false), 1u);
        EXPECT_EQ(engine::sdl::SdlMixerAudioEngine::effectsDecodedByMixer(), before + 1);
        EXPECT_EQ(log.count("\"Sounds/3_waves.mp3\" played"), 1u);
        platform.answered = {platform.started[2].first};
        mixer.update();  // its late answer is dropped
        EXPECT_TRUE(platform.answered.empty());
        mixer.stopAllEffects();
    }
}

// More effects landing in one frame than a frame hands over wait for the
// next frames' hand-overs; none is decoded here meanwhile.
TEST_F(PlatformDecodedAudio, MixerHandsManyLandedEffectsOverInLaterFramesNotDecodingThemHere) {
    {
        engine::sdl::SdlMixerAudioEngine mixer;
        ASSERT_TRUE(mixer.hasDevice());
        const std::vector<std::string> effects{"Sounds/1_insect_crushed.mp3", "Sounds/2_cut_rope.mp3",
                                               "Sounds/3_sink.mp3",           "Sounds/4_cut_fruit.mp3",
                                               "Sounds/5_impact.mp3",         "Sounds/6_error_no.mp3"};
        for (const std::string& e : effects) mixer.preloadEffect(e);
        mixer.update();  // the first frame is the first screen's alone
        for (const std::string& e : effects) landing.here.insert(e);
        ++landing.landed;
        const std::uint64_t before = engine::sdl::SdlMixerAudioEngine::effectsDecodedByMixer();
        mixer.update();
        EXPECT_EQ(platform.started.size(), 4u) << "a frame's hand-overs";
        EXPECT_EQ(engine::sdl::SdlMixerAudioEngine::effectsDecodedByMixer(), before) << "one decoded here";
        EXPECT_FALSE(mixer.effectsReady());
        mixer.update();
        EXPECT_EQ(platform.started.size(), effects.size());
        EXPECT_EQ(engine::sdl::SdlMixerAudioEngine::effectsDecodedByMixer(), before);
    }
}

TEST(EngineAudio, MixerWithoutADeviceRecordsAndSaysSoOnce) {
    // SDL knows no driver of this name, so opening the device fails and the mixer must take its
    // fallback.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    zqtest::LogCapture log;
    {
        engine::sdl::SdlMixerAudioEngine mixer;
        EXPECT_FALSE(mixer.hasDevice());
        ASSERT_NE(mixer.fallback(), nullptr);
        // The fallback records and does not read files, so paths that need not exist still get an
        // id, here the first one.
        EXPECT_EQ(mixer.playEffect("Sounds/a.mp3", false), 1u);
        mixer.playBackgroundMusic("Sounds/song.ogg", true);
        EXPECT_TRUE(mixer.isBackgroundMusicPlaying());
        // Two calls, the effect and the music. Asking whether music plays is not recorded.
        EXPECT_EQ(mixer.fallback()->calls().size(), 2u);
    }
    EXPECT_EQ(log.count("no audio device"), 1u);
    // The environment belongs to the whole process, so a working driver is named again for tests
    // that run later.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}
