// The save string's free functions: writer, tokenizer, integer reading, merge.
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "core/SaveString.h"
#include "engine/Log.h"

namespace {

// The merge target as plain memory.
struct MemoryTarget : savestring::MergeTarget {
    savestring::Progress p;
    // Counts setter calls, including those that store an equal value, so a test can tell "wrote
    // nothing" from "wrote the same again".
    int writes = 0;
    int arcadeRecord() const override { return p.arcadeRecord; }
    void setArcadeRecord(int v) override { p.arcadeRecord = v; ++writes; }
    int coins() const override { return p.coins; }
    void setCoins(int v) override { p.coins = v; ++writes; }
    // The interface numbers minigames from 1 to 12, the arrays from 0, hence the n - 1 here and in
    // the accessors below.
    bool played(int n) const override { return p.played[n - 1]; }
    void setPlayed(int n, bool v) override { p.played[n - 1] = v; ++writes; }
    int record(int n) const override { return p.records[n - 1]; }
    void setRecord(int n, int v) override { p.records[n - 1] = v; ++writes; }
};

}  // namespace

TEST(CoreSaveString, WritesTwentySixFieldsInOrder) {
    savestring::Progress p;
    p.arcadeRecord = 35;
    p.coins = 412;
    p.played[0] = true;
    p.records[0] = 17;
    p.played[11] = true;
    p.records[11] = -3;
    // Arcade record and coins come first, then a played flag and a record for each of the 12
    // minigames: 2 + 12 * 2 = 26. The last field ends with a separator too, and a negative record
    // keeps its sign.
    EXPECT_EQ(savestring::write(p), "35;412;1;17;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;1;-3;");
}

TEST(CoreSaveString, TokenizesLikeTheCLibrary) {
    using V = std::vector<std::string_view>;
    EXPECT_EQ(savestring::tokenize("", ';'), V{});
    // Runs of separators collapse, as with strtok, so an empty field vanishes and the later ones
    // move up. Spaces belong to the token.
    EXPECT_EQ(savestring::tokenize(";;;", ';'), V{});
    EXPECT_EQ(savestring::tokenize("1;2;", ';'), (V{"1", "2"}));
    EXPECT_EQ(savestring::tokenize(";;1;;;2", ';'), (V{"1", "2"}));
    EXPECT_EQ(savestring::tokenize(" a ;b", ';'), (V{" a ", "b"}));
}

TEST(CoreSaveString, ReadsIntegersLikeTheCLibraryButSaturates) {
    // Leading white space and one sign are accepted, and reading stops at the first character that
    // is not a digit. The limit goes by value and not by length: 28 digits with leading zeros
    // still give 12.
    const std::map<std::string, int> cases = {
        {"0", 0},
        {"42", 42},
        {"  \t\n-17", -17},
        {"+8", 8},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"- 5", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999999", INT_MIN},
        {"0000000000000000000000000012", 12},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(savestring::readInt(text), value) << '"' << text << '"';
}

TEST(CoreSaveString, WriterAndReaderAgree) {
    savestring::Progress p;
    p.arcadeRecord = 123;
    p.coins = 4567;
    for (int i = 0; i < 12; ++i) {
        p.played[i] = i % 3 == 0;
        p.records[i] = i * 11;
    }
    MemoryTarget target;
    savestring::merge(savestring::write(p), target);
    // The target starts at zero and no value is negative, so taking the maximum must reproduce the
    // source exactly.
    EXPECT_EQ(savestring::write(target.p), savestring::write(p));
}

TEST(CoreSaveString, MergeTakesTheMaximumAndNeverClearsAFlag) {
    MemoryTarget target;
    target.p.arcadeRecord = 50;
    target.p.coins = 300;
    target.p.played[1] = true;
    target.p.records[1] = 40;
    target.p.records[2] = 5;
    engine::Log::setEchoToStderr(false);
    // Eight fields, which is three of the twelve pairs. Minigame 2 gets 0;30 against a set flag
    // and 40, so both stay; minigame 3 gets 1;6 against 5, so both rise.
    savestring::merge("10;900;0;1;0;30;1;6;", target);
    EXPECT_EQ(target.p.arcadeRecord, 50);
    EXPECT_EQ(target.p.coins, 900);
    EXPECT_FALSE(target.p.played[0]);
    EXPECT_EQ(target.p.records[0], 1);
    EXPECT_TRUE(target.p.played[1]);
    EXPECT_EQ(target.p.records[1], 40);
    EXPECT_TRUE(target.p.played[2]);
    EXPECT_EQ(target.p.records[2], 6);
}

TEST(CoreSaveString, EmptyOrSeparatorOnlyTextWritesNothing) {
    for (const char* text : {"", ";", ";;;;"}) {
        MemoryTarget target;
        savestring::merge(text, target);
        // Merging zeros by maximum would leave the same values behind, so the number of writes is
        // checked instead.
        EXPECT_EQ(target.writes, 0) << '"' << text << '"';
    }
}
