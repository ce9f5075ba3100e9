// What every desktop and browser host offers (see HostServices.h): the
// bridge's methods, the billing sandbox and the interstitial placeholder.
#include "host/local/HostServices.h"

#include <algorithm>
#include <cstdio>

#include "engine/Log.h"

namespace host {

namespace {

// Arguments as the phone's bridge hands them over; a wrong type reads as empty.
std::string stringArg(const std::vector<engine::HostValue>& args, std::size_t i) {
    if (i < args.size())
        if (const auto* s = std::get_if<std::string>(&args[i])) return *s;
    return {};
}

int intArg(const std::vector<engine::HostValue>& args, std::size_t i) {
    if (i < args.size())
        if (const auto* v = std::get_if<std::int32_t>(&args[i])) return *v;
    // A missing argument also ends here, so getPriceWithString without a usable index answers with
    // the first product's price.
    return 0;
}

// The pattern must take an int and then a string, in that order. Results longer than 159 bytes are
// cut short.
std::string format(const char* pattern, int n, const std::string& s) {
    char buf[160];
    std::snprintf(buf, sizeof buf, pattern, n, s.c_str());
    return buf;
}

}  // namespace

HostServices::HostServices(HostConfig config, HostCallbacks callbacks)
    : config_(std::move(config)),
      callbacks_(std::move(callbacks)),
      overlay_(config_.fontPath),
      adInstance_(std::make_shared<int>(0)) {
    // A panel covering the game sends it to the background, as another activity would.
    overlay_.setVisibilityListener([this](bool shown) {
        // Posted rather than called at once, so the game does not change state in the middle of
        // the overlay's show() or popFront().
        queue_.post([this, shown] {
            if (callbacks_.setBackground) callbacks_.setBackground(shown);
        });
    });
}

HostServices::~HostServices() = default;

// Asked anew for each text, so a change of language shows in the next panel while an open one
// keeps its words. Without a languageLabel callback the answer is false.
bool HostServices::spanish() const { return callbacks_.languageLabel && callbacks_.languageLabel() == "Es"; }

// The pointer leads into config_, so it is good only while that list is unchanged; null means an
// unknown id.
const AchievementInfo* HostServices::achievementInfo(const std::string& id) const {
    for (const AchievementInfo& a : config_.achievements)
        if (a.id == id) return &a;
    return nullptr;
}

std::string HostServices::leaderboardTitle(const std::string& id) const {
    for (const LeaderboardInfo& info : config_.leaderboards)
        if (info.id == id) return spanish() && !info.titleEs.empty() ? info.titleEs : info.title;
    // An unknown id still gets a heading, the general word for a leaderboard.
    return texts().leaderboard;
}

std::string HostServices::titleOf(const AchievementInfo& info) const {
    return spanish() && !info.titleEs.empty() ? info.titleEs : info.title;
}

// The panel has no onClose, so closing it reports nothing to the game; the back key does the same
// as its single button.
void HostServices::showMessage(const std::string& title, std::vector<std::string> lines) {
    OverlayPanel panel;
    panel.kind = "message";
    panel.title = title;
    for (std::string& line : lines) panel.lines.push_back({std::move(line)});
    panel.buttons.push_back({"close", texts().close, kSingleButton});
    panel.backButton = "close";
    overlay_.show(std::move(panel));
}

// Methods are registered by class, name and JNI signature, so the arguments read in each handler
// must follow its signature: "(Ljava/lang/String;I)V" is a string at 0, an int at 1 and no result.
// Void methods return an empty HostValue. Most handlers capture this, so the bridge must not call
// them once this object is gone.
void HostServices::install(engine::RegistryHostBridge& bridge) {
    using Args = std::vector<engine::HostValue>;
    using engine::HostValue;
    const std::string c = kHostClass;
    bridge.registerStatic(c, "gameServicesSignIn", "()V", [this](const Args&) { signIn(); return HostValue{}; });
    bridge.registerStatic(c, "gameServicesSignOut", "()V", [this](const Args&) { signOut(); return HostValue{}; });
    bridge.registerStatic(c, "gameServicesIsSignedIn", "()Z",
                          [this](const Args&) { return HostValue{isSignedIn()}; });
    bridge.registerStatic(c, "unlockAchievement", "(Ljava/lang/String;)V", [this](const Args& a) {
        unlockAchievement(stringArg(a, 0));
        return HostValue{};
    });
    bridge.registerStatic(c, "incrementAchievement", "(Ljava/lang/String;I)V", [this](const Args& a) {
        incrementAchievement(stringArg(a, 0), intArg(a, 1));
        return HostValue{};
    });
    bridge.registerStatic(c, "updateTopScoreLeaderboard", "(Ljava/lang/String;I)V", [this](const Args& a) {
        updateTopScoreLeaderboard(stringArg(a, 0), intArg(a, 1));
        return HostValue{};
    });
    bridge.registerStatic(c, "showAchievements", "()V", [this](const Args&) {
        showAchievements();
        return HostValue{};
    });
    bridge.registerStatic(c, "showLeaderboards", "(Ljava/lang/String;)V", [this](const Args& a) {
        showLeaderboards(stringArg(a, 0));
        return HostValue{};
    });
    bridge.registerStatic(c, "updateState", "(Ljava/lang/String;)V", [this](const Args& a) {
        updateState(stringArg(a, 0));
        return HostValue{};
    });
    bridge.registerStatic(c, "purchaseItem", "(Ljava/lang/String;)V", [this](const Args& a) {
        purchaseItem(stringArg(a, 0));
        return HostValue{};
    });
    bridge.registerStatic(c, "getPriceWithString", "(I)Ljava/lang/String;",
                          [this](const Args& a) { return HostValue{getPriceWithString(intArg(a, 0))}; });

    const std::string ad = kAdClass;
    // Every call hands out the same shared object made in the constructor. Its int is never read
    // here; the methods below ignore the instance they are given.
    bridge.registerStatic(ad, "getInstance", "()L" + ad + ";",
                          [this](const Args&) { return HostValue{engine::HostObject{adInstance_}}; });
    // The app id and signature are build settings; the host never repeats them.
    bridge.registerMethod(ad, "init", "(Ljava/lang/String;Ljava/lang/String;)V",
                          [](const engine::HostObject&, const Args&) {
                              engine::log("host: ad network ready");
                              return HostValue{};
                          });
    bridge.registerMethod(ad, "startSession", "()V", [](const engine::HostObject&, const Args&) {
        engine::log("host: ad session started");
        return HostValue{};
    });
    bridge.registerMethod(ad, "showInterstitial", "()V", [this](const engine::HostObject&, const Args&) {
        showInterstitial();
        return HostValue{};
    });
}

// --- billing -------------------------------------------------------------------

std::string HostServices::getPriceWithString(int index) const {
    // The index is a position in config_.products, so the order of that list matters to the game:
    // with three products 0 to 2 are valid, and 3 gives an empty string.
    if (index < 0 || static_cast<std::size_t>(index) >= config_.products.size()) {
        engine::log("host: no product at price index %d", index);
        return {};
    }
    const ProductInfo& p = config_.products[static_cast<std::size_t>(index)];
    return spanish() ? p.priceEs : p.priceEn;
}

void HostServices::purchaseItem(const std::string& productId) {
    auto product = std::find_if(config_.products.begin(), config_.products.end(),
                                [&](const ProductInfo& p) { return p.id == productId; });
    if (product == config_.products.end()) {
        engine::log("host: billing: unknown product \"%s\"", productId.c_str());
        // No panel opens, but a result is posted all the same, so the game gets an answer to its
        // request.
        queue_.post([this, productId] {
            if (callbacks_.purchaseResult) callbacks_.purchaseResult(kPurchaseUnknownProduct, productId);
        });
        return;
    }
    const HostTexts& t = texts();
    OverlayPanel panel;
    panel.kind = "purchase";
    panel.title = t.purchaseTitle;
    // The coins and the price fill the pattern in that order, as format() requires.
    panel.lines.push_back({format(t.purchaseLine, product->coins, spanish() ? product->priceEs : product->priceEn)});
    panel.lines.push_back({t.sandboxNote});
    panel.buttons.push_back({"cancel", t.cancel, kCancelButton});
    panel.buttons.push_back({"buy", t.buy, kConfirmButton});
    panel.backButton = "cancel";
    // The product id is captured by value because the caller's reference may be gone by the time
    // the player answers. The panel's tag stays 0, so replace() and close() cannot take it away:
    // it ends through press(), which calls this once.
    panel.onClose = [this, productId](const std::string& button) {
        // Anything other than "buy" counts as cancelled, which covers the back key as well, since
        // it stands for "cancel".
        int result = button == "buy" ? kPurchased : kPurchaseCancelled;
        engine::log("host: billing: %s %s", productId.c_str(), result == kPurchased ? "bought" : "cancelled");
        // press() removes the panel before calling onClose, so when no other panel waits, the
        // return from the background is posted ahead of this result.
        queue_.post([this, result, productId] {
            if (callbacks_.purchaseResult) callbacks_.purchaseResult(result, productId);
        });
    };
    overlay_.show(std::move(panel));
}

// --- ads ---------------------------------------------------------------------------

void HostServices::showInterstitial() {
    // Without ads no panel opens, so the game is not sent to the background and simply carries on.
    if (!config_.ads) {
        engine::log("host: no ad network; the interstitial is not shown (--ads shows a placeholder)");
        return;
    }
    const HostTexts& t = texts();
    OverlayPanel panel;
    panel.style = OverlayPanel::Style::Interstitial;
    panel.kind = "interstitial";
    panel.title = t.adTitle;
    panel.lines.push_back({t.adNote});
    panel.buttons.push_back({"close", "X", kAdCloseButton});
    // No onClose is set: the game learns of the interstitial only through the visibility listener,
    // which posts the move to the background and back.
    panel.backButton = "close";
    overlay_.show(std::move(panel));
}

}  // namespace host
