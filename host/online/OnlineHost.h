// The host's online services through our own game service (docs/server.md)
// over HTTP: sign-in with the service's own screen (or a scripted run's
// account file), achievements and leaderboards, the cloud save. Billing and
// ads are the shared host's sandbox and placeholder.
//
// The game never waits for the network: every call returns at once, the
// service's answers come back through the game's callbacks on the game
// thread. Reports (unlocks, increments, scores, save strings) go to a
// durable outbox first (OnlineRecords) and leave it, oldest first, once the
// service has taken them; while it cannot be reached they wait, retried
// after a pause that grows to 15 s, and are sent when it is back.
#pragma once

#include <chrono>
#include <map>
#include <set>
#include <memory>
#include <string>

#include "host/local/HostServices.h"
#include "host/online/HttpTransport.h"
#include "host/online/OnlineRecords.h"
#include "host/online/SignInForm.h"

namespace host::online {

struct OnlineSettings {
    std::string serviceBase;      // checked (ServiceUrl), ends with "/"
    std::string accountFile;      // --online-account; empty: the sign-in screen
    std::shared_ptr<HttpTransport> transport;
    std::unique_ptr<SignInForm> form;  // null: the overlay's own
};

class OnlineHost : public HostServices {
public:
    OnlineHost(HostConfig config, HostCallbacks callbacks, OnlineSettings settings);
    ~OnlineHost() override;

    void start() override;
    void beginFrame() override;
    void beforeExit() override { flush(std::chrono::seconds(3)); }

    void signIn() override;
    void signOut() override;
    bool isSignedIn() const override { return !records_.signedIn().empty(); }
    void unlockAchievement(const std::string& id) override;
    void incrementAchievement(const std::string& id, int steps) override;
    void updateTopScoreLeaderboard(const std::string& id, int score) override;
    void showAchievements() override;
    void showLeaderboards(const std::string& id) override;
    void updateState(const std::string& saveString) override;

    // At exit: sends what waits for up to `limit`, so a run's last reports
    // leave with it when the service is there (what is left stays queued).
    void flush(std::chrono::milliseconds limit);
    const OnlineRecords& records() const { return records_; }

private:
    using Clock = std::chrono::steady_clock;
    void pump();
    void send(const QueuedReport& report);
    void answered(const std::string& requestId, const HttpResponse& response);
    void loadCloudSave();
    void serviceDown(const HttpResponse& response);
    void serviceUp();
    void lostSession(const std::string& name);
    // Sign-in: from the account file, or through the form.
    void signInFromFile();
    void openForm(const std::string& name, const std::string& error);
    void formCovers(bool on);  // the page's form: the game in the background while it shows
    void requestSession(bool create, const std::string& name, const std::string& password, bool fromFile);
    std::string errorText(const HttpResponse& response) const;
    std::string serviceHost() const;
    void signedIn(const std::string& name, const std::string& token);
    void showBoard(const std::string& id, const std::string& span, int tag);

    OnlineSettings settings_;
    OnlineRecords records_;
    std::unique_ptr<SignInForm> form_;
    bool sending_ = false;         // a report of the outbox is on its way
    bool loadSave_ = false;        // the cloud save is to be fetched
    bool loadingSave_ = false;
    bool signingIn_ = false;
    bool formCovering_ = false;
    bool retrySignInFromFile_ = false;
    bool down_ = false;            // the last try found no service
    int failures_ = 0;
    Clock::time_point retryAt_{};
    std::map<int, std::string> boardSpans_;
    // Unlocks the service has confirmed this run (account, id): the game
    // reports some after every win or coin, and the service has them already.
    std::set<std::pair<std::string, std::string>> unlocked_;  // the span each board panel asked for last
    std::shared_ptr<bool> alive_;  // answers that come after the host is gone are dropped
};

}  // namespace host::online
