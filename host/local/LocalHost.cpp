// The local stand-ins of the online service (see LocalHost.h).
#include "host/local/LocalHost.h"

#include <algorithm>

#include "engine/Log.h"
#include "host/local/HostFiles.h"

namespace host {

LocalHost::LocalHost(HostConfig config, HostCallbacks callbacks)
    : HostServices(std::move(config), std::move(callbacks)), account_(config_.accountDir) {
    // Copies that a write of an earlier run was cut short in go first.
    for (const std::string& file : account_.files()) removeLeftoverTemporaries(file);
    removeLeftoverTemporaries(config_.cloudFile);
}

LocalHost::~LocalHost() = default;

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
    const HostTexts& t = texts();
    OverlayPanel panel;
    panel.kind = "message";
    panel.title = title;
    panel.lines.push_back({t.notSignedIn});
    panel.buttons.push_back({"close", t.close, kSingleButton});
    panel.backButton = "close";
    overlay_.show(std::move(panel));
}

void LocalHost::showAchievements() {
    const HostTexts& t = texts();
    if (!account_.signedIn()) return showNotSignedIn(t.achievements);
    OverlayPanel panel;
    panel.kind = "achievements";
    panel.title = t.achievements;
    std::vector<std::string> listed;
    for (const AchievementInfo& info : config_.achievements) {
        OnlineAccount::Achievement a = account_.achievement(info.id);
        std::string text = titleOf(info);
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
    const HostTexts& t = texts();
    std::string title = leaderboardTitle(id);
    if (!account_.signedIn()) return showNotSignedIn(title);
    OverlayPanel panel;
    panel.kind = "leaderboard";
    panel.title = title;
    std::vector<int> scores = account_.scores(id);
    for (std::size_t i = 0; i < scores.size(); ++i)
        panel.lines.push_back({std::to_string(i + 1) + ".   " + std::to_string(scores[i])});
    if (scores.empty()) panel.lines.push_back({t.noScores});
    // These are not everyone's scores: there is no game service to hold them.
    OverlayLine note{t.localOnly};
    note.highlight = true;
    panel.lines.push_back(std::move(note));
    panel.buttons.push_back({"close", t.close, kSingleButton});
    panel.backButton = "close";
    overlay_.show(std::move(panel));
}

}  // namespace host
