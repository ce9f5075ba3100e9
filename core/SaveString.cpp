// The save string's writer and merging reader.
#include "core/SaveString.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/Log.h"

namespace savestring {

// Puts the values out in the order merge reads them back: arcade record, coins, then played flag
// and record for each minigame. Nothing in the text names a field, so position alone gives a
// number its meaning, and a change of order here must be made in merge too.
std::string write(const Progress& progress) {
    std::string out;
    auto field = [&out](long long value) {
        out += std::to_string(value);
        out += ';';
    };
    field(progress.arcadeRecord);
    field(progress.coins);
    for (int i = 0; i < kMinigames; ++i) {
        field(progress.played[i] ? 1 : 0);
        field(progress.records[i]);
    }
    return out;
}

// The returned views point into text, so the characters behind it must outlive the result. Because
// runs collapse, "5;;7;" gives "5" and "7": a missing value is not kept as a gap but shifts later
// fields forward.
std::vector<std::string_view> tokenize(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] == separator) ++pos;
        if (pos >= text.size()) break;
        std::size_t end = text.find(separator, pos);
        if (end == std::string_view::npos) end = text.size();
        fields.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return fields;
}

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

int readInt(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && isBlank(field[i])) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    // Accumulated as a magnitude that stops growing once past the int range.
    constexpr std::int64_t limit = static_cast<std::int64_t>(INT_MAX) + 1;
    std::int64_t magnitude = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        magnitude = std::min<std::int64_t>(magnitude * 10 + (field[i] - '0'), limit);
    }
    if (negative) return static_cast<int>(-magnitude);
    return static_cast<int>(std::min<std::int64_t>(magnitude, INT_MAX));
}

void merge(const std::string& text, MergeTarget& target) {
    engine::log("saveData ---- string received: %s", text.c_str());
    if (text.empty()) {
        engine::log("saveData -------- LOAD EMPTY");
        return;
    }
    engine::log("saveData -------- LOAD: %s", text.c_str());

    const std::vector<std::string_view> fields = tokenize(text, ';');
    // A text of separators alone, such as ";;", is not empty yet yields no fields.
    if (fields.empty()) return;
    std::size_t next = 0;
    auto take = [&](int& value) {
        if (next >= fields.size()) {
            engine::log("saveData ended before expected");
            return false;
        }
        value = readInt(fields[next++]);
        return true;
    };

    int value = 0;
    // The result can be ignored, since at least one field is known to exist here.
    take(value);
    engine::log("ArcadeModeRecord: %d", value);
    target.setArcadeRecord(std::max(value, target.arcadeRecord()));

    if (!take(value)) return;
    engine::log("Coins: %d", value);
    target.setCoins(std::max(value, target.coins()));

    for (int n = 1; n <= kMinigames; ++n) {
        if (!take(value)) return;
        engine::log("Game[%d]played: %d", n, value);
        // A played flag can be switched on by the loaded text but not off; any non-zero number
        // counts as played.
        target.setPlayed(n, value != 0 || target.played(n));
        if (!take(value)) return;
        engine::log("Game[%d]record: %d", n, value);
        target.setRecord(n, std::max(value, target.record(n)));
    }
}

}  // namespace savestring
