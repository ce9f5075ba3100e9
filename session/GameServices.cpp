// The engine's services as the program provides them (see GameServices.h).
#include "session/GameServices.h"

#include "app/HostCallbacks.h"
#include "core/GameManager.h"
#include "session/HostCallTrace.h"
#include "session/HostCatalogue.h"
#include "session/Trace.h"
#include "session/TraceAnalytics.h"
#include "session/TracingAudio.h"
#include "engine/Audio.h"
#include "engine/HostBridge.h"
#include "engine/Platform.h"
#include "host/local/LocalHost.h"
#include "host/online/OnlineHost.h"
#ifndef __EMSCRIPTEN__
#include "host/online/CurlTransport.h"
#endif
#include "sdl/SdlFontEngine.h"
#include "sdl/SdlImageLoader.h"
#include "sdl/SdlMixerAudioEngine.h"

#include <cstdlib>

namespace session {

// Builds the services from the bottom up: each device exists before the wrapper that refers to it,
// and each shared pointer is set once its object is ready. `trace` is kept by reference, so it
// must outlive every call made through these services.
GameServices::GameServices(const ServicesConfig& config, TraceWriter& trace) {
    images_ = std::make_unique<engine::sdl::SdlImageLoader>();
    fonts_ = std::make_unique<engine::sdl::SdlFontEngine>();
    engine::Platform::setImageLoader(images_.get());
    engine::Platform::setFontEngine(fonts_.get());

    // Sound: the mixer, or the silent recorder when there is to be no sound.
    if (config.silent) {
        auto silent = std::make_unique<engine::RecordingAudioEngine>();
        // The plain pointer is taken before the move, because audioDevice_ knows the recorder only
        // as an AudioEngine, which hides its call list from forgetFrameCalls.
        silentAudio_ = silent.get();
        audioDevice_ = std::move(silent);
    } else {
        auto mixer = std::make_unique<engine::sdl::SdlMixerAudioEngine>();
        silentAudio_ = mixer->fallback();
        audioDevice_ = std::move(mixer);
    }
    audio_ = std::make_unique<TracingAudio>(*audioDevice_, trace, config.nowMs);
    engine::AudioEngine::setShared(audio_.get());

    analytics_ = std::make_unique<TraceAnalytics>(trace, config.nowMs);
    engine::Analytics::setShared(analytics_.get());

    // The desktop host behind the bridge.
    host::HostConfig hostConfig;
    hostConfig.accountDir = config.dataDir + "/host";
    const char* cloud = std::getenv("ZIPQUARRY_CLOUD_FILE");
    // A variable that is set but empty counts as unset.
    hostConfig.cloudFile = cloud && *cloud ? cloud : config.dataDir + "/host/cloud-save.txt";
    hostConfig.ads = config.ads;
    fillCatalogue(hostConfig);
    host::HostCallbacks callbacks;
    callbacks.loginSucceeded = [] { HostCallbacks::notifyLoginHasSucceeded(); };
    callbacks.logoutSucceeded = [] { HostCallbacks::notifyLogoutHasSucceeded(); };
    callbacks.purchaseResult = [](int r, const std::string& id) { HostCallbacks::resultOfPurchaseOperation(r, id); };
    callbacks.returnSaveString = [] { return HostCallbacks::returnSaveString(); };
    callbacks.dataLoaded = [](const std::string& s) { HostCallbacks::dataLoaded(s); };
    // The label is asked for at each call, so a language changed during play is seen.
    callbacks.languageLabel = [] { return std::string(GameManager::singleton()->getLanguageLabel()); };
    callbacks.setBackground = config.hostCoversGame;
    if (config.onlineBase.empty()) {
        // Both branches move hostConfig and callbacks away, so everything in them must be filled
        // in before this point.
        host_ = std::make_unique<host::LocalHost>(std::move(hostConfig), std::move(callbacks));
    } else {
        host::online::OnlineSettings online;
        online.serviceBase = config.onlineBase;
        online.accountFile = config.onlineAccountFile;
        // A transport supplied by the caller wins; libcurl steps in only when there is no hook or
        // it returns null.
        if (config.onlineTransport) online.transport = config.onlineTransport();
#ifndef __EMSCRIPTEN__
        if (!online.transport) online.transport = std::make_shared<host::online::CurlTransport>(config.onlineBase);
#endif
        if (config.onlineSignInForm) online.form = config.onlineSignInForm();
        host_ = std::make_unique<host::online::OnlineHost>(std::move(hostConfig), std::move(callbacks), std::move(online));
    }
    bridge_ = std::make_unique<engine::RegistryHostBridge>();
    // The host's methods and the call listener are in place before the bridge is shared, so a call
    // through the shared pointer finds its handler and is traced.
    host_->install(*bridge_);
    // The listener keeps its own copy of the clock, because `config` belongs to the caller and may
    // be gone after construction, as it is in GameSession::prepare.
    std::function<double()> now = config.nowMs;
    bridge_->setCallListener([&trace, now](const engine::RegistryHostBridge::Call& call) {
        trace.host(now(), call.method, hostArgsJson(call));
    });
    engine::HostBridge::setShared(bridge_.get());
}

// Defined here because the header only forward-declares the member types, and unique_ptr needs
// them complete to delete them. Members go in reverse order of declaration: the host before the
// bridge, the tracing audio before its device.
GameServices::~GameServices() = default;

void GameServices::forgetFrameCalls() {
    bridge_->clearCalls();
    // Null when there is no recorder to clear.
    if (silentAudio_) silentAudio_->clearCalls();
}

}  // namespace session
