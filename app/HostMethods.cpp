// The host's static methods, through engine::HostBridge.
#include "app/HostMethods.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/HostBridge.h"
#include "engine/Log.h"

namespace HostMethods {

namespace {

// The way to the host for the functions below. The signature is in the Java native interface's
// form and args must match it in order and type: "(Ljava/lang/String;I)V" takes a string and a
// 32-bit integer and returns nothing.
std::optional<engine::HostValue> call(const char* method, const char* signature,
                                      std::vector<engine::HostValue> args = {}) {
    return engine::HostBridge::shared().callStatic(kHostClass, method, signature, args);
}

// An identifier the game does not have (a minigame without a leaderboard) sends nothing.
bool hasId(const char* method, const char* id) {
    if (id) return true;
    engine::log("%s: no identifier, nothing sent", method);
    return false;
}

}  // namespace

void gameServicesSignIn() { call("gameServicesSignIn", "()V"); }

void gameServicesSignOut() { call("gameServicesSignOut", "()V"); }

bool gameServicesIsSignedIn() {
    const auto answer = call("gameServicesIsSignedIn", "()Z");
    if (!answer) return false;
    // get_if gives null for another type instead of throwing, so a mismatched answer reaches the
    // log line; no answer at all has already returned without one.
    if (const bool* signedIn = std::get_if<bool>(&*answer)) return *signedIn;
    engine::log("gameServicesIsSignedIn: the host answered no boolean; taken as signed out");
    return false;
}

void unlockAchievement(const char* id) {
    // The identifier is tested before the std::string is built, because making one from a null
    // pointer is undefined.
    if (hasId("unlockAchievement", id)) call("unlockAchievement", "(Ljava/lang/String;)V", {std::string(id)});
}

void incrementAchievement(const char* id, int steps) {
    if (hasId("incrementAchievement", id)) {
        call("incrementAchievement", "(Ljava/lang/String;I)V", {std::string(id), std::int32_t{steps}});
    }
}

void updateTopScoreLeaderboard(const char* id, int score) {
    if (hasId("updateTopScoreLeaderboard", id)) {
        call("updateTopScoreLeaderboard", "(Ljava/lang/String;I)V", {std::string(id), std::int32_t{score}});
    }
}

void showAchievements() { call("showAchievements", "()V"); }

void showLeaderboards(const char* id) {
    if (hasId("showLeaderboards", id)) call("showLeaderboards", "(Ljava/lang/String;)V", {std::string(id)});
}

void updateState(const std::string& saveString) { call("updateState", "(Ljava/lang/String;)V", {saveString}); }

void purchaseItem(const std::string& productId) { call("purchaseItem", "(Ljava/lang/String;)V", {productId}); }

// No answer and an answer that is not a string both give "", so the caller cannot tell them apart.
std::string getPriceWithString(int pack) {
    const auto answer = call("getPriceWithString", "(I)Ljava/lang/String;", {std::int32_t{pack}});
    if (!answer) return "";
    if (const std::string* price = std::get_if<std::string>(&*answer)) return *price;
    return "";
}

}  // namespace HostMethods
