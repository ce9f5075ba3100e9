// Fuzz target: merging any text as a loaded save string never crashes, never
// hits undefined behaviour, and never lowers a stored value or clears a played
// flag. The stored values before the merge are drawn from the first bytes, so
// that negative, zero and extreme stored values are covered too.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/SaveString.h"
#include "engine/Log.h"

namespace {

struct MemoryTarget : savestring::MergeTarget {
    savestring::Progress p;
    int arcadeRecord() const override { return p.arcadeRecord; }
    void setArcadeRecord(int v) override { p.arcadeRecord = v; }
    int coins() const override { return p.coins; }
    void setCoins(int v) override { p.coins = v; }
    bool played(int n) const override { return p.played[n - 1]; }
    void setPlayed(int n, bool v) override { p.played[n - 1] = v; }
    int record(int n) const override { return p.records[n - 1]; }
    void setRecord(int n, int v) override { p.records[n - 1] = v; }
};

int storedValue(std::uint8_t selector, std::uint8_t small) {
    switch (selector % 6) {
        case 0: return 0;
        case 1: return INT_MAX;
        case 2: return INT_MIN;
        case 3: return -static_cast<int>(small);
        case 4: return 100;
        default: return small * 37;
    }
}

bool notLowered(const savestring::Progress& before, const savestring::Progress& after) {
    if (after.arcadeRecord < before.arcadeRecord || after.coins < before.coins) return false;
    for (int i = 0; i < savestring::kMinigames; ++i) {
        if (after.records[i] < before.records[i]) return false;
        if (before.played[i] && !after.played[i]) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kStateBytes = 4;
    std::uint8_t state[kStateBytes] = {};
    const std::size_t used = size < kStateBytes ? size : kStateBytes;
    std::memcpy(state, data, used);

    MemoryTarget target;
    target.p.arcadeRecord = storedValue(state[0], state[1]);
    target.p.coins = storedValue(state[1], state[2]);
    for (int i = 0; i < savestring::kMinigames; ++i) {
        target.p.played[i] = (state[3] >> (i % 8)) & 1;
        target.p.records[i] = storedValue(static_cast<std::uint8_t>(state[2] + i), state[0]);
    }
    const savestring::Progress before = target.p;

    const std::string text(reinterpret_cast<const char*>(data) + used, size - used);
    savestring::merge(text, target);
    if (!notLowered(before, target.p)) std::abort();

    // What the writer makes of the result reads back to the same values.
    const savestring::Progress merged = target.p;
    savestring::merge(savestring::write(merged), target);
    if (savestring::write(target.p) != savestring::write(merged)) std::abort();
    return 0;
}
