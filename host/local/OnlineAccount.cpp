// The desktop online account and its files (see OnlineAccount.h):
//   account.txt       "signed-in 1"
//   achievements.txt  "<id> <steps> <unlocked 0|1>" a line
//   leaderboards.txt  "<id> <score>" a line, best first
#include "host/local/OnlineAccount.h"

#include <algorithm>
#include <climits>

#include "engine/Log.h"
#include "engine/TextLines.h"
#include "host/local/HostFiles.h"

namespace host {

namespace {

// Calls `line(fields, number)` for every non-blank line of a file; a
// false answer keeps the raw line in `others`, to be written back as it was.
template <class F>
void eachLine(const std::string& dir, const std::string& name, std::vector<std::string>& others, F line) {
    // When no text comes back, `others` and the caller's records stay untouched, so loading
    // carries on as for an empty file.
    auto text = readWholeFile(dir + "/" + name, OnlineAccount::kMaxFileBytes);
    if (!text) return;
    int n = 0;
    for (const std::string& raw : engine::linesOf(*text)) {
        // Counted before the blank check, so the number in the log is the line's real position in
        // the file.
        ++n;
        std::vector<std::string> fields = engine::wordsOf(raw);
        // Blank lines stop here without reaching `others`, so the next save drops them.
        if (fields.empty() || line(fields, n)) continue;
        engine::log("host: %s line %d is not understood; kept as it is", name.c_str(), n);
        others.push_back(raw);
    }
}

// A whole decimal integer with an optional sign, saturated into [lo, hi]
// (with a log line naming the file and line when it had to be). False when
// `s` is not such a number.
bool readSaturated(const std::string& s, long long lo, long long hi, int& out, const std::string& path, int line) {
    // An empty string gives 0 and a lone sign gives 1, both equal to the size, so the next check
    // rejects them.
    std::size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    if (i == s.size()) return false;
    long long v = 0;
    bool overflow = false;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        int digit = s[i] - '0';
        // Tested before multiplying, because signed overflow is undefined. With v at
        // 922337203685477580 a digit 7 still fits, while 8 sets the flag. The loop runs on
        // afterwards so that a later non-digit still rejects the word.
        if (v > (LLONG_MAX - digit) / 10) overflow = true;
        else v = v * 10 + digit;
    }
    if (overflow) v = LLONG_MAX;
    // Negating is always possible here, since v is at most LLONG_MAX and that value's negative
    // fits.
    if (s[0] == '-') v = -v;
    long long kept = std::clamp(v, lo, hi);
    if (overflow || kept != v)
        engine::log("host: %s line %d: %s is out of range; read as %lld", path.c_str(), line, s.c_str(), kept);
    // The cast loses nothing because every caller passes bounds that lie within int.
    out = static_cast<int>(kept);
    return true;
}

}  // namespace

// Loading waits for the constructor body, when the maps and the lists of kept lines already exist.
OnlineAccount::OnlineAccount(std::string dir) : dir_(std::move(dir)) { load(); }

// Must name the same files that load() and the save methods use; LocalHost clears leftover
// temporaries by this list.
std::vector<std::string> OnlineAccount::files() const {
    return {dir_ + "/account.txt", dir_ + "/achievements.txt", dir_ + "/leaderboards.txt"};
}

// Expects empty members: a second call would append every score and every kept line again.
void OnlineAccount::load() {
    const std::string account = "account.txt", achievements = "achievements.txt", scores = "leaderboards.txt";
    eachLine(dir_, account, otherAccountLines_, [&](const std::vector<std::string>& f, int n) {
        int v = 0;
        // "signed-in 7" is saturated to 1 and counts as signed in. If several such lines exist,
        // the last one decides.
        if (f.size() != 2 || f[0] != "signed-in" || !readSaturated(f[1], 0, 1, v, account, n)) return false;
        signedIn_ = v == 1;
        return true;
    });
    // An unlock is never lost: any non-zero flag reads as unlocked, and
    // duplicate lines keep the most steps and any unlock.
    eachLine(dir_, achievements, otherAchievementLines_, [&](const std::vector<std::string>& f, int n) {
        int steps = 0, unlocked = 0;
        // The size check comes first because the later conditions index the fields.
        if (f.size() != 3 || !isPlainIdentifier(f[0]) || !readSaturated(f[1], 0, INT_MAX, steps, achievements, n) ||
            !readSaturated(f[2], INT_MIN, INT_MAX, unlocked, achievements, n))
            return false;
        // The entry is created only after the whole line has parsed, so a rejected line leaves no
        // empty record. Lines "a 3 0" and "a 2 1" merge into 3 steps, unlocked.
        Achievement& a = achievements_[f[0]];
        a.steps = std::max(a.steps, steps);
        a.unlocked = a.unlocked || unlocked != 0;
        return true;
    });
    eachLine(dir_, scores, otherScoreLines_, [&](const std::vector<std::string>& f, int n) {
        int score = 0;
        if (f.size() != 2 || !isPlainIdentifier(f[0]) || !readSaturated(f[1], INT_MIN, INT_MAX, score, scores, n))
            return false;
        // Repeated lines for one id are separate scores, unlike achievements, where they merge.
        scores_[f[0]].push_back(score);
        return true;
    });
    // Sorting before cutting keeps the best scores whatever order the file had, and gives
    // submitScore the descending list its binary search needs.
    for (auto& [id, list] : scores_) {
        std::sort(list.begin(), list.end(), std::greater<>());
        if (list.size() > kScoresKept) list.resize(kScoresKept);
    }
}

