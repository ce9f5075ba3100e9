// The engine's services as the program provides them: pictures and fonts
// through SDL, sound through SDL_mixer (or the silent recorder), analytics
// and sound written to the trace, and the desktop host behind the host
// bridge. Made once, before the game starts; the shared engine pointers
// point into it for the life of the process.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class AudioEngine;
class RecordingAudioEngine;
class RegistryHostBridge;
namespace sdl {
class SdlImageLoader;
class SdlFontEngine;
}  // namespace sdl
}  // namespace engine

namespace host {
class HostServices;
namespace online {
class HttpTransport;
class SignInForm;
}  // namespace online
}  // namespace host

namespace session {

class TraceWriter;
class TracingAudio;
class TraceAnalytics;

struct ServicesConfig {
    std::string dataDir;       // the host's files go under it
    bool silent = false;       // the silent recorder in place of the sound card
    bool ads = false;          // the interstitial placeholder shows (--ads)
    std::function<double()> nowMs;
    // The host's own screens cover the game (true) or leave it (false).
    std::function<void(bool)> hostCoversGame;
    // Our game service, when one is configured (its checked address, ending
    // with "/"); empty: the local stand-ins.
    std::string onlineBase;
    std::string onlineAccountFile;  // --online-account
    // How the service is reached and its sign-in screen drawn; unset: libcurl
    // and the host's overlay (the desktop).
    std::function<std::shared_ptr<host::online::HttpTransport>()> onlineTransport;
    std::function<std::unique_ptr<host::online::SignInForm>()> onlineSignInForm;
};

class GameServices {
public:
    GameServices(const ServicesConfig& config, TraceWriter& trace);
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    host::HostServices& host() { return *host_; }
    engine::RegistryHostBridge& bridge() { return *bridge_; }
    // At the end of a frame: the bridge and the silent engine remember every
    // call, and nobody needs more than this frame's.
    void forgetFrameCalls();

private:
    std::unique_ptr<engine::sdl::SdlImageLoader> images_;
    std::unique_ptr<engine::sdl::SdlFontEngine> fonts_;
    std::unique_ptr<engine::AudioEngine> audioDevice_;
    engine::RecordingAudioEngine* silentAudio_ = nullptr;  // the one to clear each frame, if any
    std::unique_ptr<TracingAudio> audio_;
    std::unique_ptr<TraceAnalytics> analytics_;
    std::unique_ptr<engine::RegistryHostBridge> bridge_;
    std::unique_ptr<host::HostServices> host_;
};

}  // namespace session
