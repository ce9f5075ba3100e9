/*
 * Two fixed tables, achievements and leaderboards, answer lookups by identifier, and a
 * leaderboard's position in its table is the board number the scoring functions take. The score
 * check builds up in steps: scorePossible asks maxScore, which sums maxPointsAtLevel level by
 * level. The period functions turn a Unix time into a day number and, for weeks, into the number
 * of that week's Monday.
 */
#include "Catalogue.h"

#include <algorithm>
#include <climits>

#include "core/ServiceIds.h"

namespace server {
namespace {

// Incremental ones count to the game's own totals (core/ServiceIds.h).
const AchievementDef* table(int& count) {
    static const AchievementDef defs[] = {
        {ACH_ARCADE_STARTED, ACH_ARCADE_STARTED_STEPS, true},
        {ACH_ALL_MINIGAMES_PLAYED, ACH_ALL_MINIGAMES_PLAYED_STEPS, true},
        {ACH_CONTINUE_USED, 1, false},
        {ACH_COINS_3000, 1, false},
        {ACH_QUICK_WIN, 1, false},
        {ACH_ARCADE_LEVEL_10, 1, false},
        {ACH_ARCADE_LEVEL_20, 1, false},
        {ACH_ARCADE_LEVEL_30, 1, false},
        {ACH_ARCADE_LEVEL_40, 1, false},
        {ACH_ARCADE_LEVEL_50, 1, false},
        {ACH_SINGLE_LEVEL_50, 1, false},
    };
    count = static_cast<int>(sizeof defs / sizeof defs[0]);
    return defs;
}

const std::string* boards() {
    // The order matters: resistingBoard picks boards by their position here, so moving an entry
    // would give it another board's scoring rule.
    static const std::string ids[kBoards] = {
        LEADERBOARD_ARCADE,      LEADERBOARD_MINIGAME_1,  LEADERBOARD_MINIGAME_2,  LEADERBOARD_MINIGAME_3,
        LEADERBOARD_MINIGAME_4,  LEADERBOARD_MINIGAME_5,  LEADERBOARD_MINIGAME_6,  LEADERBOARD_MINIGAME_7,
        LEADERBOARD_MINIGAME_8,  LEADERBOARD_MINIGAME_9,  LEADERBOARD_MINIGAME_10, LEADERBOARD_MINIGAME_11,
        LEADERBOARD_MINIGAME_12,
    };
    return ids;
}

}  // namespace

const AchievementDef* achievements(int& count) { return table(count); }

const AchievementDef* findAchievement(const std::string& id) {
    int n = 0;
    const AchievementDef* defs = table(n);
    for (int i = 0; i < n; ++i)
        if (defs[i].id == id) return &defs[i];
    return nullptr;
}

int findBoard(const std::string& id) {
    for (int i = 0; i < kBoards; ++i)
        if (boards()[i] == id) return i;
    return -1;
}

// board must be 0 to 12; a -1 from findBoard has to be caught before this call.
const std::string& boardId(int board) { return boards()[board]; }

bool resistingBoard(int board) { return board == 3 || board == 5 || board == 12; }

int maxPointsAtLevel(int board, int level) {
    if (resistingBoard(board)) {
        // The single-minigame mode's difficulty: it rises every 5 levels.
        return 10 * (std::min(level / 5, 2) + 1);
    }
    // Arcade mode mixes every minigame: a non-resisting win gives the most.
    long long limit = std::max(8000LL - 50LL * level, 4000LL);
    // Whole tenths only: level 1 has 7950 ms and gives 79, and from level 80 on the result stays
    // at 40.
    return static_cast<int>(limit / 100);
}

std::int64_t maxScore(int board, int levelCap) {
    if (levelCap <= 0) return INT_MAX;
    std::int64_t total = 0;
    // With levelCap 12 on board 3 this adds 5 x 10, 5 x 20 and 2 x 30, so 210.
    for (int level = 0; level < levelCap && total < INT_MAX; ++level) total += maxPointsAtLevel(board, level);
    return std::min<std::int64_t>(total, INT_MAX);
}

bool scorePossible(int board, std::int64_t score, int levelCap) {
    if (score < 0 || score > maxScore(board, levelCap)) return false;
    if (resistingBoard(board) && score % 10 != 0) return false;
    return true;
}

int dayNumber(std::int64_t unixSeconds) {
    std::int64_t d = unixSeconds / 86400;
    // Division rounds towards zero, so second -1 would land on day 0; the step down makes it day
    // -1.
    if (unixSeconds < 0 && unixSeconds % 86400 != 0) --d;
    return static_cast<int>(d);
}

int weekStart(int day) {
    // Day 0 (1970-01-01) was a Thursday: Monday is 3 days before it.
    int sinceMonday = ((day + 3) % 7 + 7) % 7;
    return day - sinceMonday;
}

int periodOf(Span span, std::int64_t unixSeconds) {
    switch (span) {
        case kWeek: return weekStart(dayNumber(unixSeconds));
        case kDay: return dayNumber(unixSeconds);
        default: return 0;
    }
}

}  // namespace server
