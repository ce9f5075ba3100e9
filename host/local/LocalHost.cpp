// The desktop host's services (see LocalHost.h).
#include "host/local/LocalHost.h"

#include <algorithm>
#include <cstdio>

#include "engine/Log.h"
#include "host/local/HostFiles.h"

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
    return 0;
}

struct Texts {
    const char* achievements;
    const char* leaderboard;
    const char* noScores;
    const char* notSignedIn;
    const char* close;
    const char* purchaseTitle;
    const char* purchaseLine;   // "%d coins for %s"
    const char* sandboxNote;
    const char* buy;
    const char* cancel;
    const char* adTitle;
    const char* adNote;
};

constexpr Texts kEnglish{"Achievements", "Leaderboard", "No scores yet.", "Sign in to see this.", "Close",
                         "Confirm purchase", "%d coins for %s", "Sandbox: no money is charged.", "Buy", "Cancel",
                         "Advertisement", "An interstitial would show here."};
constexpr Texts kSpanish{"Logros", "Clasificación", "Aún no hay puntuaciones.", "Inicia sesión para verlo.",
                         "Cerrar", "Confirmar compra", "%d monedas por %s", "Prueba: no se cobra nada.", "Comprar",
                         "Cancelar", "Publicidad", "Aquí se vería un anuncio."};

std::string format(const char* pattern, int n, const std::string& s) {
    char buf[160];
    std::snprintf(buf, sizeof buf, pattern, n, s.c_str());
    return buf;
}

}  // namespace

LocalHost::LocalHost(HostConfig config, HostCallbacks callbacks)
    : config_(std::move(config)),
      callbacks_(std::move(callbacks)),
      account_(config_.accountDir),
      overlay_(config_.fontPath),
      adInstance_(std::make_shared<int>(0)) {
    // A panel covering the game sends it to the background, as another activity would.
    overlay_.setVisibilityListener([this](bool shown) {
        queue_.post([this, shown] {
            if (callbacks_.setBackground) callbacks_.setBackground(shown);
        });
    });
}

LocalHost::~LocalHost() = default;

bool LocalHost::spanish() const { return callbacks_.languageLabel && callbacks_.languageLabel() == "Es"; }

