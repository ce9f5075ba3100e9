// What every desktop and browser host offers the game behind the host
// bridge, reached exactly as the game reaches the Android activity:
//   class "com/trelvangames/Zipquarry": sign-in and out, achievements,
//     leaderboards, the cloud save ("updateState"), billing and prices;
//   class "com/chartboost/ChartboostManager": no ad network here; the
//     interstitial is a placeholder only when asked for (tests, screenshots).
// The online part (sign-in, records, the cloud save) is each host's own: the
// local stand-ins (LocalHost) or our game service (host/online). Billing is
// the sandbox and the ads the placeholder in both, done here once. Answers
// that the phone delivers through native callbacks are posted to a queue
// and handed to the game at the start of the next frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/HostBridge.h"
#include "host/local/CallbackQueue.h"
#include "host/local/HostOverlay.h"
#include "host/local/HostTexts.h"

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
    std::string titleEs = {};  // in Spanish; empty: the title
};

struct LeaderboardInfo {
    std::string id;
    std::string title;
    std::string titleEs = {};  // in Spanish; empty: the title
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
    bool ads = false;        // true: interstitials show a placeholder (--ads); no ad network otherwise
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

class HostServices {
public:
    static constexpr std::size_t kMaxSaveStringBytes = 64 * 1024;

    HostServices(HostConfig config, HostCallbacks callbacks);
    virtual ~HostServices();
    HostServices(const HostServices&) = delete;
    HostServices& operator=(const HostServices&) = delete;

    // Registers every host method in the bridge.
    void install(engine::RegistryHostBridge& bridge);
    // After the game has launched: a player already signed in gets the cloud save.
    virtual void start() = 0;
    // At the start of every frame, on the game thread.
    virtual void beginFrame() { queue_.runDue(); }
    // The run ends: what the host still has to send may leave now.
    virtual void beforeExit() {}

    HostOverlay& overlay() { return overlay_; }
    const HostConfig& config() const { return config_; }
    std::size_t pendingCallbacks() const { return queue_.pending(); }

    // The host methods, as the bridge calls them.
    virtual void signIn() = 0;
    virtual void signOut() = 0;
    virtual bool isSignedIn() const = 0;
    virtual void unlockAchievement(const std::string& id) = 0;
    virtual void incrementAchievement(const std::string& id, int steps) = 0;
    virtual void updateTopScoreLeaderboard(const std::string& id, int score) = 0;
    virtual void showAchievements() = 0;
    virtual void showLeaderboards(const std::string& id) = 0;
    virtual void updateState(const std::string& saveString) = 0;
    void purchaseItem(const std::string& productId);
    std::string getPriceWithString(int index) const;
    void showInterstitial();

protected:
    bool spanish() const;
    const HostTexts& texts() const { return spanish() ? kSpanishTexts : kEnglishTexts; }
    // The catalogue's entry, or null for an id it does not know.
    const AchievementInfo* achievementInfo(const std::string& id) const;
    // The board's title, or the generic "Leaderboard", in the player's language.
    std::string leaderboardTitle(const std::string& id) const;
    std::string titleOf(const AchievementInfo& info) const;
    // A note with a close button.
    void showMessage(const std::string& title, std::vector<std::string> lines);

    HostConfig config_;
    HostCallbacks callbacks_;
    HostOverlay overlay_;
    CallbackQueue queue_;

private:
    std::shared_ptr<int> adInstance_;
};

}  // namespace host
