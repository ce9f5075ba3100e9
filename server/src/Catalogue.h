// What the service knows of the game: its achievements (with the totals of
// the incremental ones) and leaderboards, under the identifiers of the build
// settings, and the highest score each leaderboard can receive.
#pragma once

#include <cstdint>
#include <string>

namespace server {

struct AchievementDef {
    std::string id;
    int total;  // steps to unlock; 1 for a one-step achievement
    bool incremental;
};

// The 11 achievements, in the game's order; null for an unknown id.
const AchievementDef* findAchievement(const std::string& id);
const AchievementDef* achievements(int& count);

// Leaderboard index: 0 for arcade mode, N for minigame N (1-12); -1 unknown.
constexpr int kBoards = 13;
int findBoard(const std::string& id);
const std::string& boardId(int board);

// Minigames won by holding out until the time runs out: a win there scores
// 10 x (difficulty + 1), whatever time is left.
bool resistingBoard(int board);

// The most points one win can give at `level` (the level before the win) on
// a board: a resisting minigame's 10 x (difficulty + 1), otherwise the tenths
// of a second of the whole time limit max(8000 - 50 x level, 4000) ms.
int maxPointsAtLevel(int board, int level);
// The highest score a run of at most `levelCap` wins can reach on the board
// (the sum of maxPointsAtLevel over levels 0 .. levelCap-1), capped at the
// score's 32-bit range; levelCap 0 means no cap, so the range itself.
std::int64_t maxScore(int board, int levelCap);
// Whether the game can produce `score` on the board: 0 to maxScore, and a
// multiple of 10 on a resisting minigame's board (all its wins score 10, 20
// or 30).
bool scorePossible(int board, std::int64_t score, int levelCap);

// Leaderboard periods. Day numbers count days since 1970-01-01 (UTC); a week
// starts on Monday.
enum Span { kAllTime = 0, kWeek = 1, kDay = 2 };
int dayNumber(std::int64_t unixSeconds);
int weekStart(int day);
int periodOf(Span span, std::int64_t unixSeconds);

}  // namespace server