void OnlineAccount::setSignedIn(bool on) {
    signedIn_ = on;
    saveAccount();
}

void OnlineAccount::unlock(const std::string& id) {
    // The id is written as a bare word in a space-separated line, so an unsuitable one is turned
    // away before it enters the map.
    if (!isPlainIdentifier(id)) {
        engine::log("host: achievement id \"%s\" is not usable; ignored", id.c_str());
        return;
    }
    Achievement& a = achievements_[id];
    // A repeated unlock returns here without rewriting the file.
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
    // With 8 steps stored, an increment of 5 and a total of 10, the sum 13 is capped to 10 and the
    // achievement unlocks. The sum is formed in long long so that it cannot overflow int.
    int cap = total > 0 ? total : 1;
    int before = a.steps;
    // Steps stored above the total (an edited file) are never lowered.
    a.steps = std::max(a.steps, static_cast<int>(std::min<long long>(static_cast<long long>(a.steps) + steps, cap)));
    bool changed = a.steps != before;
    // Checked even when the steps did not move, so a record loaded with full steps but no unlock
    // is unlocked by the next increment.
    if (a.steps >= cap && !a.unlocked) {
        a.unlocked = true;
        changed = true;
        engine::log("host: achievement %s unlocked", id.c_str());
    }
    if (changed) saveAchievements();
}

OnlineAccount::Achievement OnlineAccount::achievement(const std::string& id) const {
    // Uses find rather than operator[], so asking about an unknown id adds no record that a later
    // save would write.
    auto it = achievements_.find(id);
    return it == achievements_.end() ? Achievement{} : it->second;
}

void OnlineAccount::submitScore(const std::string& id, int score) {
    if (!isPlainIdentifier(id)) {
        engine::log("host: leaderboard id \"%s\" is not usable; ignored", id.c_str());
        return;
    }
    std::vector<int>& list = scores_[id];
    // Descending order puts an equal score after those already there: 70 added to 90, 70, 50 lands
    // third. A score below ten kept ones goes last and is cut off again by the resize.
    list.insert(std::upper_bound(list.begin(), list.end(), score, std::greater<>()), score);
    if (list.size() > kScoresKept) list.resize(kScoresKept);
    saveLeaderboards();
}

std::vector<int> OnlineAccount::scores(const std::string& id) const {
    auto it = scores_.find(id);
    return it == scores_.end() ? std::vector<int>{} : it->second;
}

namespace {

// Kept lines go after the records, so they may move within the file, but the next load sets them
// aside again.
std::string withOtherLines(std::string text, const std::vector<std::string>& others) {
    for (const std::string& line : others) text += line + "\n";
    return text;
}

}  // namespace

void OnlineAccount::saveAccount() const {
    std::string text = std::string("signed-in ") + (signedIn_ ? "1" : "0") + "\n";
    writeWholeFileAtomically(dir_ + "/account.txt", withOtherLines(text, otherAccountLines_));
}

// Rewrites the whole file from the map, in id order and with one line per id, so duplicates merged
// on loading disappear.
void OnlineAccount::saveAchievements() const {
    std::string text;
    for (const auto& [id, a] : achievements_)
        text += id + " " + std::to_string(a.steps) + " " + (a.unlocked ? "1" : "0") + "\n";
    writeWholeFileAtomically(dir_ + "/achievements.txt", withOtherLines(text, otherAchievementLines_));
}

void OnlineAccount::saveLeaderboards() const {
    std::string text;
    // Each list is already sorted, which is what puts the best score first in the file.
    for (const auto& [id, list] : scores_)
        for (int s : list) text += id + " " + std::to_string(s) + "\n";
    writeWholeFileAtomically(dir_ + "/leaderboards.txt", withOtherLines(text, otherScoreLines_));
}

}  // namespace host
