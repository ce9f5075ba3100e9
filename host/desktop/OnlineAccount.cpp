// The desktop online account and its files (see OnlineAccount.h):
//   account.txt       "signed-in 1"
//   achievements.txt  "<id> <steps> <unlocked 0|1>" a line
//   leaderboards.txt  "<id> <score>" a line, best first
#include "host/desktop/OnlineAccount.h"

#include <algorithm>
#include <climits>
#include <sstream>

#include "engine/Log.h"
#include "host/desktop/HostFiles.h"

namespace host {

namespace {

// Calls `line(fields, number)` for every non-blank line of a file.
template <class F>
void eachLine(const std::string& path, F line) {
    // A missing or unreadable file makes no calls, so the caller keeps its defaults. Blank lines
    // are skipped but still counted, so the number passed on is the line's place in the file.
    auto text = readWholeFile(path);
    if (!text) return;
    std::istringstream in(*text);
    std::string raw;
    int n = 0;
    while (std::getline(in, raw)) {
        ++n;
        std::istringstream words(raw);
        std::vector<std::string> fields;
        for (std::string w; words >> w;) fields.push_back(w);
        if (!fields.empty()) line(fields, n);
    }
}

// Accepts a string only when all of it is a number: "12x" stops after 2 of 3 characters and fails.
// stoll throws on text without digits and on overflow, which also gives false. `out` is left alone
// on failure. The range must lie within int, or the cast would change the value.
bool toInt(const std::string& s, long long lo, long long hi, int& out) {
    try {
        std::size_t used = 0;
        long long v = std::stoll(s, &used);
        if (used != s.size() || v < lo || v > hi) return false;
        out = static_cast<int>(v);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

OnlineAccount::OnlineAccount(std::string dir) : dir_(std::move(dir)) { load(); }

// Each line is checked by itself, so one bad line costs only that line. The field checks mirror
// the formats the save methods write; change the two together.
void OnlineAccount::load() {
    eachLine(dir_ + "/account.txt", [&](const std::vector<std::string>& f, int n) {
        int v = 0;
        if (f.size() == 2 && f[0] == "signed-in" && toInt(f[1], 0, 1, v)) signedIn_ = v == 1;
        else engine::log("host: account.txt line %d is not understood; ignored", n);
    });
    eachLine(dir_ + "/achievements.txt", [&](const std::vector<std::string>& f, int n) {
        int steps = 0, unlocked = 0;
        if (f.size() == 3 && isPlainIdentifier(f[0]) && toInt(f[1], 0, INT_MAX, steps) && toInt(f[2], 0, 1, unlocked)) {
            // Repeated ids merge to the best of both: "a 3 0" and "a 1 1" give 3 steps, unlocked.
            Achievement& a = achievements_[f[0]];
            a.steps = std::max(a.steps, steps);
            a.unlocked = a.unlocked || unlocked == 1;
        } else {
            engine::log("host: achievements.txt line %d is not understood; ignored", n);
        }
    });
    eachLine(dir_ + "/leaderboards.txt", [&](const std::vector<std::string>& f, int n) {
        int score = 0;
        if (f.size() == 2 && isPlainIdentifier(f[0]) && toInt(f[1], INT_MIN, INT_MAX, score)) scores_[f[0]].push_back(score);
        else engine::log("host: leaderboards.txt line %d is not understood; ignored", n);
    });
    // The order in the file is not relied on: submitScore's binary search needs each list sorted
    // from high to low. Sorting comes before cutting, so the lowest scores are the ones dropped.
    for (auto& [id, list] : scores_) {
        std::sort(list.begin(), list.end(), std::greater<>());
        if (list.size() > kScoresKept) list.resize(kScoresKept);
    }
}

void OnlineAccount::setSignedIn(bool on) {
    signedIn_ = on;
    saveAccount();
}

// The steps stay as they are. An achievement that is already unlocked returns before the save, so
// repeated calls write nothing.
void OnlineAccount::unlock(const std::string& id) {
    if (!isPlainIdentifier(id)) {
        engine::log("host: achievement id \"%s\" is not usable; ignored", id.c_str());
        return;
    }
    Achievement& a = achievements_[id];
    if (a.unlocked) return;
    a.unlocked = true;
    engine::log("host: achievement %s unlocked", id.c_str());
    saveAchievements();
}

void OnlineAccount::increment(const std::string& id, int steps, int total) {
    if (!isPlainIdentifier(id)) {
        engine::log("host: achievement id \"%s\" is not usable; ignored", id.c_str());
        return;
    }
    if (steps <= 0) {
        engine::log("host: achievement %s: %d steps is not an increment; ignored", id.c_str(), steps);
        return;
    }
    Achievement& a = achievements_[id];
    // A total of zero or less counts as one step, so the first increment unlocks.
    int cap = total > 0 ? total : 1;
    int before = a.steps;
    // Added as long long, because a count near INT_MAX plus the steps would overflow an int. With
    // 8 steps stored, 5 more and a total of 10, the sum 13 is held at 10 and the achievement
    // unlocks.
    a.steps = static_cast<int>(std::min<long long>(static_cast<long long>(a.steps) + steps, cap));
    bool changed = a.steps != before;
    if (a.steps >= cap && !a.unlocked) {
        a.unlocked = true;
        changed = true;
        engine::log("host: achievement %s unlocked", id.c_str());
    }
    // Increments on a full, unlocked achievement change nothing and cause no write.
    if (changed) saveAchievements();
}

// Looks up with find, since indexing would add an entry for each id asked about. An unknown id
// answers a default Achievement.
OnlineAccount::Achievement OnlineAccount::achievement(const std::string& id) const {
    auto it = achievements_.find(id);
    return it == achievements_.end() ? Achievement{} : it->second;
}

void OnlineAccount::submitScore(const std::string& id, int score) {
    if (!isPlainIdentifier(id)) {
        engine::log("host: leaderboard id \"%s\" is not usable; ignored", id.c_str());
        return;
    }
    std::vector<int>& list = scores_[id];
    // With the descending order, upper_bound gives the first entry below the score, so an equal
    // score goes behind the earlier ones: 50 put into 90, 50, 20 lands before the 20.
    list.insert(std::upper_bound(list.begin(), list.end(), score, std::greater<>()), score);
    // A score below all those of a full list is inserted last and cut off again here.
    if (list.size() > kScoresKept) list.resize(kScoresKept);
    saveLeaderboards();
}

std::vector<int> OnlineAccount::scores(const std::string& id) const {
    auto it = scores_.find(id);
    return it == scores_.end() ? std::vector<int>{} : it->second;
}

// The result of the write is not used: after a failure the writer has logged it, and the new state
// lives on in memory only.
void OnlineAccount::saveAccount() const {
    writeWholeFileAtomically(dir_ + "/account.txt", std::string("signed-in ") + (signedIn_ ? "1" : "0") + "\n");
}

void OnlineAccount::saveAchievements() const {
    std::string text;
    for (const auto& [id, a] : achievements_)
        text += id + " " + std::to_string(a.steps) + " " + (a.unlocked ? "1" : "0") + "\n";
    writeWholeFileAtomically(dir_ + "/achievements.txt", text);
}

// One line per score, with the id repeated. load() collects the lines of one id back into one
// list.
void OnlineAccount::saveLeaderboards() const {
    std::string text;
    for (const auto& [id, list] : scores_)
        for (int s : list) text += id + " " + std::to_string(s) + "\n";
    writeWholeFileAtomically(dir_ + "/leaderboards.txt", text);
}

}  // namespace host
