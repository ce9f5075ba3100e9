// The ad network's interstitials, through the host's ad class
// "com/chartboost/ChartboostManager". The host object is fetched once; when the
// host has no such class every call does nothing and the game runs without ads.
#pragma once

#include <string>

#include "engine/HostBridge.h"

class ChartboostManager {
public:
    static constexpr const char* kClass = "com/chartboost/ChartboostManager";

    // The one instance, never destroyed; the host object is fetched on first use.
    static ChartboostManager* getInstance();

    void init(const std::string& appId, const std::string& appSignature);
    void startSession();
    void showInterstitial();
    bool hasHostObject() const { return static_cast<bool>(host_); }

    // Fetches the host object again (tests install a new host bridge between cases).
    void resetForTests();

private:
    ChartboostManager();
    void fetch();
    void callVoid(const char* method, const char* signature, const std::vector<engine::HostValue>& args);

    engine::HostObject host_;
};
