// The save string that mirrors the player's progress to the host's cloud save:
// 26 decimal fields, each ended by ";" (arcade record, coins, then the played
// flag and record of minigames 1 to 12). Free functions: the writer, the
// C-library-like tokenising and text-to-integer reading, and the merging
// reader, which never lowers a stored value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace savestring {

constexpr int kMinigames = 12;

struct Progress {
    int arcadeRecord = 0;
    int coins = 0;
    bool played[kMinigames] = {};
    int records[kMinigames] = {};  // records[N - 1] is the record of minigame N
};

std::string write(const Progress& progress);

// Fields between runs of `separator`, as the C library's tokenizer finds them:
// separators at either end and runs of them yield no empty fields.
std::vector<std::string_view> tokenize(std::string_view text, char separator);

// A decimal integer read as the C library's text-to-integer conversion reads
// it (leading blanks, an optional sign, digits up to the first non-digit; no
// digits gives 0), except that a value beyond the int range saturates at the
// nearest end instead of overflowing.
int readInt(std::string_view field);

// Where a merge reads and writes the stored values; each setter stores at once.
class MergeTarget {
public:
    virtual ~MergeTarget() = default;
    virtual int arcadeRecord() const = 0;
    virtual void setArcadeRecord(int value) = 0;
    virtual int coins() const = 0;
    virtual void setCoins(int value) = 0;
    virtual bool played(int n) const = 0;
    virtual void setPlayed(int n, bool played) = 0;
    virtual int record(int n) const = 0;
    virtual void setRecord(int n, int value) = 0;
};

// A merge target that is a Progress in memory (a save that is only text: the
// online service's, a fuzz target's); a save never written is all 0, nothing played.
class ProgressTarget : public MergeTarget {
public:
    Progress progress;
    int arcadeRecord() const override { return progress.arcadeRecord; }
    void setArcadeRecord(int v) override { progress.arcadeRecord = v; }
    int coins() const override { return progress.coins; }
    void setCoins(int v) override { progress.coins = v; }
    bool played(int n) const override { return progress.played[n - 1]; }
    void setPlayed(int n, bool v) override { progress.played[n - 1] = v; }
    int record(int n) const override { return progress.records[n - 1]; }
    void setRecord(int n, int v) override { progress.records[n - 1] = v; }
};

// Merges a loaded save string into target field by field, logging each value;
// a text that ends early keeps what came before the end.
void merge(const std::string& text, MergeTarget& target);

}  // namespace savestring
