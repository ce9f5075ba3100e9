// The online service's stand-ins on this machine (the desktop and the
// browser without a game service): sign-in is a flag, achievements and the
// ten best scores of each leaderboard are files of the account
// (OnlineAccount), the cloud save is a file. Billing and ads are the
// shared host's (HostServices).
#pragma once

#include <string>

#include "host/local/HostServices.h"
#include "host/local/OnlineAccount.h"

namespace host {

class LocalHost : public HostServices {
public:
    LocalHost(HostConfig config, HostCallbacks callbacks);
    ~LocalHost() override;

    void start() override;
    OnlineAccount& account() { return account_; }

    void signIn() override;
    void signOut() override;
    bool isSignedIn() const override { return account_.signedIn(); }
    void unlockAchievement(const std::string& id) override;
    void incrementAchievement(const std::string& id, int steps) override;
    void updateTopScoreLeaderboard(const std::string& id, int score) override;
    void showAchievements() override;
    void showLeaderboards(const std::string& id) override;
    void updateState(const std::string& saveString) override;

private:
    void loadCloudSave();
    void writeCloudSave(const std::string& text, const char* why);
    void showNotSignedIn(const std::string& title);

    OnlineAccount account_;
};

}  // namespace host
