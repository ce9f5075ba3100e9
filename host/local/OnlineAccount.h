// The desktop stand-in for the online game service's account: signed in or
// not, achievements (incremental ones count steps up to a total) and
// leaderboards (the ten best scores each). Kept in three small text files
// in one directory and written again after every change; lines the host
// does not understand are written back as they were.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace host {

class OnlineAccount {
public:
    struct Achievement {
        int steps = 0;
        bool unlocked = false;
    };
    static constexpr std::size_t kScoresKept = 10;
    // A file larger than this is not the host's: it is left as it is.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    // Loads what is in `dir` (missing files are an empty account; numbers out
    // of range are saturated, and lines of another form are kept as they are,
    // each with a log line).
    explicit OnlineAccount(std::string dir);

    bool signedIn() const { return signedIn_; }
    void setSignedIn(bool on);

    void unlock(const std::string& id);
    // total 0 or less: a one-step achievement, unlocked by any increment.
    void increment(const std::string& id, int steps, int total);
    const std::map<std::string, Achievement>& achievements() const { return achievements_; }
    Achievement achievement(const std::string& id) const;

    void submitScore(const std::string& id, int score);
    // Best first.
    std::vector<int> scores(const std::string& id) const;

    const std::string& directory() const { return dir_; }
    // The paths of the files it keeps.
    std::vector<std::string> files() const;

private:
    void load();
    void saveAccount() const;
    void saveAchievements() const;
    void saveLeaderboards() const;

    std::string dir_;
    bool signedIn_ = false;
    std::map<std::string, Achievement> achievements_;
    std::map<std::string, std::vector<int>> scores_;
    // Lines not understood, per file, written back after the records.
    std::vector<std::string> otherAccountLines_;
    std::vector<std::string> otherAchievementLines_;
    std::vector<std::string> otherScoreLines_;
};

}  // namespace host
