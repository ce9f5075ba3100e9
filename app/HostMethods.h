// The host activity's static methods on "com/trelvangames/Zipquarry", looked up
// at every call through the engine's host bridge. A method the host lacks is
// skipped: the sign-in query then answers false and the price query "".
#pragma once

#include <string>

namespace HostMethods {

constexpr const char* kHostClass = "com/trelvangames/Zipquarry";

void gameServicesSignIn();
void gameServicesSignOut();
bool gameServicesIsSignedIn();
void unlockAchievement(const char* id);
void incrementAchievement(const char* id, int steps);
void updateTopScoreLeaderboard(const char* id, int score);
void showAchievements();
void showLeaderboards(const char* id);
void updateState(const std::string& saveString);
void purchaseItem(const std::string& productId);
// The price text of coin pack 0 or 1.
std::string getPriceWithString(int pack);

}  // namespace HostMethods
