// ChartboostManager: forwards the three ad calls to the host's ad object.
#include "app/ChartboostManager.h"

#include "engine/Log.h"

// Looks up the host's ad object once, when the first caller asks for the instance, and keeps it in
// host_. The three ad calls then pass through callVoid, which drops them while that handle is
// empty, so a caller need not ask first whether the host has ads.
ChartboostManager* ChartboostManager::getInstance() {
    static ChartboostManager* instance = new ChartboostManager();  // never destroyed
    return instance;
}

ChartboostManager::ChartboostManager() { fetch(); }

void ChartboostManager::fetch() {
    // Cleared first, so that a repeated fetch which fails leaves no handle from the earlier bridge
    // behind.
    host_ = {};
    const auto answer = engine::HostBridge::shared().callStatic(kClass, "getInstance",
                                                                "()Lcom/chartboost/ChartboostManager;", {});
    if (!answer) {
        engine::log("ChartboostManager: the host has no ad network; no ads");
        return;
    }
    // get_if gives null when the answer holds another type, so a wrong type and an empty object
    // both end in the log line below.
    if (const engine::HostObject* object = std::get_if<engine::HostObject>(&*answer); object && *object) {
        host_ = *object;
    } else {
        engine::log("ChartboostManager: the host gave no ad object; no ads");
    }
}

void ChartboostManager::resetForTests() { fetch(); }

void ChartboostManager::callVoid(const char* method, const char* signature,
                                 const std::vector<engine::HostValue>& args) {
    if (!host_) return;
    engine::HostBridge::shared().callMethod(host_, kClass, method, signature, args);
}

void ChartboostManager::init(const std::string& appId, const std::string& appSignature) {
    callVoid("init", "(Ljava/lang/String;Ljava/lang/String;)V", {appId, appSignature});
}

void ChartboostManager::startSession() { callVoid("startSession", "()V", {}); }

void ChartboostManager::showInterstitial() { callVoid("showInterstitial", "()V", {}); }