void LocalHost::install(engine::RegistryHostBridge& bridge) {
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

void LocalHost::start() {
    if (account_.signedIn()) queue_.post([this] { loadCloudSave(); });
}

// --- sign-in ---------------------------------------------------------------

void LocalHost::signIn() {
    queue_.post([this] {
        account_.setSignedIn(true);
        engine::log("host: signed in");
        if (callbacks_.loginSucceeded) callbacks_.loginSucceeded();
        queue_.post([this] { loadCloudSave(); });
    });
}

void LocalHost::signOut() {
    queue_.post([this] {
        account_.setSignedIn(false);
        engine::log("host: signed out");
        if (callbacks_.logoutSucceeded) callbacks_.logoutSucceeded();
    });
}

// --- cloud save --------------------------------------------------------------

void LocalHost::loadCloudSave() {
    if (!account_.signedIn()) return;
    // A cloud file the host refuses (too big for a save string, or unreadable)
    // is never written over either: cutting it to its first bytes could split
    // a number, and the merge written back would then hold less than it did.
    std::optional<std::string> text = readWholeFile(config_.cloudFile, kMaxSaveStringBytes);
    if (!text && isKeptAsItIs(config_.cloudFile)) {
        engine::log("host: the cloud save is not loaded, and stays as it is");
        return;
    }
    engine::log(text ? "host: cloud save loaded" : "host: the cloud save is empty");
    if (callbacks_.dataLoaded) callbacks_.dataLoaded(text ? *text : std::string());
    // The cloud keeps the merge of both sides from now on.
    queue_.post([this] {
        if (account_.signedIn() && callbacks_.returnSaveString) writeCloudSave(callbacks_.returnSaveString(), "merged");
    });
}

void LocalHost::writeCloudSave(const std::string& text, const char* why) {
    if (text.size() > kMaxSaveStringBytes) {
        engine::log("host: a %zu-byte save string is too big; the cloud save is not written", text.size());
        return;
    }
    if (writeWholeFileAtomically(config_.cloudFile, text)) engine::log("host: cloud save written (%s)", why);
}

void LocalHost::updateState(const std::string& saveString) {
    if (!account_.signedIn()) {
        engine::log("host: not signed in; the cloud save is not written");
        return;
    }
    writeCloudSave(saveString, "updateState");
}

// --- achievements and leaderboards ------------------------------------------

void LocalHost::unlockAchievement(const std::string& id) {
    if (!account_.signedIn()) return;  // the service drops reports made while signed out
    account_.unlock(id);
}

void LocalHost::incrementAchievement(const std::string& id, int steps) {
    if (!account_.signedIn()) return;
    int total = 0;
    for (const AchievementInfo& a : config_.achievements)
        if (a.id == id) total = a.total;
    account_.increment(id, steps, total);
}

void LocalHost::updateTopScoreLeaderboard(const std::string& id, int score) {
    if (!account_.signedIn()) return;
    account_.submitScore(id, score);
}

void LocalHost::showNotSignedIn(const std::string& title) {
    const Texts& t = spanish() ? kSpanish : kEnglish;
    OverlayPanel panel;
    panel.kind = "message";
    panel.title = title;
    panel.lines.push_back({t.notSignedIn});
    panel.buttons.push_back({"close", t.close, kSingleButton});
    panel.backButton = "close";
    overlay_.show(std::move(panel));
}

void LocalHost::showAchievements() {
    const Texts& t = spanish() ? kSpanish : kEnglish;
    if (!account_.signedIn()) return showNotSignedIn(t.achievements);
    OverlayPanel panel;
    panel.kind = "achievements";
    panel.title = t.achievements;
    std::vector<std::string> listed;
    for (const AchievementInfo& info : config_.achievements) {
        OnlineAccount::Achievement a = account_.achievement(info.id);
        std::string text = info.title;
        if (info.total > 0 && !a.unlocked)
            text += "  " + std::to_string(a.steps) + "/" + std::to_string(info.total);
        panel.lines.push_back({text, a.unlocked ? OverlayLine::Mark::Done : OverlayLine::Mark::Open});
        listed.push_back(info.id);
    }
    // Reports for ids the catalogue does not know still show, under their id.
    for (const auto& [id, a] : account_.achievements())
        if (std::find(listed.begin(), listed.end(), id) == listed.end())
            panel.lines.push_back({id, a.unlocked ? OverlayLine::Mark::Done : OverlayLine::Mark::Open});
    panel.buttons.push_back({"close", t.close, kSingleButton});
    panel.backButton = "close";
    overlay_.show(std::move(panel));
}

void LocalHost::showLeaderboards(const std::string& id) {
    const Texts& t = spanish() ? kSpanish : kEnglish;
    std::string title = t.leaderboard;
    for (const LeaderboardInfo& info : config_.leaderboards)
        if (info.id == id) title = info.title;
    if (!account_.signedIn()) return showNotSignedIn(title);
    OverlayPanel panel;
    panel.kind = "leaderboard";
    panel.title = title;
    std::vector<int> scores = account_.scores(id);
    for (std::size_t i = 0; i < scores.size(); ++i)
        panel.lines.push_back({std::to_string(i + 1) + ".   " + std::to_string(scores[i])});
    if (scores.empty()) panel.lines.push_back({t.noScores});
    panel.buttons.push_back({"close", t.close, kSingleButton});
    panel.backButton = "close";
    overlay_.show(std::move(panel));
}

// --- billing -------------------------------------------------------------------

std::string LocalHost::getPriceWithString(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= config_.products.size()) {
        engine::log("host: no product at price index %d", index);
        return {};
    }
    const ProductInfo& p = config_.products[static_cast<std::size_t>(index)];
    return spanish() ? p.priceEs : p.priceEn;
}

void LocalHost::purchaseItem(const std::string& productId) {
    auto product = std::find_if(config_.products.begin(), config_.products.end(),
                                [&](const ProductInfo& p) { return p.id == productId; });
    if (product == config_.products.end()) {
        engine::log("host: billing: unknown product \"%s\"", productId.c_str());
        queue_.post([this, productId] {
            if (callbacks_.purchaseResult) callbacks_.purchaseResult(kPurchaseUnknownProduct, productId);
        });
        return;
    }
    const Texts& t = spanish() ? kSpanish : kEnglish;
    OverlayPanel panel;
    panel.kind = "purchase";
    panel.title = t.purchaseTitle;
    panel.lines.push_back({format(t.purchaseLine, product->coins, spanish() ? product->priceEs : product->priceEn)});
    panel.lines.push_back({t.sandboxNote});
    panel.buttons.push_back({"cancel", t.cancel, kCancelButton});
    panel.buttons.push_back({"buy", t.buy, kConfirmButton});
    panel.backButton = "cancel";
    panel.onClose = [this, productId](const std::string& button) {
        int result = button == "buy" ? kPurchased : kPurchaseCancelled;
        engine::log("host: billing: %s %s", productId.c_str(), result == kPurchased ? "bought" : "cancelled");
        queue_.post([this, result, productId] {
            if (callbacks_.purchaseResult) callbacks_.purchaseResult(result, productId);
        });
    };
    overlay_.show(std::move(panel));
}

// --- ads ---------------------------------------------------------------------------

void LocalHost::showInterstitial() {
    if (!config_.ads) {
        engine::log("host: interstitial skipped (ads are off)");
        return;
    }
    const Texts& t = spanish() ? kSpanish : kEnglish;
    OverlayPanel panel;
    panel.style = OverlayPanel::Style::Interstitial;
    panel.kind = "interstitial";
    panel.title = t.adTitle;
    panel.lines.push_back({t.adNote});
    panel.buttons.push_back({"close", "X", kAdCloseButton});
    panel.backButton = "close";
    overlay_.show(std::move(panel));
}

}  // namespace host
