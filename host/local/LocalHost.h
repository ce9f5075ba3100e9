// The phone host's services on a desktop machine, reached through the host
// bridge exactly as the game reaches the Android activity:
//   class "com/trelvangames/Zipquarry": sign-in and out, achievements,
//     leaderboards, the cloud save ("updateState"), billing and prices;
//   class "com/chartboost/ChartboostManager": the interstitial placeholder.
// Answers that the phone delivers through native callbacks are posted to a
// queue and handed to the game at the start of the next frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/HostBridge.h"
#include "host/local/CallbackQueue.h"
#include "host/local/HostOverlay.h"
#include "host/local/OnlineAccount.h"

namespace host {

inline constexpr const char* kHostClass = "com/trelvangames/Zipquarry";
inline constexpr const char* kAdClass = "com/chartboost/ChartboostManager";

// Purchase result codes sent to the game; only kPurchased credits coins.
inline constexpr int kPurchased = 1;
inline constexpr int kPurchaseCancelled = 0;
inline constexpr int kPurchaseUnknownProduct = 2;

struct AchievementInfo {
    std::string id;
    std::string title;
    int total = 0;  // steps of an incremental achievement; 0 for a one-step one
};

struct LeaderboardInfo {
    std::string id;
    std::string title;
};

struct ProductInfo {
    std::string id;
    int coins = 0;           // shown in the confirmation
    std::string priceEn;     // "$0.99"
    std::string priceEs;     // "0,99 €"
};

struct HostConfig {
    std::string accountDir;  // achievements, leaderboards, sign-in state
    std::string cloudFile;   // the cloud save
    bool ads = true;         // false: interstitials are skipped (--no-ads)
    std::string fontPath = "Fonts/DroidSans.ttf";
    std::vector<AchievementInfo> achievements;
    std::vector<LeaderboardInfo> leaderboards;
    std::vector<ProductInfo> products;  // index = price index of "getPriceWithString"
};

// The game's native callbacks and what else the host asks of the program.
struct HostCallbacks {
    std::function<void()> loginSucceeded;
    std::function<void()> logoutSucceeded;
    std::function<void(int result, const std::string& productId)> purchaseResult;
    std::function<std::string()> returnSaveString;
    std::function<void(const std::string& saveString)> dataLoaded;
    std::function<std::string()> languageLabel;  // "En" or "Es": prices and the host's own texts
    std::function<void(bool background)> setBackground;
};

class LocalHost {
public:
    static constexpr std::size_t kMaxSaveStringBytes = 64 * 1024;

    LocalHost(HostConfig config, HostCallbacks callbacks);
    ~LocalHost();

    // Registers every host method in the bridge.
    void install(engine::RegistryHostBridge& bridge);
    // After the game has launched: a player already signed in gets the cloud save.
    void start();
    // At the start of every frame, on the game thread.
    void beginFrame() { queue_.runDue(); }

    HostOverlay& overlay() { return overlay_; }
    OnlineAccount& account() { return account_; }
    const HostConfig& config() const { return config_; }
    std::size_t pendingCallbacks() const { return queue_.pending(); }

    // The host methods, as the bridge calls them.
    void signIn();
    void signOut();
    bool isSignedIn() const { return account_.signedIn(); }
    void unlockAchievement(const std::string& id);
    void incrementAchievement(const std::string& id, int steps);
    void updateTopScoreLeaderboard(const std::string& id, int score);
    void showAchievements();
    void showLeaderboards(const std::string& id);
    void updateState(const std::string& saveString);
    void purchaseItem(const std::string& productId);
    std::string getPriceWithString(int index) const;
    void showInterstitial();

private:
    bool spanish() const;
    void loadCloudSave();
    void writeCloudSave(const std::string& text, const char* why);
    void showNotSignedIn(const std::string& title);

    HostConfig config_;
    HostCallbacks callbacks_;
    OnlineAccount account_;
    HostOverlay overlay_;
    CallbackQueue queue_;
    std::shared_ptr<int> adInstance_;
};

}  // namespace host
