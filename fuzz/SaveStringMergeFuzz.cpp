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

    savestring::ProgressTarget target;
    target.progress.arcadeRecord = storedValue(state[0], state[1]);
    target.progress.coins = storedValue(state[1], state[2]);
    for (int i = 0; i < savestring::kMinigames; ++i) {
        target.progress.played[i] = (state[3] >> (i % 8)) & 1;
        target.progress.records[i] = storedValue(static_cast<std::uint8_t>(state[2] + i), state[0]);
    }
    const savestring::Progress before = target.progress;

    const std::string text(reinterpret_cast<const char*>(data) + used, size - used);
    savestring::merge(text, target);
    if (!notLowered(before, target.progress)) std::abort();

    // What the writer makes of the result reads back to the same values.
    const savestring::Progress merged = target.progress;
    savestring::merge(savestring::write(merged), target);
    if (savestring::write(target.progress) != savestring::write(merged)) std::abort();
    return 0;
}
